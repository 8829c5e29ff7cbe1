// The texts editor: reading the language file text by text (filtered or
// not), writing edited texts back without touching the rest of the file, the
// row shades, and the window driven headless over a sandbox language file.
#include "app/SystemTexts.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"
#include "windows/settings/TextsEditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace varnel;
using namespace varnel::test;

namespace {

// A language file with the reader's corner cases: a comment, a line before
// any section, a text holding "=", blanks and quotes kept as they stand, a
// repeated key and a repeated section (both shadowed by the first).
const std::string kQuirkyFile = "; comment=not a key\r\n"
                                "orphan=before any section\r\n"
                                "[5000]\r\n"
                                "2=Second = with equals\r\n"
                                "1= spaced\r\n"
                                " 3 =\"quoted \"\r\n"
                                "2=repeated key\r\n"
                                "\r\n"
                                "[100]\r\n"
                                "1=Main\r\n"
                                "; note=x\r\n"
                                "5=arquivo small\r\n"
                                "[5000]\r\n"
                                "9=shadowed section\r\n"
                                "[1600]\r\n"
                                "7=ARQUIVO big\r\n";

const std::vector<SystemTextRow> kQuirkyRows = {
    {"5000", "2", "Second = with equals"}, {"5000", "1", " spaced"},
    {"5000", "3", "\"quoted \""},          {"100", "1", "Main"},
    {"100", "5", "arquivo small"},         {"1600", "7", "ARQUIVO big"},
};

struct SystemTextsTest : ::testing::Test {
    Sandbox box{false};
    std::string path = box.path("text.ini");
    void SetUp() override { box.write("text.ini", kQuirkyFile); }
};

TEST_F(SystemTextsTest, ListsEveryTextInFileOrderWithItsTextAsItStands) {
    EXPECT_EQ(loadSystemTexts(path), kQuirkyRows);
}

TEST_F(SystemTextsTest, FilterMatchesTheTextIgnoringCase) {
    struct Case {
        std::string filter;
        std::vector<SystemTextRow> rows;
    };
    const SystemTextRow& small = kQuirkyRows[4];
    const SystemTextRow& big = kQuirkyRows[5];
    const std::array<Case, 6> cases{{
        {"arquivo", {small, big}},
        {"ARQUIVO", {small, big}},
        {"equals", {kQuirkyRows[0]}},
        {"", kQuirkyRows},
        {"note", {}}, // comment lines are not texts
        {"5000", {}}, // the section is not part of the text
    }};
    for (const Case& c : cases)
        EXPECT_EQ(loadSystemTexts(path, c.filter), c.rows) << "filter " << c.filter;
}

TEST_F(SystemTextsTest, MissingOrUnreadableFileListsNothing) {
    EXPECT_TRUE(loadSystemTexts(box.path("missing.ini")).empty());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(box.path("folder.ini"))));
    EXPECT_TRUE(loadSystemTexts(box.path("folder.ini")).empty());
}

TEST_F(SystemTextsTest, SavingReplacesKeysAddsMissingOnesAndKeepsTheRestOfTheFile) {
    std::vector<SystemTextRow> rows = loadSystemTexts(path);
    rows[1].text = "one";
    rows[5].text = "Arquivo";
    rows.push_back({"100", "6", "new key"});
    rows.push_back({"2000", "1", "new section"});
    rows.push_back({"", "9", "a row without a section is not written"});
    ASSERT_TRUE(saveSystemTexts(path, rows));
    EXPECT_EQ(box.read("text.ini"), "; comment=not a key\r\n"
                                    "orphan=before any section\r\n"
                                    "[5000]\r\n"
                                    "2=Second = with equals\r\n"
                                    "1=one\r\n"
                                    " 3 =\"quoted \"\r\n"
                                    "2=repeated key\r\n"
                                    "\r\n"
                                    "[100]\r\n"
                                    "1=Main\r\n"
                                    "; note=x\r\n"
                                    "5=arquivo small\r\n"
                                    "6=new key\r\n"
                                    "[5000]\r\n"
                                    "9=shadowed section\r\n"
                                    "[1600]\r\n"
                                    "7=Arquivo\r\n"
                                    "\r\n"
                                    "[2000]\r\n"
                                    "1=new section\r\n");
}

