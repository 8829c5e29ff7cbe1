// A stored research harvested end to end by the real Mernix, headless, from a
// small site served on 127.0.0.1.
#include "core/research/Research.h"
#include "support/MernixProcess.h"
#include "support/ProgramFixture.h"
#include "support/Sandbox.h"
#include "support/StoredResearch.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using namespace varnel;
using namespace varnel::test;
namespace fs = std::filesystem;

namespace {

struct Site {
    TestHttpServer server;
    explicit Site(const std::string& externalRoot) {
        server.reply("/index.html",
                     {200, "<html><head><title>Shop Index</title>"
                           "<meta name=\"description\" content=\"Tools; and \"more\"\">"
                           "<meta name=\"keywords\" content=\"tools, shop\"></head><body>"
                           "Write to sales@shop.test today."
                           "<a href=\"about.html\">About</a> <a href=\"/contact.html\">Contact</a>"
                           "<a href=\"/manual.pdf\">Manual</a>"
                           "<a href=\"" +
                               externalRoot +
                               "ext.html\">Elsewhere</a>"
                               "</body></html>"});
        server.reply("/about.html",
                     {200,
                      "<html><head><title>About us</title></head><body>"
                      "Questions: info@shop.test<a href=\"/index.html\">home</a></body></html>"});
        server.reply("/contact.html", {200, "<html><head><title>Contact</title></head><body>"
                                            "sales@shop.test or help@shop.test</body></html>"});
        server.reply("/manual.pdf", {200, "%PDF-1.4", "application/pdf"});
    }
    std::string root() const { return server.url("/"); }
};

int storeResearch(const Sandbox& box, const std::string& sites, const std::string& name) {
    return storeSiteListResearch(box, sites, name, [](Research& r) {
        r.setFollowIndoorLinks(2);
        r.setBinaryFiles(".pdf\r\n.zip");
    });
}

std::vector<fs::path> dataFiles(const Sandbox& box, const std::string& name) {
    return researchDataFiles(box, name);
}

// A program folder the real program runs on, with four capture threads.
class CaptureE2ETest : public ProgramFixture {
protected:
    CaptureE2ETest() : ProgramFixture(kFolderOnly) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        setting("SimProcess_Capture", "4");
        setting("Http_Time_Out", "5000");
        setting("Repeated_emails", "0");
    }
};

TEST_F(CaptureE2ETest, SiteListResearchIsHarvestedIntoItsDataFileAndFinishes) {
    TestHttpServer other;
    other.reply("/ext.html", {200, "<html>elsewhere@other.test</html>"});
    Site site(other.url("/"));
    const std::string index = site.server.url("/index.html");
    const int id = storeResearch(box, index + "\r\n", "shops and tools");

    MernixProcess m;
    m.start(box, {QString::number(id)});
    ASSERT_TRUE(m.waitForError("Research finished", 90)) << m.err();

    const auto files = dataFiles(box, "shops and tools");
    ASSERT_EQ(files.size(), 1u) << "the empty file of the last pass is deleted";
    EXPECT_NE(files[0].filename().string().find("shops and tools.["), std::string::npos)
        << files[0];
    EXPECT_NE(files[0].filename().string().find("].[file 000].csv"), std::string::npos) << files[0];
    const std::string text = box.read(fs::relative(files[0], box.dir()).string());
    std::multiset<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
        lines.insert(text.substr(start, end - start));
        start = end + 2;
    }
    const std::string root = site.root();
    const std::multiset<std::string> expected = {
        "\"" + index +
            "\";\"sales@shop.test\";\"Shop Index\";\"Tools and more\";\"tools, shop\";\"\";\"\"",
        "\"" + root + "about.html\";\"info@shop.test\";\"About us\";\"\";\"\";\"\";\"\"",
        "\"" + root + "contact.html\";\"help@shop.test\";\"Contact\";\"\";\"\";\"\";\"\"",
    };
    EXPECT_EQ(lines, expected) << text;

    EXPECT_EQ(site.server.hits("/manual.pdf"), 0) << "binary endings are not fetched";
    EXPECT_EQ(other.hits("/ext.html"), 0) << "no external level was asked for";
    EXPECT_EQ(site.server.hits("/contact.html"), 1);
    EXPECT_EQ(site.server.hits("/index.html"), 1)
        << "the start page is fetched once, though about.html links back";
    EXPECT_TRUE(box.exists("export/shops and tools/info.ini"));
    EXPECT_FALSE(box.exists("d" + std::to_string(id) + "-lack_p.dat"));
    ASSERT_TRUE(m.terminate());
    auto stored = readResearch(box, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->researchStep(), Research::Finished);
}

