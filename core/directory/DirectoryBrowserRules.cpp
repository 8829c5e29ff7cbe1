#include "core/directory/DirectoryBrowserRules.h"

#include <algorithm>
#include <unordered_set>

namespace varnel {

DirectoryBrowserCommands directoryBrowserCommands(const DirectoryBrowserView& view) {
    DirectoryBrowserCommands c; // help, create research and export list stay on
    if (view.progressVisible) {
        // Only the way out of the running command.
        c.stop = true;
        return c;
    }
    c.openSite = view.gridRows > 0 && view.gridHasCurrentRow;
    c.chooser = view.directoriesOffered;
    c.refreshDirectory = view.directoryChosen;
    c.addLinks = view.gridRows > 0;
    if (view.nodeSelected) {
        c.addLinksWithSubItems = true;
        if (!view.selectedIsRoot)
            c.deleteCategory = c.downloadCategory = c.refreshCategory = true;
        if (view.selectedHasChildren)
            c.firstLevel = c.allSubItems = true;
    }
    return c;
}

int appendNewAddresses(std::vector<std::string>& selection, const std::vector<std::string>& addresses) {
    std::unordered_set<std::string> known(selection.begin(), selection.end());
    int added = 0;
    for (const std::string& a : addresses)
        if (known.insert(a).second) {
            selection.push_back(a);
            ++added;
        }
    return added;
}

std::vector<std::string> selectionFromText(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += ch;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string selectionToText(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

std::string directoryHelpTopic(const std::string& language) {
    return language == "pt_br" ? "Modulo_de_Navegacao_em_Diretorios" : "Navigation_module";
}

} // namespace varnel