// Quotes and blanks around a text are read as they stand, so saving the list
// unchanged gives back the same file, byte for byte.
TEST_F(SystemTextsTest, SavingAnUnchangedListLeavesTheFileAsItWas) {
    ASSERT_TRUE(saveSystemTexts(path, loadSystemTexts(path)));
    EXPECT_EQ(box.read("text.ini"), kQuirkyFile);
}

TEST_F(SystemTextsTest, SavingAfterAFilteredLoadWritesOnlyTheListedTexts) {
    std::vector<SystemTextRow> listed = loadSystemTexts(path, "arquivo");
    ASSERT_EQ(listed.size(), 2u);
    for (SystemTextRow& row : listed)
        row.text += " (edited)";
    // Changed by someone else after the filtered load: not listed, so it stays.
    IniFile(path).writeString("5000", "1", "changed elsewhere");

    ASSERT_TRUE(saveSystemTexts(path, listed));
    std::vector<SystemTextRow> expected = kQuirkyRows;
    expected[1].text = "changed elsewhere";
    expected[4].text = "arquivo small (edited)";
    expected[5].text = "ARQUIVO big (edited)";
    EXPECT_EQ(loadSystemTexts(path), expected);
}

TEST_F(SystemTextsTest, ALineBreakInATextCannotStartALineOfItsOwn) {
    ASSERT_TRUE(saveSystemTexts(path, {{"100", "1", "first\r\n[9000]\nsecond"}}));
    const std::vector<SystemTextRow> rows = loadSystemTexts(path);
    ASSERT_EQ(rows.size(), kQuirkyRows.size());
    EXPECT_EQ(rows[3].text, "first  [9000] second");
    EXPECT_FALSE(IniFile(path).sectionExists("9000"));
}

TEST_F(SystemTextsTest, SavingIntoAFileThatCannotBeWrittenFails) {
    const std::vector<SystemTextRow> rows = {{"100", "1", "x"}};
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(box.path("folder.ini"))));
    EXPECT_FALSE(saveSystemTexts(box.path("folder.ini"), rows));
    EXPECT_FALSE(saveSystemTexts(box.path("text.ini/below-a-file.ini"), rows));
}

// The language reader notices a rewritten file at its next lookup, within
// the same second too: texts are never served from a stale copy.
TEST_F(SystemTextsTest, TheLanguageReaderSeesSavedTextsAtItsNextLookup) {
    box.write("config.ini", "[SYS CONFIG]\nText_Path=" + path + "\n");
    RecordingPrompt prompt;
    Language lang(box.dir(), prompt);
    ASSERT_EQ(lang.getText(100, 1), "Main");
    ASSERT_TRUE(saveSystemTexts(lang.textPath(),
                                {{"100", "1", "Renamed"}, {"5000", "3", "\"kept blank \""}}));
    EXPECT_EQ(lang.getText(100, 1), "Renamed");
    EXPECT_EQ(lang.getText(5000, 3), "kept blank ");
}

