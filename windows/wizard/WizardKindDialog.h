#pragma once
#include "core/research/ResearchWizard.h"
#include "windows/common/TranslatedWindow.h"

#include <array>
#include <string>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace varnel {

// The wizard's first dialog: four kinds of research to choose from, each
// explained below the buttons once chosen. A double click chooses and confirms.
class WizardKindDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 2700;

    // language: the program's language code, which picks the explanations' language.
    WizardKindDialog(Language& lang, std::string language, QWidget* parent = nullptr);

    WizardKind kind() const { return kind_; }
    void choose(WizardKind kind);
    // Kinds that cannot be carried out are not offered. An unavailable
    // Categories choice says why (no directory defined) under the buttons
    // and in its tool tip.
    void setKindAvailable(WizardKind kind, bool available);

    std::array<QToolButton*, 4> buttons() const {
        return {btnKeywords, btnUrlList, btnExternalSites, btnCategories};
    }

    QToolButton* btnKeywords = nullptr;
    QToolButton* btnUrlList = nullptr;
    QToolButton* btnExternalSites = nullptr;
    QToolButton* btnCategories = nullptr;
    QLabel* lbDescription = nullptr;
    QLabel* lbCategoriesHint = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* buildKindButtons();
    void buildTexts(QVBoxLayout* layout);

    std::string language_;
    WizardKind kind_ = WizardKind::None;
};

} // namespace varnel
