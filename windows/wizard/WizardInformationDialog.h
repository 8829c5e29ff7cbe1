#pragma once
#include "core/research/ResearchWizard.h"
#include "windows/common/TranslatedWindow.h"

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace varnel {

// What the wizard hands on: the editor preset from six lines, or the
// directory browser. An empty function means that way is not available.
struct WizardHooks {
    std::function<void(const std::vector<std::string>&)> createFromWizard;
    std::function<void()> openDirectoryIndex;
    // Whether any web directory is defined; none: assumed so. Without one the
    // Categories choice is not offered.
    std::function<bool()> directoriesDefined;
};

// The wizard's second window, always on top: the research's name and what
// comes next. OK hands the chosen kind on; the window then frees itself.
class WizardInformationDialog : public TranslatedWindow {
    Q_OBJECT
public:
    static constexpr int kSection = 2800;

    WizardInformationDialog(Language& lang, WizardKind kind, const std::string& information,
                            WizardHooks hooks, QWidget* parent = nullptr);

    WizardKind kind() const { return kind_; }
    void proceed();

    QLabel* lbResearchName = nullptr;
    QLineEdit* edtResearchName = nullptr;
    QPlainTextEdit* mmoInfo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    WizardKind kind_;
    WizardHooks hooks_;
};

// The wizard command: the kind dialog modally, then, when a kind was chosen,
// the information window for it (its name field disabled for the directory
// kind), left open. Returns that window, or nullptr when none was opened.
WizardInformationDialog* runWizard(Language& lang, const std::string& language, WizardHooks hooks,
                                   QWidget* parent = nullptr);

} // namespace varnel
