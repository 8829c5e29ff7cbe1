#include "directory/DirectoryBrowserRules.h"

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

TEST(DirectoryBrowserRulesTest, EnabledCommandsFollowTheFocusTheSelectionAndTheRunningCommand) {
    using C = DirectoryBrowserCommands;
    struct Case {
        const char* what;
        DirectoryBrowserView view;
        DirectoryBrowserCommands expected;
    };
    DirectoryBrowserView fresh;
    DirectoryBrowserView chosenTreeElsewhere{.directoryChosen = true, .treeHasNodes = true, .nodeSelected = true,
                                             .selectedIsRoot = true, .selectedHasChildren = true};
    DirectoryBrowserView rootInFocus = chosenTreeElsewhere;
    rootInFocus.treeFocused = true;
    DirectoryBrowserView leafWithSites{.directoryChosen = true, .treeHasNodes = true, .treeFocused = true,
                                       .gridRows = 3, .nodeSelected = true};
    DirectoryBrowserView gridWithRows{.directoryChosen = true, .treeHasNodes = true, .gridFocused = true,
                                      .gridRows = 2, .nodeSelected = true};
    DirectoryBrowserView running = leafWithSites;
    running.progressVisible = true;
    running.gridFocused = true;
    const Case cases[] = {
        {"nothing chosen yet: the chooser", fresh, only({&C::chooser})},
        {"a tree not in focus rests the chooser", chosenTreeElsewhere, only({&C::refreshDirectory})},
        {"the root in focus: no delete, download or refresh of a category", rootInFocus,
         only({&C::refreshDirectory, &C::chooser, &C::addLinksWithSubItems, &C::firstLevel, &C::allSubItems})},
        {"a leaf with sites", leafWithSites,
         only({&C::refreshDirectory, &C::chooser, &C::addLinksWithSubItems, &C::addLinks, &C::deleteCategory,
               &C::downloadCategory, &C::refreshCategory})},
        {"the sites grid in focus opens a site", gridWithRows, only({&C::refreshDirectory, &C::openSite})},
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
