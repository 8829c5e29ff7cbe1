// The help pages shown in the program's own window, and what happens when the
// desktop cannot open a folder or an address.
#include "windows/common/HelpWindow.h"
#include "app/MainController.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "support/DialogWatch.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"
#include "windows/common/TranslatedWindow.h"
#include "windows/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace varnel;
using namespace varnel::test;

namespace {

// Stands for a desktop program that opens addresses of one scheme.
class UrlReceiver : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class HelpWindowTest : public ::testing::Test {
protected:
    Sandbox box;
    RecordingPrompt prompt;
    Language lang{box.dir(), prompt};

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<HelpWindow*>(w))
                delete w;
    }
    static std::vector<HelpWindow*> helpWindows() {
        std::vector<HelpWindow*> out;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* h = qobject_cast<HelpWindow*>(w))
                out.push_back(h);
        return out;
    }
};

// Regression: help was handed to the desktop, and nothing happened where the
// desktop had no program for HTML files.
TEST_F(HelpWindowTest, TheHelpCommandShowsThePageInAWindowOfTheProgram) {
    MainController controller(box.dir(), prompt, "");
    MainWindow main(lang);
    main.setController(&controller);
    main.show();
    main.action(MainCommand::Help)->trigger();
    ASSERT_EQ(helpWindows().size(), 1u);
    HelpWindow* help = helpWindows()[0];
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->currentPage(), box.path("help/Presentation.html"));
    EXPECT_NE(help->browser->toPlainText().indexOf(QStringLiteral("Varnel")), -1);
    EXPECT_EQ(help->windowTitle().toStdString(), lang.getText(3100, 1));
    EXPECT_EQ(help->btnClose->text().toStdString(), lang.getText(3100, 5));
    EXPECT_TRUE(prompt.boxes().empty());
    // Large enough to read a page.
    EXPECT_GE(help->width(), 600);
    EXPECT_GE(help->height(), 400);

    // Asked again: the same window, now on the other page.
    main.openHelpTopic("Working_with_captured_data");
    EXPECT_EQ(helpWindows(), std::vector<HelpWindow*>{help});
    EXPECT_EQ(help->currentPage(), box.path("help/Working_with_captured_data.html"));
}

TEST_F(HelpWindowTest, LinksBetweenPagesAreFollowedAndBackReturns) {
    HelpWindow* help = showHelpTopic(lang, "index");
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->btnBack->isEnabled());
    emit help->browser->anchorClicked(QUrl(QStringLiteral("Executing_Varnel.html")));
    EXPECT_EQ(help->currentPage(), box.path("help/Executing_Varnel.html"));
    ASSERT_TRUE(help->btnBack->isEnabled());
    help->btnBack->click();
    EXPECT_EQ(help->currentPage(), box.path("help/index.html"));
    EXPECT_TRUE(help->btnNext->isEnabled());
    help->btnIndex->click();
    EXPECT_EQ(help->currentPage(), box.path("help/index.html"));
    // Every page of the help index exists.
    for (const QString& topic :
         {QStringLiteral("Presentation"), QStringLiteral("Apresentacao"),
          QStringLiteral("Creating_a_new_search"), QStringLiteral("System_Configuration"),
          QStringLiteral("Navigation_module"), QStringLiteral("Executando_o_Varnel")})
        EXPECT_NE(showHelpTopic(lang, topic.toStdString()), nullptr) << topic.toStdString();
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(HelpWindowTest, AMissingPageIsSaid) {
    box.remove("help/Presentation.html");
    EXPECT_EQ(showHelpTopic(lang, "Presentation"), nullptr);
    EXPECT_EQ(prompt.texts("error"),
              std::vector<std::string>{lang.getText(texts::help::kPageNotFound) +
                                       box.path("help/Presentation.html")});
    EXPECT_TRUE(helpWindows().empty());
}

// A modal dialog blocks every other window: help asked for from it belongs to it.
TEST_F(HelpWindowTest, HelpAskedFromAModalDialogCanBeReadWhileItWaits) {
    EditorDialog dialog(lang);
    HelpWindow* shown = nullptr;
    whenDialogShown<EditorDialog>([&](EditorDialog& d) {
        shown = showHelpTopic(lang, "System_Configuration");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->parentWidget(), &d);
        EXPECT_TRUE(shown->isWindow());
        EXPECT_TRUE(shown->isVisible());
        d.btnCancel->click();
    });
    dialog.exec();
    EXPECT_NE(shown, nullptr);
}

// Regression: a folder or address the desktop cannot open failed silently.
TEST_F(HelpWindowTest, WhatTheDesktopCannotOpenIsSaid) {
    // The offscreen desktop has no program for anything.
    EXPECT_FALSE(openWithDesktop(lang, box.path("export"), true));
    EXPECT_EQ(
        prompt.texts("error"),
        std::vector<std::string>{lang.getText(texts::help::kNoProgramToOpen) + box.path("export")});

    // With a program for the scheme, it is handed over and nothing is said.
    UrlReceiver receiver;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &receiver, "open");
    prompt.clear();
    EXPECT_TRUE(openWithDesktop(lang, "https://example.test/page", false));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(receiver.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/page"))});
    EXPECT_TRUE(prompt.boxes().empty());
}

} // namespace

#include "HelpWindowTest.moc"
