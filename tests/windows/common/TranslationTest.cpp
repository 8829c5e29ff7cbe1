#include "base/Language.h"
#include "support/ProgramFixture.h"
#include "windows/common/TranslatedWindow.h"
#include "windows/common/WindowTranslator.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace varnel;
using varnel::test::kOwnLanguageOnly;
using varnel::test::ProgramFixture;

namespace {

struct TranslationTest : ProgramFixture {
    TranslationTest() : ProgramFixture(kOwnLanguageOnly) {}
    void SetUp() override {
        box.write("config.ini", "[SYS CONFIG]\nText_Path=<APP_PATH>/text.ini\n");
        box.write("text.ini", "[500]\n1=Researches\n2=Name\n3=&Process\n4=Keep running\n5=Filters\n"
                              "6=typed\n7=First page\n8=&Delete\n500=never used\n");
        ProgramFixture::SetUp();
    }
};

TEST_F(TranslationTest, EveryCaptionedKindTakesItsTextByTag) {
    TranslatedWindow window(*lang, 500);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Nome"), &window);
    auto* button = new QPushButton(QStringLiteral("&Processar"), &window);
    auto* check = new QCheckBox(QStringLiteral("Manter"), &window);
    auto* group = new QGroupBox(QStringLiteral("Filtros"), &window);
    auto* edit = new QLineEdit(QStringLiteral("x"), &window);
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Primeira"));
    auto* action = new QAction(QStringLiteral("&Excluir"), &window);
    auto* untagged = new QLabel(QStringLiteral("stays"), &window);
    auto* sameTag = new QLabel(QStringLiteral("stays too"), &window);
    for (QWidget* w : std::initializer_list<QWidget*>{label, button, check, group, edit, tabs,
                                                      untagged, sameTag})
        layout->addWidget(w);
    const std::pair<QObject*, int> tags[] = {{label, 2}, {button, 3}, {check, 4},  {group, 5},
                                             {edit, 6},  {page, 7},   {action, 8}, {sameTag, 500}};
    for (const auto& [o, t] : tags)
        setTag(o, t);

    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Researches"));
    EXPECT_EQ(label->text(), QStringLiteral("Name"));
    EXPECT_EQ(button->text(), QStringLiteral("&Process"));
    EXPECT_EQ(check->text(), QStringLiteral("Keep running"));
    EXPECT_EQ(group->title(), QStringLiteral("Filters"));
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("First page"));
    EXPECT_EQ(action->text(), QStringLiteral("&Delete"));
    EXPECT_EQ(untagged->text(), QStringLiteral("stays"));    // tag 0
    EXPECT_EQ(sameTag->text(), QStringLiteral("stays too")); // the window's own tag
}

TEST_F(TranslationTest, MissingKeyShowsNotFoundOnceThenTheDesignCaption) {
    TranslatedWindow window(*lang, 500);
    auto* label = new QLabel(QStringLiteral("Design caption"), &window);
    setTag(label, 42);
    window.show();
    EXPECT_EQ(label->text(), QStringLiteral("not found text"));
    EXPECT_NE(box.read("text.ini").find("42=Design caption"), std::string::npos);
    window.hide();
    label->setText(QStringLiteral("changed at run time"));
    window.show(); // translated again on every show
    EXPECT_EQ(label->text(), QStringLiteral("Design caption"));
}

} // namespace
