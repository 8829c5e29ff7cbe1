#pragma once
#include <string>
#include <vector>

namespace varnel {

// What the directory browser looks like when its commands are recomputed.
// Where the keyboard focus is plays no part: a long command disables the
// tree, which loses the focus, and the selection it leaves is still the one
// the commands work on.
struct DirectoryBrowserView {
    bool progressVisible = false; // a long command is running
    bool directoriesOffered = false;
    bool directoryChosen = false;
    int gridRows = 0; // sites shown for the selected category
    bool gridHasCurrentRow = false;
    bool nodeSelected = false;
    bool selectedIsRoot = false;   // the directory node itself
    bool selectedHasChildren = false;
};

// Which of the browser's commands can be used. Help, create research and
// export list can always be used; stop only while a long command runs, and
// then nothing else.
struct DirectoryBrowserCommands {
    bool help = true;
    bool createResearch = true;
    bool exportList = true;
    bool stop = false;
    bool openSite = false;
    bool chooser = false;
    bool refreshDirectory = false;
    bool addLinks = false;
    bool addLinksWithSubItems = false;
    bool downloadCategory = false;
    bool refreshCategory = false;
    bool deleteCategory = false;
    bool firstLevel = false;
    bool allSubItems = false;

    bool operator==(const DirectoryBrowserCommands&) const = default;
};

DirectoryBrowserCommands directoryBrowserCommands(const DirectoryBrowserView& view);

// Appends the addresses that the selection does not hold yet, in their order;
// returns how many were added.
int appendNewAddresses(std::vector<std::string>& selection, const std::vector<std::string>& addresses);

// The selection list as lines of a text file (any line end; no empty last
// line), and back (CR LF after every line).
std::vector<std::string> selectionFromText(const std::string& text);
std::string selectionToText(const std::vector<std::string>& lines);

// The help topic of the browser for the interface language.
std::string directoryHelpTopic(const std::string& language);

} // namespace varnel
