// The research wizard: its presets and texts, and its two windows driven
// headless the way the wizard command shows them.
#include "base/Language.h"
#include "base/Texts.h"
#include "core/research/ResearchWizard.h"
#include "support/DialogWatch.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"
#include "windows/wizard/WizardInformationDialog.h"
#include "windows/wizard/WizardKindDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace varnel;
using namespace varnel::test;

namespace {

using Lines = std::vector<std::string>;

TEST(WizardRulesTest, EachKindPresetsTheEditorWithItsOwnValues) {
    struct Case {
        WizardKind kind;
        Lines lines;
    };
    const std::array<Case, 5> cases{{
        {WizardKind::Keywords, {"fish", "2", "0", "15", "TRUE", "FALSE"}},
        {WizardKind::UrlList, {"fish", "15", "0", "0", "FALSE", "TRUE"}},
        {WizardKind::ExternalSites, {"fish", "3", "2", "500", "TRUE", "TRUE"}},
        // The directory kind goes to the directory browser, not to the editor.
        {WizardKind::Categories, {}},
        {WizardKind::None, {}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(wizardPresetLines(c.kind, "fish"), c.lines);
    }
    // The name goes on as typed, even empty: the editor judges it.
    EXPECT_EQ(wizardPresetLines(WizardKind::UrlList, "")[0], "");
    EXPECT_EQ(wizardPresetLines(WizardKind::UrlList, " a b ")[0], " a b ");
}

TEST(WizardRulesTest, TextsFollowTheProgramsLanguage) {
    for (int n = 1; n <= 4; ++n) {
        const WizardKind kind = wizardKindFromNumber(n);
        SCOPED_TRACE(n);
        ASSERT_EQ(static_cast<int>(kind), n);
        const std::string en = wizardDescription(kind, "en");
        const std::string pt = wizardDescription(kind, "pt_br");
        EXPECT_FALSE(en.empty());
        EXPECT_FALSE(pt.empty());
        EXPECT_NE(en, pt);
        // Any language other than "pt_br" reads English.
        EXPECT_EQ(wizardDescription(kind, "es"), en);
        EXPECT_EQ(wizardInformation(kind, "PT_BR"), wizardInformation(kind, "en"));
        EXPECT_NE(wizardInformation(kind, "pt_br"), wizardInformation(kind, "en"));
    }
    EXPECT_EQ(wizardDescription(WizardKind::Keywords, "en").rfind("This kind of extraction", 0),
              0u);
    EXPECT_EQ(wizardDescription(WizardKind::Categories, "pt_br").rfind("Esta opção lhe", 0), 0u);
    // The information texts of the editor kinds are two lines.
    for (WizardKind kind : {WizardKind::Keywords, WizardKind::UrlList, WizardKind::ExternalSites})
        for (const char* language : {"en", "pt_br"})
            EXPECT_NE(wizardInformation(kind, language).find("\r\n"), std::string::npos);
    for (int n : {0, 5, -1}) {
        EXPECT_EQ(wizardKindFromNumber(n), WizardKind::None);
        EXPECT_TRUE(wizardDescription(wizardKindFromNumber(n), "en").empty());
        EXPECT_TRUE(wizardInformation(wizardKindFromNumber(n), "en").empty());
    }
}

class WizardWindowTest : public ::testing::Test {
protected:
    Sandbox box;
    RecordingPrompt prompt;
    Language lang{box.dir(), prompt};
    std::optional<Lines> handed;
    int directoryOpened = 0;
    std::optional<bool> directoriesDefined;

    WizardHooks hooks(bool withDirectory = true) {
        WizardHooks h;
        h.createFromWizard = [this](const Lines& lines) { handed = lines; };
        if (withDirectory)
            h.openDirectoryIndex = [this] { ++directoryOpened; };
        if (directoriesDefined)
            h.directoriesDefined = [this] { return *directoriesDefined; };
        return h;
    }

    // Runs the wizard command; `inKindDialog` acts on the kind dialog.
    QPointer<WizardInformationDialog> run(std::function<void(WizardKindDialog&)> inKindDialog,
                                          bool withDirectory = true) {
        whenDialogShown<WizardKindDialog>(std::move(inKindDialog));
        return runWizard(lang, "en", hooks(withDirectory));
    }

    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(WizardWindowTest, OkBeforeAnyChoiceOrCancelOpensNothing) {
    EXPECT_EQ(run([](WizardKindDialog& c) { c.btnOK->click(); }), nullptr);
    EXPECT_EQ(run([](WizardKindDialog& c) {
                  c.btnUrlList->click();
                  c.btnCancel->click();
              }),
              nullptr);
    EXPECT_FALSE(handed);
    EXPECT_EQ(directoryOpened, 0);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<WizardInformationDialog*>(w), nullptr);
}

TEST_F(WizardWindowTest, ChosenKindShowsItsExplanationAndHandsItsPresetOn) {
    struct Case {
        int button;
        const char* name;
        Lines lines;
    };
    const std::array<Case, 3> cases{{
        {1, "keywords research", {"keywords research", "2", "0", "15", "TRUE", "FALSE"}},
        {2, "", {"", "15", "0", "0", "FALSE", "TRUE"}},
        {3, "outer", {"outer", "3", "2", "500", "TRUE", "TRUE"}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        handed.reset();
        std::string shownDescription;
        auto info = run([&](WizardKindDialog& center) {
            center.buttons()[static_cast<size_t>(c.button - 1)]->click();
            shownDescription = center.lbDescription->text().toStdString();
            center.btnOK->click();
        });
        const WizardKind kind = wizardKindFromNumber(c.button);
        EXPECT_EQ(shownDescription, wizardDescription(kind, "en"));
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->isVisible());
        EXPECT_TRUE(info->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(info->kind(), kind);
        EXPECT_TRUE(info->edtResearchName->isEnabled());
        EXPECT_EQ(info->mmoInfo->toPlainText(),
                  QString::fromStdString(wizardInformation(kind, "en")).replace("\r\n", "\n"));
        info->edtResearchName->setText(QString::fromUtf8(c.name));
        info->btnOK->click();
        ASSERT_TRUE(handed);
        EXPECT_EQ(*handed, c.lines);
        settle();
        EXPECT_EQ(info, nullptr) << "the information window frees itself";
    }
    EXPECT_EQ(directoryOpened, 0);
}

TEST_F(WizardWindowTest, DirectoryKindDisablesTheNameAndOpensTheDirectoryBrowser) {
    auto info = run([](WizardKindDialog& c) {
        c.btnCategories->click();
        c.btnOK->click();
    });
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->edtResearchName->isEnabled());
    EXPECT_FALSE(info->lbResearchName->isEnabled());
    info->btnOK->click();
    EXPECT_EQ(directoryOpened, 1);
    EXPECT_FALSE(handed);
    settle();
    EXPECT_EQ(info, nullptr);

    // Without a directory browser the kind is not offered at all.
    bool offered = true;
    run([&](WizardKindDialog& c) { offered = c.btnCategories->isEnabled(); }, false);
    EXPECT_FALSE(offered);
}

TEST_F(WizardWindowTest, WithoutAnyDirectoryTheCategoriesChoiceSaysWhy) {
    struct Case {
        std::optional<bool> defined;
        bool offered;
    };
    for (const Case c : {Case{false, false}, Case{true, true}, Case{std::nullopt, true}}) {
        SCOPED_TRACE(c.defined ? (*c.defined ? "defined" : "none defined") : "not asked");
        directoriesDefined = c.defined;
        bool enabled = !c.offered;
        bool hintShown = c.offered;
        std::string hint;
        std::string toolTip;
        run([&](WizardKindDialog& center) {
            enabled = center.btnCategories->isEnabled();
            hintShown = center.lbCategoriesHint->isVisible();
            hint = center.lbCategoriesHint->text().toStdString();
            toolTip = center.btnCategories->toolTip().toStdString();
            center.btnCancel->click();
        });
        EXPECT_EQ(enabled, c.offered);
        EXPECT_EQ(hintShown, !c.offered);
        // The hint comes from the language file and points to the definitions.
        EXPECT_EQ(hint, lang.getText(texts::wizard::kNoDirectoryTip));
        EXPECT_THAT(hint, ::testing::HasSubstr("config/directories.ini"));
        EXPECT_EQ(toolTip, c.offered ? "" : hint);
    }
}

TEST_F(WizardWindowTest, DoubleClickChoosesAndConfirms) {
    auto info = run([](WizardKindDialog& c) {
        const QPoint at = c.btnExternalSites->rect().center();
        QMouseEvent press(QEvent::MouseButtonDblClick, at, c.btnExternalSites->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.btnExternalSites, &press);
    });
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind(), WizardKind::ExternalSites);
    info->btnCancel->click();
    settle();
    EXPECT_EQ(info, nullptr);
    EXPECT_FALSE(handed) << "cancel hands nothing on";
}

} // namespace
