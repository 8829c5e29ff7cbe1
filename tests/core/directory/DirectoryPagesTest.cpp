#include "core/directory/DirectoryPages.h"
#include "core/directory/DirectoryTree.h"
#include "support/DirectoryMarkers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace varnel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

DirectoryDefinition markers() {
    DirectoryDefinition d = test::directoryMarkers("Fixture", "");
    d.firstPageLinkStart = " <a href=\" "; // blanks around a marker do not count
    d.invalidUrls = "advert\r\n\r\nlogin.";
    return d;
}

TEST(DirectoryPagesTest, CategoryLinksAreCutFromTheMarkedPart) {
    const DirectoryDefinition d = markers();
    struct Case {
        const char* name;
        std::string page;
        std::vector<std::string> links;
    };
    const std::string longTail(95, 'y');
    const std::array<Case, 8> cases{{
        {"only the marked part",
         "<a href=\"before/\">b</a><!--cats--><a href=\"Arts/\">A</a><!--/cats--><a "
         "href=\"after/\">",
         {"Arts/"}},
        {"missing part-begin: the whole page",
         "<a href=\"one/\">1</a> <a href=\"two/\">2</a>",
         {"one/", "two/"}},
        {"part ends one character after its end marker",
         "<!--cats--><a href=\"in/\">x<!--/cats-->X<a href=\"out/\">",
         {"in/"}},
        {"line breaks inside a link are removed", "<!--cats--><a href=\"Ar\r\nts/\">", {"Arts/"}},
        {"a candidate is cut at its first http://",
         "<!--cats--><a href=\"junk http://h.test/c/\">",
         {"http://h.test/c/"}},
        {"invalid entries, stars and long candidates are skipped",
         "<!--cats--><a href=\"/advert/\"><a href=\"/login.php\"><a href=\"/a*b/\"><a "
         "href=\"http://h.test/" +
             longTail + "\"><a href=\"ok/\">",
         {"ok/"}},
        {"blank candidates are dropped",
         "<!--cats--><a href=\"\"><a href=\"  \"><a href=\"x/\">",
         {"x/"}},
        {"no link end: nothing is taken", "<!--cats--><a href=\"x/", {}},
    }};
    for (const Case& c : cases) {
        const ParsedDirectoryPage parsed =
            parseDirectoryPage(c.page, DirectoryPageKind::Categories, d);
        EXPECT_EQ(parsed.links, c.links) << c.name;
        EXPECT_THAT(parsed.descriptions, IsEmpty()) << c.name;
    }
}

TEST(DirectoryPagesTest, ACandidateOfExactlyOneHundredCharactersIsTaken) {
    const DirectoryDefinition d = markers();
    const std::string hundred = "http://h.test/" + std::string(100 - 14, 'z');
    ASSERT_EQ(hundred.size(), 100u);
    const std::string page = "<!--cats--><a href=\"" + hundred + "\"><a href=\"" + hundred + "z\">";
    EXPECT_THAT(parseDirectoryPage(page, DirectoryPageKind::Categories, d).links,
                ElementsAre(hundred));
}

TEST(DirectoryPagesTest, SitesNeedHttpAndKeepTheirDescriptionsInStep) {
    const DirectoryDefinition d = markers();
    const std::string page =
        "<!--subs--><a href=\"sub/\">s</a><!--/subs-->"
        "<!--sites--><ul>"
        "<li><a href=\"HTTP://One.test/\">One</a> - First, \"quoted\" & 'single'</li>"
        "<li><a href=\"/relative/\">Rel</a> - not a site</li>"
        "<li><a href=\"http://login.test/\">L</a> - invalid</li>"
        "<li><a href=\"http%3A//two.test/x\">Two</a></li>\r\n"
        "<li><a href=\"http://three.test/\">Three</a> - Third</li>"
        "</ul><!--/sites-->";
    const ParsedDirectoryPage sites = parseDirectoryPage(page, DirectoryPageKind::Sites, d);
    EXPECT_THAT(sites.links,
                ElementsAre("HTTP://One.test/", "http%3A//two.test/x", "http://three.test/"));
    // The second site has no "</a> - ": it gets no description, not the next site's.
    ASSERT_EQ(sites.descriptions.size(), 3u);
    EXPECT_EQ(sites.descriptions[0], "First, \"quoted\" & 'single'");
    EXPECT_EQ(sites.descriptions[1], "");
    EXPECT_EQ(sites.descriptions[2], "Third");

    EXPECT_THAT(parseDirectoryPage(page, DirectoryPageKind::SubCategories, d).links,
                ElementsAre("sub/"));
}