TEST_F(CaptureE2ETest, FailingPagesAreCountedAndTheResearchStillEnds) {
    TestHttpServer server;
    server.reply("/index.html",
                 {200, "<html><title>t</title>a@b.test <a href=\"/missing.html\">x</a>"
                       "<a href=\"/broken.html\">y</a></html>"});
    server.reply("/broken.html", {500, "oops"});
    const int id = storeResearch(
        box, server.url("/index.html") + "\r\nhttp://unresolvable.invalid/\r\n", "failing");
    MernixProcess m;
    m.start(box, {QString::number(id)});
    ASSERT_TRUE(m.waitForError("Research finished", 90)) << m.err();
    ASSERT_TRUE(m.terminate());
    const auto files = dataFiles(box, "failing");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(box.read(fs::relative(files[0], box.dir()).string()).find("\"a@b.test\""),
              std::string::npos);
    EXPECT_EQ(readResearch(box, id)->researchStep(), Research::Finished);
}

} // namespace

namespace {

std::set<std::string> emailsIn(const Sandbox& box, const std::vector<fs::path>& files) {
    std::set<std::string> emails;
    for (const auto& f : files) {
        const std::string text = box.read(fs::relative(f, box.dir()).string());
        size_t at = 0;
        while ((at = text.find("@site.test", at)) != std::string::npos) {
            const size_t begin = text.rfind('"', at) + 1;
            emails.insert(text.substr(begin, at - begin));
            ++at;
        }
    }
    return emails;
}

// A run killed in the middle resumes from its journals: rows already written
// stay, no page is lost, and only the pages being fetched at the kill (at
// most one per capture thread) are fetched again.
TEST_F(CaptureE2ETest, KilledRunResumesWithoutLosingRowsOrRefetching) {
    constexpr int kPages = 60;
    TestHttpServer server(TestHttpServerOptions{8, std::chrono::milliseconds(60)});
    std::string index = "<html><title>Index</title>";
    for (int i = 0; i < kPages; ++i) {
        const std::string page = "/p" + std::to_string(i) + ".html";
        index += "<a href=\"" + page + "\">" + std::to_string(i) + "</a>";
        server.reply(page, {200, "<html><title>Page " + std::to_string(i) + "</title>contact" +
                                     std::to_string(i) + "@site.test</html>"});
    }
    server.reply("/index.html", {200, index + "</html>"});
    const int id = storeResearch(box, server.url("/index.html") + "\r\n", "resume");

    std::set<std::string> beforeKill;
    {
        MernixProcess m;
        m.start(box, {QString::number(id)});
        ASSERT_TRUE(waitFor([&] { return emailsIn(box, dataFiles(box, "resume")).size() >= 15; },
                            std::chrono::seconds(60)));
        m.process.kill(); // no chance to save anything
        m.process.waitForFinished(5000);
        beforeKill = emailsIn(box, dataFiles(box, "resume"));
    }
    ASSERT_LT(beforeKill.size(), size_t(kPages)) << "the kill came too late to test a resume";
    std::map<std::string, int> hitsBefore;
    for (int i = 0; i < kPages; ++i)
        hitsBefore["/p" + std::to_string(i) + ".html"] =
            server.hits("/p" + std::to_string(i) + ".html");

    MernixProcess m;
    m.start(box, {QString::number(id)});
    ASSERT_TRUE(m.waitForError("Research finished", 120)) << m.err();
    ASSERT_TRUE(m.terminate());

    const auto after = emailsIn(box, dataFiles(box, "resume"));
    for (const auto& e : beforeKill)
        EXPECT_TRUE(after.count(e)) << e << " was written before the kill and is gone";
    int again = 0;
    for (const auto& [page, hits] : hitsBefore) {
        EXPECT_GE(server.hits(page), 1) << page << " was never fetched";
        EXPECT_LE(server.hits(page), hits + 1) << page;
        again += hits > 0 && server.hits(page) > hits;
    }
    EXPECT_LE(again, 4) << "more pages fetched again than threads were fetching at the kill";
    EXPECT_EQ(after.size(), size_t(kPages)) << "a page's rows are missing";
    EXPECT_EQ(readResearch(box, id)->researchStep(), Research::Finished);
}

} // namespace