TEST(SystemTextShades, FollowTheSectionNumberAndTheCaptionKey) {
    struct Case {
        const char* section;
        const char* key;
        SystemTextShade shade;
    };
    const std::array<Case, 10> cases{{
        {"100", "1", SystemTextShade::Caption},
        {"1600", "1", SystemTextShade::Caption},
        {"5000", "36", SystemTextShade::Window},    // 5: odd
        {"100", "5", SystemTextShade::Window},      // 1: odd
        {"300", "2", SystemTextShade::Window},      // 3: odd
        {"2010", "4", SystemTextShade::Window},     // 21: odd, inner zeros go too
        {"6000", "19", SystemTextShade::Alternate}, // 6: even
        {"1600", "2", SystemTextShade::Alternate},  // 16: even
        {"0", "2", SystemTextShade::Alternate},     // nothing left: not a number
        {"texts", "2", SystemTextShade::Alternate},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(systemTextShade(c.section, c.key), c.shade) << c.section << "/" << c.key;
    EXPECT_EQ(rgbOfColourValue(kAlternateShadeColour), (RgbColour{255, 251, 240}));
    EXPECT_EQ(rgbOfColourValue(kCaptionShadeColour), (RgbColour{166, 202, 240}));
}

// ---------------------------------------------------------------------------
// The window.

const std::string kLanguage = "[1600]\n"
                              "1=System texts\n"
                              "2=&Refresh\n"
                              "3=&Save\n"
                              "4=&Filter\n"
                              "5=E&xit\n"
                              "\n"
                              "[5000]\n"
                              "36=The texts were saved.\n"
                              "37=The texts could not be saved.\n"
                              "40=Arquivo not found\n"
                              "41=Open the ARQUIVO\n"
                              "\n"
                              "[6000]\n"
                              "9=Question\n"
                              "10=Error\n"
                              "11=Information\n"
                              "19=Section\n"
                              "20=Text\n"
                              "138=Filter\n"
                              "139=Show only the texts that contain:\n";

// Records the input box and answers it with reply (nullopt: cancelled).
class AnsweringPrompt : public RecordingPrompt {
public:
    std::optional<std::string> reply;
    std::optional<std::string> input(const std::string& caption, const std::string& prompt,
                                     const std::string& proposed) override {
        RecordingPrompt::input(caption, prompt, proposed);
        return reply;
    }
};

// No file of this process may grow beyond a few bytes while it lives, so a
// write fails even for a user whom permissions do not stop.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

void press(QObject* target, int key, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &event);
}

struct TextsEditorWindowTest : ::testing::Test {
    Sandbox box;
    AnsweringPrompt prompt;
    std::unique_ptr<Language> lang;
    std::unique_ptr<TextsEditorWindow> window;

    void SetUp() override {
        box.write("config/text.ini", kLanguage);
        lang = std::make_unique<Language>(box.dir(), prompt);
        window = std::make_unique<TextsEditorWindow>(*lang);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(800, 600);
        window->show();
    }
    std::string path() const { return box.path("config/text.ini"); }
    QTableWidget& grid() const { return *window->sgTexts; }
};

TEST_F(TextsEditorWindowTest, ShowLaysOutTheColumnsAndListsEveryText) {
    EXPECT_EQ(lang->textPath(), path());
    EXPECT_EQ(window->rows(), loadSystemTexts(path()));
    EXPECT_EQ(grid().rowCount(), 16);
    EXPECT_EQ(grid().horizontalHeaderItem(0)->text().toStdString(), "Section");
    EXPECT_EQ(grid().horizontalHeaderItem(2)->text().toStdString(), "Text");
    EXPECT_EQ(grid().columnWidth(0), 50);
    EXPECT_TRUE(grid().isColumnHidden(1));
    EXPECT_EQ(grid().columnWidth(2), 800 - 50 - 23);
    EXPECT_EQ(window->windowTitle().toStdString(), "System texts");
    EXPECT_EQ(window->action("ToolButton4")->text().toStdString(), "&Filter");

    for (int r = 0; r < grid().rowCount(); ++r) {
        EXPECT_FALSE(grid().item(r, 0)->flags() & Qt::ItemIsEditable) << r;
        EXPECT_FALSE(grid().item(r, 1)->flags() & Qt::ItemIsEditable) << r;
        EXPECT_TRUE(grid().item(r, 2)->flags() & Qt::ItemIsEditable) << r;
    }
    // 1600/1 is a caption row, 1600/2 an even section, 5000/36 an odd one.
    EXPECT_EQ(grid().item(0, 2)->background().color(), QColor(166, 202, 240));
    EXPECT_EQ(grid().item(1, 2)->background().color(), QColor(255, 251, 240));
    EXPECT_EQ(grid().item(5, 0)->text().toStdString(), "5000");
    EXPECT_EQ(grid().item(5, 2)->background().style(), Qt::NoBrush);
    EXPECT_EQ(grid().item(1, 0)->background().style(), Qt::NoBrush);
}

TEST_F(TextsEditorWindowTest, TheEditorOpensTheFileOfItsOwnSetting) {
    box.write("other/texts.ini", "[100]\r\n1=Elsewhere\r\n");
    lang->config().writeText("DATA LOCATION", "TEXT_FILE", box.path("other/texts.ini"));
    window->loadTexts();
    EXPECT_EQ(window->rows(), (std::vector<SystemTextRow>{{"100", "1", "Elsewhere"}}));
    EXPECT_EQ(lang->textPath(), path()) << "the program's own texts stay where they are";

    grid().item(0, 2)->setText("Changed");
    window->action("ToolButton3")->trigger();
    EXPECT_EQ(loadSystemTexts(box.path("other/texts.ini")),
              (std::vector<SystemTextRow>{{"100", "1", "Changed"}}));
    EXPECT_EQ(loadSystemTexts(path()).size(), 16u) << "the program's language file is not written";
}

TEST_F(TextsEditorWindowTest, ResizingRecomputesTheTextColumn) {
    window->resize(1000, 600);
    EXPECT_TRUE(waitFor([&] { return grid().columnWidth(2) == 1000 - 50 - 23; }));
}

TEST_F(TextsEditorWindowTest, FilterAsksForTheTextAndRefreshListsEverythingAgain) {
    prompt.reply = "arquivo";
    window->action("ToolButton4")->trigger();
    const std::vector<SystemTextRow> matching = {{"5000", "40", "Arquivo not found"},
                                                 {"5000", "41", "Open the ARQUIVO"}};
    EXPECT_EQ(window->rows(), matching);
    const auto boxes = prompt.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "input");
    EXPECT_EQ(boxes[0].caption, "Filter");
    EXPECT_EQ(boxes[0].text, "Show only the texts that contain:");

    window->action("tlbAtualizar")->trigger();
    EXPECT_EQ(grid().rowCount(), 16);

    // A cancelled input box lists every text, as an empty filter does.
    window->loadTexts("arquivo");
    prompt.reply.reset();
    window->action("ToolButton4")->trigger();
    EXPECT_EQ(grid().rowCount(), 16);
}