TEST(DirectoryPagesTest, OneHugeDescriptionAfterManyLinksIsNeitherCopiedNorKeptWhole) {
    const DirectoryDefinition d = markers();
    std::string page = "<!--sites-->";
    for (int i = 0; i < 2000; ++i)
        page += "<li><a href=\"http://s" + std::to_string(i) + ".test/\">x</a>";
    page += " - " + std::string(1 << 20, 'D') + "</li><!--/sites-->";
    const ParsedDirectoryPage sites = parseDirectoryPage(page, DirectoryPageKind::Sites, d);
    ASSERT_EQ(sites.links.size(), 2000u);
    size_t kept = 0;
    for (const std::string& description : sites.descriptions)
        kept += description.size();
    EXPECT_TRUE(sites.descriptions.front().empty()) << "the text belongs to the last site only";
    EXPECT_GE(sites.descriptions.back().size(), 4096u) << "at least what the browser shows";
    EXPECT_LT(kept, 64u * 1024) << "not a megabyte per site";
}

TEST(DirectoryPagesTest, AnEmptyPartBeginMarkerYieldsNothingOfThatKind) {
    DirectoryDefinition d = markers();
    const std::string page =
        "<!--subs--><a href=\"sub/\"><!--sites--><li><a href=\"http://a.test/\">";
    d.otherPageStart.clear();
    EXPECT_THAT(parseDirectoryPage(page, DirectoryPageKind::SubCategories, d).links, IsEmpty());
    EXPECT_THAT(parseDirectoryPage(page, DirectoryPageKind::Sites, d).links,
                ElementsAre("http://a.test/"));
    d.linkContentStart.clear();
    EXPECT_THAT(parseDirectoryPage(page, DirectoryPageKind::Sites, d).links, IsEmpty());
    // A blank link marker finds nothing either.
    d = markers();
    d.otherPageLinkStart = "   ";
    EXPECT_THAT(parseDirectoryPage(page, DirectoryPageKind::SubCategories, d).links, IsEmpty());
}

TEST(DirectoryPagesTest, CategoryNameIsTheLastSegmentWithBlanksForUnderscores) {
    const std::array<std::pair<const char*, const char*>, 5> cases{{
        {"http://h.test/dir/Film_Noir/", "Film Noir"},
        {"http://h.test/dir/Arts", "Arts"},
        {"http://h.test/", "h.test"},
        {"plain", "plain"},
        {"http://h.test/a//", ""},
    }};
    for (const auto& [address, name] : cases)
        EXPECT_EQ(categoryName(address), name) << address;
}

