#include "core/directory/DirectoryBrowserRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

DirectoryBrowserCommands only(std::initializer_list<bool DirectoryBrowserCommands::*> on) {
    DirectoryBrowserCommands c;
    for (auto member : on)
        c.*member = true;
    return c;
}

TEST(DirectoryBrowserRulesTest, EnabledCommandsFollowTheSelectionAndTheRunningCommand) {
    using C = DirectoryBrowserCommands;
    struct Case {
        const char* what;
        DirectoryBrowserView view;
        DirectoryBrowserCommands expected;
    };
    const DirectoryBrowserView noDirectory;
    const DirectoryBrowserView offered{.directoriesOffered = true};
    const DirectoryBrowserView root{.directoriesOffered = true, .directoryChosen = true, .nodeSelected = true,
                                    .selectedIsRoot = true, .selectedHasChildren = true};
    const DirectoryBrowserView leafWithSites{.directoriesOffered = true, .directoryChosen = true, .gridRows = 3,
                                             .gridHasCurrentRow = true, .nodeSelected = true};
    DirectoryBrowserView parentWithoutSites = leafWithSites;
    parentWithoutSites.gridRows = 0;
    parentWithoutSites.gridHasCurrentRow = false;
    parentWithoutSites.selectedHasChildren = true;
    DirectoryBrowserView rowsWithoutCurrent = leafWithSites;
    rowsWithoutCurrent.gridHasCurrentRow = false;
    DirectoryBrowserView running = leafWithSites;
    running.progressVisible = true;
    const Case cases[] = {
        {"no directory defined: nothing to choose", noDirectory, only({})},
        {"directories offered, none chosen yet: the chooser", offered, only({&C::chooser})},
        {"the root: no delete, download or refresh of a category", root,
         only({&C::chooser, &C::refreshDirectory, &C::addLinksWithSubItems, &C::firstLevel, &C::allSubItems})},
        {"a leaf with sites", leafWithSites,
         only({&C::chooser, &C::refreshDirectory, &C::openSite, &C::addLinks, &C::addLinksWithSubItems,
               &C::deleteCategory, &C::downloadCategory, &C::refreshCategory})},
        {"a parent without sites", parentWithoutSites,
         only({&C::chooser, &C::refreshDirectory, &C::addLinksWithSubItems, &C::deleteCategory,
               &C::downloadCategory, &C::refreshCategory, &C::firstLevel, &C::allSubItems})},
        {"rows but no current one: nothing to open", rowsWithoutCurrent,
         only({&C::chooser, &C::refreshDirectory, &C::addLinks, &C::addLinksWithSubItems, &C::deleteCategory,
               &C::downloadCategory, &C::refreshCategory})},
        {"a running command leaves only stop", running, only({&C::stop})},
    };
    for (const Case& c : cases) {
        const DirectoryBrowserCommands got = directoryBrowserCommands(c.view);
        EXPECT_TRUE(got.help && got.createResearch && got.exportList) << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(DirectoryBrowserRulesTest, AddingAddressesKeepsOrderAndSkipsWhatIsThere) {
    std::vector<std::string> selection{"http://a/", "http://b/"};
    EXPECT_EQ(appendNewAddresses(selection, {"http://c/", "http://a/", "http://c/", "http://d/"}), 2);
    EXPECT_EQ(selection, (std::vector<std::string>{"http://a/", "http://b/", "http://c/", "http://d/"}));
    EXPECT_EQ(appendNewAddresses(selection, {"http://d/", "http://b/"}), 0) << "the same sites twice add nothing";
    EXPECT_EQ(selection.size(), 4u);
}

TEST(DirectoryBrowserRulesTest, SelectionFilesReadAnyLineEndAndWriteCrLf) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectionFromText(c.text), c.lines) << c.text;
    EXPECT_EQ(selectionToText({"a", "b"}), "a\r\nb\r\n");
    EXPECT_EQ(selectionFromText(selectionToText({"x", "", "y"})), (std::vector<std::string>{"x", "", "y"}));
}

TEST(DirectoryBrowserRulesTest, HelpTopicFollowsTheLanguage) {
    EXPECT_EQ(directoryHelpTopic("pt_br"), "Modulo_de_Navegacao_em_Diretorios");
    EXPECT_EQ(directoryHelpTopic("en"), "Navigation_module");
}

} // namespace
} // namespace varnel
