#pragma once
#include "windows/common/TranslatedWindow.h"

#include <string>

class QPushButton;
class QTextBrowser;

namespace varnel {

// The help pages (help/ of the program folder, one HTML page per topic) in a
// window of the program: they can be read on any desktop, with or without a
// web browser set up. Links between the pages are followed inside the
// window; links to the web go to the desktop's browser.
class HelpWindow : public TranslatedWindow {
    Q_OBJECT
public:
    static constexpr int kSection = 3100;

    explicit HelpWindow(Language& lang, QWidget* parent = nullptr);

    // Shows the page; false (nothing changed) when it does not exist.
    bool showPage(const std::string& path);
    // The page shown, a local file path; empty before the first.
    std::string currentPage() const;

    QTextBrowser* browser = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnIndex = nullptr;
    QPushButton* btnClose = nullptr;
};

// The page of a help topic: help/<topic>.html in the program folder.
std::string helpPagePath(const std::string& programDir, const std::string& topic);

// Shows a help topic in the program's help window, which is made once and
// then reused. Over a modal dialog the window belongs to that dialog, so that
// it can be read while the dialog waits. A missing page is said in the error
// box (texts::help::kPageNotFound and the path); returns the window, or null then.
HelpWindow* showHelpTopic(Language& lang, const std::string& topic);

// Opens a folder or an address with the desktop's own program. When the
// desktop has none for it, the error box says so (texts::help::kNoProgramToOpen and the target)
// instead of nothing happening; returns whether it was handed over.
bool openWithDesktop(Language& lang, const std::string& target, bool isLocalPath);

} // namespace varnel