TEST(DirectoryPagesTest, CategoryLinksAreMadeAbsoluteAndKeptUnderTheCurrentCategory) {
    struct Case {
        const char* name;
        std::string link;
        std::string page;
        std::string current;
        std::vector<std::string> expected;
    };
    const std::array<Case, 8> cases{{
        {"slash: the site root without a doubled slash",
         "/dir/Arts/",
         "http://h.test:81/dir/index.html",
         "root",
         {"http://h.test:81/dir/Arts/"}},
        {"no slash: the page's folder",
         "Arts/",
         "http://h.test/dir/",
         "root",
         {"http://h.test/dir/Arts/"}},
        {"a last segment with a dot is no folder",
         "Arts/",
         "http://h.test/dir/index.html",
         "root",
         {"http://h.test/dir/Arts/"}},
        {"a folder without its slash",
         "Arts/",
         "http://h.test/dir",
         "root",
         {"http://h.test/dir/Arts/"}},
        {"absolute links stay",
         "HTTP://Other.test/x/",
         "http://h.test/dir/",
         "root",
         {"HTTP://Other.test/x/"}},
        {"under the current category",
         "/dir/Arts/Music/",
         "http://h.test/dir/Arts/",
         "http://h.test/dir/Arts/",
         {"http://h.test/dir/Arts/Music/"}},
        {"outside the current category",
         "/dir/Science/",
         "http://h.test/dir/Arts/",
         "http://h.test/dir/Arts/",
         {}},
        {"the root restricts nothing",
         "http://other.test/",
         "http://h.test/dir/Arts/",
         "root",
         {"http://other.test/"}},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(resolveCategoryLinks({c.link}, c.page, c.current, {}), c.expected) << c.name;

    const std::vector<std::string> visited{"http://h.test/dir/Arts/Music/"};
    EXPECT_THAT(resolveCategoryLinks({"/dir/Arts/Music/", "Film/"}, "http://h.test/dir/Arts/",
                                     "http://h.test/dir/Arts/", visited),
                ElementsAre("http://h.test/dir/Arts/Film/"));
}

TEST(DirectoryPagesTest, MovedDocumentAddress) {
    EXPECT_EQ(
        movedDocumentAddress("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\"><BODY>"
                             "The document has moved <A HREF=\"http://h.test/new/\">here</A>."),
        "http://h.test/new/");
    EXPECT_EQ(movedDocumentAddress("The document has moved <a href=\"http://h.test/\">"),
              std::nullopt);
    EXPECT_EQ(movedDocumentAddress("The document has moved <A HREF=\"http://h.test/"),
              std::nullopt);
    EXPECT_EQ(movedDocumentAddress("<html>nothing</html>"), std::nullopt);
}

TEST(DirectoryTreeTest, TextRoundTripWithOneTabPerDepth) {
    DirectoryTree tree;
    auto* root = tree.addRoot("Fixture");
    auto* arts = tree.addChild(root, "Arts");
    tree.addChild(arts, "Music");
    tree.addChild(arts, "Film\tNoir\r\n");
    tree.addChild(root, "Science");
    const std::string text = tree.toText();
    EXPECT_EQ(text, "Fixture\r\n\tArts\r\n\t\tMusic\r\n\t\tFilm Noir  \r\n\tScience\r\n");

    DirectoryTree read;
    read.fromText(text);
    EXPECT_EQ(read.toText(), text);
    EXPECT_EQ(read.selected(), read.firstRoot());
    EXPECT_EQ(read.count(), 5);

    // A line indented past the one before hangs under it; blank lines go.
    read.fromText("Root\n\t\t\tDeep\n\n\tNext\r\n");
    EXPECT_EQ(read.toText(), "Root\r\n\tDeep\r\n\tNext\r\n");
}

TEST(DirectoryTreeTest, NextWalksInTreeOrderAndRemovalMovesTheSelection) {
    DirectoryTree tree;
    auto* root = tree.addRoot("R");
    auto* a = tree.addChild(root, "A");
    auto* a1 = tree.addChild(a, "A1");
    auto* b = tree.addChild(root, "B");
    std::vector<std::string> order;
    for (auto* n = tree.firstRoot(); n; n = DirectoryTree::next(n))
        order.push_back(n->text);
    EXPECT_THAT(order, ElementsAre("R", "A", "A1", "B"));
    EXPECT_EQ(a1->depth(), 2);

    tree.select(a1);
    tree.remove(a);
    EXPECT_EQ(tree.selected(), root);
    EXPECT_EQ(tree.count(), 2);
    tree.select(b);
    tree.removeChildren(root);
    EXPECT_EQ(tree.selected(), root);
}

} // namespace
} // namespace varnel