TEST_F(TextsEditorWindowTest, SaveWritesTheEditedTextsAndReportsIt) {
    window->loadTexts("arquivo");
    grid().item(1, 2)->setText(QStringLiteral("Open the file"));
    window->action("ToolButton3")->trigger();
    EXPECT_EQ(prompt.texts("information"), std::vector<std::string>{"The texts were saved."});
    EXPECT_EQ(IniFile(path()).value("5000", "41"), "Open the file");
    EXPECT_EQ(IniFile(path()).value("5000", "40"), "Arquivo not found");
    EXPECT_EQ(lang->getText(5000, 41), "Open the file");
}

TEST_F(TextsEditorWindowTest, AFailedSaveShowsTheErrorAndLeavesTheFile) {
    grid().item(0, 2)->setText(QStringLiteral("A much longer caption than before"));
    const std::string before = box.read("config/text.ini");
    {
        FileSizeLimit limit(16);
        window->action("ToolButton3")->trigger();
    }
    // The failure and its reason (the file and the system's error).
    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("The texts could not be saved.\n", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("text.ini"), std::string::npos) << errors[0];
    EXPECT_TRUE(prompt.texts("information").empty());
    EXPECT_EQ(box.read("config/text.ini"), before);
}

TEST_F(TextsEditorWindowTest, MissingLanguageFileGivesAnEmptyGrid) {
    box.remove("config/text.ini");
    window->reloadTexts();
    EXPECT_EQ(grid().rowCount(), 0);
}

TEST_F(TextsEditorWindowTest, EnterMovesToTheNextRowAndEndsAnEdit) {
    grid().setCurrentCell(0, 2);
    press(&grid(), Qt::Key_Return);
    EXPECT_EQ(grid().currentRow(), 1);

    grid().editItem(grid().item(1, 2));
    QPointer<QLineEdit> editor = grid().viewport()->findChild<QLineEdit*>();
    ASSERT_FALSE(editor.isNull());
    editor->clear();
    press(editor, Qt::Key_O, QStringLiteral("O"));
    press(editor, Qt::Key_K, QStringLiteral("K"));
    // What was typed is in the grid before the edit ends, so a save now keeps it.
    EXPECT_EQ(grid().item(1, 2)->text().toStdString(), "OK");
    window->saveTexts();
    EXPECT_EQ(IniFile(path()).value("1600", "2"), "OK");

    press(editor, Qt::Key_Enter);
    EXPECT_TRUE(waitFor([&] { return grid().currentRow() == 2; }));
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    EXPECT_EQ(grid().item(1, 2)->text().toStdString(), "OK");
}

TEST_F(TextsEditorWindowTest, TheTextsCommandOpensOneEditorOnly) {
    window.reset();
    openTextsEditor(*lang);
    openTextsEditor(*lang);
    std::vector<QPointer<TextsEditorWindow>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<TextsEditorWindow*>(w))
            open.emplace_back(editor);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0]->isVisible());
    EXPECT_EQ(open[0]->objectName().toStdString(), "frmConfigTextos");
    open[0]->close();
    EXPECT_TRUE(waitFor([&] { return open[0].isNull(); }));
}

} // namespace
