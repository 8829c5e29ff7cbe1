#include "support/ExportFixture.h"
#include "support/JsonValueCases.h"

#include "core/harvest/ExportColumns.h"
#include "support/DialogWatch.h"
#include "windows/harvest/ExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gmock/gmock.h>

namespace varnel {
namespace {

using test::ExportFixture;

std::vector<QCheckBox*> columnBoxes(ExportDialog& d) {
    return {d.ckbURL,      d.ckbEmail, d.ckbTitle, d.ckbDescription,
            d.ckbKeywords, d.ckbPhone, d.ckbFax};
}

struct ExportDialogTest : ExportFixture {
    int chooserCalls = 0;
    std::string chosenFolder;
    // Answers the save dialog with box/out/<name>.
    ExportFileChooser answer(std::optional<std::string> name) {
        return [this, name](const std::string& folder) -> std::optional<std::string> {
            ++chooserCalls;
            chosenFolder = folder;
            if (!name)
                return std::nullopt;
            return box.path("out/") + *name;
        };
    }
    bool run(std::function<void(ExportDialog&)> fill, std::optional<std::string> name = "export") {
        std::filesystem::create_directories(box.path("out"));
        test::whenDialogShown<ExportDialog>([fill](ExportDialog& d) {
            fill(d);
            d.btnOK->click();
        });
        return runExportCommand(*data, *lang, progress, box.path("out/"), nullptr, answer(name));
    }
    std::vector<std::string> informations() { return prompt.texts("information"); }
};

TEST_F(ExportDialogTest, ShownWithTranslatedTextsAllColumnsAndOneFile) {
    ExportDialog d(*lang);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Export");
    EXPECT_EQ(d.ckbPhone->text(), "Phone");
    EXPECT_EQ(d.gbFormat->title(), " File format ");
    EXPECT_EQ(d.rdbJSONL->text(), "JSON Lines (.jsonl)");
    EXPECT_FALSE(d.rdbJSONL->isChecked());
    for (QCheckBox* c : columnBoxes(d))
        EXPECT_TRUE(c->isChecked() && c->isEnabled()) << c->objectName().toStdString();
    // Regression: no format was chosen, so OK silently exported nothing.
    EXPECT_EQ(d.format(), ExportDialog::Format::Csv);
    EXPECT_EQ(d.cmbSeparator->currentText(), "TAB");
    EXPECT_EQ(d.cmbSeparator->count(), 2);
    // The count reads 0, so the switch is ticked and the count locked.
    EXPECT_TRUE(d.ckbNoSplit->isChecked());
    EXPECT_FALSE(d.edtSplit->isEnabled());
    EXPECT_FALSE(d.lbSplit->isEnabled());
    EXPECT_EQ(d.edtSplit->text(), "0");
}

// Regression: choosing text or CSV enabled "Split file every" while "Do not
// split" stayed ticked.
TEST_F(ExportDialogTest, TheCountIsOfferedOnlyWhileSplittingIsAskedFor) {
    ExportDialog d(*lang);
    d.show();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool countEnabled;
        bool switchEnabled;
    };
    const std::vector<Step> steps = {
        {"text with do not split", [&] { d.rdbTXT->click(); }, false, true},
        {"CSV with do not split", [&] { d.rdbCSV->click(); }, false, true},
        {"splitting asked for", [&] { d.ckbNoSplit->click(); }, true, true},
        {"text while splitting", [&] { d.rdbTXT->click(); }, true, true},
        {"JSON Lines while splitting", [&] { d.rdbJSONL->click(); }, true, true},
        {"XML", [&] { d.rdbXML->click(); }, false, false},
        {"back to CSV", [&] { d.rdbCSV->click(); }, true, true},
        {"do not split again", [&] { d.ckbNoSplit->click(); }, false, true},
        {"JSON Lines with do not split", [&] { d.rdbJSONL->click(); }, false, true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(d.edtSplit->isEnabled(), s.countEnabled) << s.what;
        EXPECT_EQ(d.lbSplit->isEnabled(), s.countEnabled) << s.what;
        EXPECT_EQ(d.lbRecords->isEnabled(), s.countEnabled) << s.what;
        EXPECT_EQ(d.ckbNoSplit->isEnabled(), s.switchEnabled) << s.what;
        EXPECT_EQ(d.ckbNoSplit->isChecked(), !s.countEnabled && s.switchEnabled) << s.what;
        EXPECT_EQ(d.cmbSeparator->isEnabled(), d.rdbTXT->isChecked()) << s.what;
    }
}

TEST_F(ExportDialogTest, TheSplitSwitchResetsTheCountAndTogglesIt) {
    ExportDialog d(*lang);
    d.show();
    d.ckbNoSplit->click();
    EXPECT_TRUE(d.edtSplit->isEnabled());
    d.edtSplit->setText("250");
    EXPECT_EQ(d.recordsPerFile(), 250);
    d.ckbNoSplit->click();
    EXPECT_FALSE(d.edtSplit->isEnabled());
    EXPECT_EQ(d.edtSplit->text(), "0");
}

TEST_F(ExportDialogTest, XmlLocksEveryColumnTickedAndTheCountAtZero) {
    ExportDialog d(*lang);
    d.show();
    d.ckbNoSplit->click();
    d.edtSplit->setText("100");
    d.ckbEmail->setChecked(false);
    d.ckbFax->setChecked(false);
    d.rdbXML->click();
    EXPECT_EQ(d.format(), ExportDialog::Format::Xml);
    for (QCheckBox* c : columnBoxes(d))
        EXPECT_TRUE(c->isChecked() && !c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(d.edtSplit->text(), "0");
    EXPECT_FALSE(d.edtSplit->isEnabled());

    d.rdbCSV->click();
    EXPECT_EQ(d.format(), ExportDialog::Format::Csv);
    for (QCheckBox* c : columnBoxes(d))
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(d.edtSplit->isEnabled());

    // JSON Lines, like CSV, has its columns chosen again after XML.
    d.rdbXML->click();
    d.rdbJSONL->click();
    EXPECT_EQ(d.format(), ExportDialog::Format::JsonLines);
    for (QCheckBox* c : columnBoxes(d))
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(d.ckbNoSplit->isEnabled());
}

TEST_F(ExportDialogTest, OptionsCarryEachBoxToItsColumn) {
    ExportDialog d(*lang);
    for (QCheckBox* c : columnBoxes(d))
        c->setChecked(false);
    d.ckbTitle->setChecked(true);
    d.ckbFax->setChecked(true);
    const ExportColumns o = d.options();
    EXPECT_TRUE(o.exportTitle);
    EXPECT_TRUE(o.exportFax);
    EXPECT_FALSE(o.exportUrl || o.exportEmail || o.exportDescription || o.exportKeywords ||
                 o.exportPhone);
}

TEST_F(ExportDialogTest, CommandWithoutAFormatOrACountAsksNothingAndWritesNothing) {
    addNumbered(3);
    const std::vector<std::pair<const char*, std::function<void(ExportDialog&)>>> cases = {
        {"no format",
         [](ExportDialog& d) {
             d.rdbCSV->setAutoExclusive(false);
             d.rdbCSV->setChecked(false);
         }},
        {"count not a number",
         [](ExportDialog& d) {
             d.rdbCSV->click();
             d.edtSplit->setText("ten");
         }},
    };
    for (const auto& [name, fill] : cases) {
        EXPECT_FALSE(run(fill)) << name;
        EXPECT_EQ(chooserCalls, 0) << name;
        EXPECT_TRUE(filesIn(box.path("out")).empty()) << name;
        EXPECT_TRUE(prompt.boxes().empty()) << name;
    }
}

TEST_F(ExportDialogTest, CancelOrNoFileNameWritesNothing) {
    addNumbered(3);
    test::whenDialogShown<ExportDialog>([](ExportDialog& d) {
        d.rdbCSV->click();
        d.btnCancel->click();
    });
    EXPECT_FALSE(runExportCommand(*data, *lang, progress, box.path("out/"), nullptr, answer("x")));
    EXPECT_EQ(chooserCalls, 0);

    EXPECT_FALSE(run([](ExportDialog& d) { d.rdbCSV->click(); }, std::nullopt));
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_TRUE(filesIn(box.path("out")).empty());
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(ExportDialogTest, CsvWithACountSplitsAndTellsItIsDone) {
    addNumbered(3);
    ASSERT_TRUE(run([](ExportDialog& d) {
        d.rdbCSV->click();
        d.edtSplit->setText("2");
        d.ckbTitle->setChecked(false);
    }));
    EXPECT_EQ(chosenFolder, box.path("out/"));
    EXPECT_THAT(filesIn(box.path("out")),
                ::testing::ElementsAre("export.csv", "export_0000002.csv"));
    EXPECT_EQ(linesOf(box.path("out/export_0000002.csv")),
              std::vector<std::string>{"\"http://site/3\";\"e3@x.com\";\"\";\"\";\"\";\"\";\"\""});
    ASSERT_EQ(prompt.boxes().size(), 1u);
    EXPECT_EQ(prompt.boxes()[0].kind, "information");
    EXPECT_EQ(prompt.boxes()[0].caption, "Export");
    EXPECT_EQ(prompt.boxes()[0].text, "Export finished.");
}

TEST_F(ExportDialogTest, TextAndXmlGetTheirExtension) {
    addNumbered(2);
    ASSERT_TRUE(run(
        [](ExportDialog& d) {
            d.rdbTXT->click();
            d.cmbSeparator->setEditText(";");
            for (QCheckBox* c : columnBoxes(d))
                c->setChecked(false);
            d.ckbEmail->setChecked(true);
        },
        "mails"));
    EXPECT_EQ(linesOf(box.path("out/mails.txt")),
              (std::vector<std::string>{"\"e1@x.com\";\"\"", "\"e2@x.com\";\"\""}))
        << "the separator text, the ticked column only; the last empty value has no separator to "
           "go with";

    ASSERT_TRUE(run([](ExportDialog& d) { d.rdbXML->click(); }, "all"));
    EXPECT_TRUE(fileExists(box.path("out/all.xml")));
}

TEST_F(ExportDialogTest, JsonLinesWithChosenColumnsAndACountSplitsIntoJsonlFiles) {
    addNumbered(2);
    add({"http://site/3", "e3@x.com", "T\xc3\xadtulo \"3\"\r\nnext", "", "", "", "11\t22"});
    ASSERT_TRUE(run([](ExportDialog& d) {
        d.rdbJSONL->click();
        d.ckbNoSplit->click();
        d.edtSplit->setText("2");
        for (QCheckBox* c : columnBoxes(d))
            c->setChecked(false);
        d.ckbURL->setChecked(true);
        d.ckbTitle->setChecked(true);
        d.ckbFax->setChecked(true);
    }));
    EXPECT_THAT(filesIn(box.path("out")),
                ::testing::ElementsAre("export.jsonl", "export_0000002.jsonl"));
    EXPECT_EQ(
        jsonLinesOf(box.path("out/export.jsonl")),
        (std::vector<std::string>{"{\"url\":\"http://site/1\",\"title\":\"\",\"fax\":\"\"}",
                                  "{\"url\":\"http://site/2\",\"title\":\"\",\"fax\":\"\"}"}));
    const std::vector<std::string> second = jsonLinesOf(box.path("out/export_0000002.jsonl"));
    ASSERT_EQ(second.size(), 1u);
    const QJsonObject o = test::parsedObject(second[0]);
    EXPECT_EQ(o.keys(), (QStringList{"fax", "title", "url"})) << "the chosen columns only";
    EXPECT_EQ(test::utf8Of(o, "title"), "T\xc3\xadtulo \"3\"\r\nnext");
    EXPECT_EQ(test::utf8Of(o, "fax"), "11\t22");
    EXPECT_EQ(informations(), std::vector<std::string>{"Export finished."});
}

// Regression: "out.csv" was written as "out.csv.csv".
TEST_F(ExportDialogTest, TheExtensionIsAddedOnlyToANameWithoutOne) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/d/out", ".csv", "/d/out.csv"},           {"/d/out.csv", ".csv", "/d/out.csv"},
        {"/d/report.dat", ".csv", "/d/report.dat"}, {"/d/export.2024", ".txt", "/d/export.2024"},
        {"/d.v2/out", ".xml", "/d.v2/out.xml"},     {"/d/.hidden", ".txt", "/d/.hidden.txt"},
        {"/d/out.", ".csv", "/d/out..csv"},
    };
    for (const auto& [name, extension, expected] : cases)
        EXPECT_EQ(withExtension(name, extension), expected) << name;

    addNumbered(2);
    ASSERT_TRUE(run([](ExportDialog& d) { d.rdbCSV->click(); }, "named.csv"));
    EXPECT_THAT(filesIn(box.path("out")), ::testing::ElementsAre("named.csv"));
    ASSERT_TRUE(run([](ExportDialog& d) { d.rdbJSONL->click(); }, "named.jsonl"));
    ASSERT_TRUE(run([](ExportDialog& d) { d.rdbJSONL->click(); }, "plain"));
    EXPECT_THAT(filesIn(box.path("out")),
                ::testing::ElementsAre("named.csv", "named.jsonl", "plain.jsonl"));
}

// Regression: a writer that failed was followed by "Export finished.".
TEST_F(ExportDialogTest, AFailedWriterShowsTheReasonAndNoFinishedMessage) {
    addNumbered(2);
    const std::vector<std::pair<std::string, std::function<void(ExportDialog&)>>> formats = {
        {".csv", [](ExportDialog& d) { d.rdbCSV->click(); }},
        {".jsonl", [](ExportDialog& d) { d.rdbJSONL->click(); }},
    };
    for (const auto& [extension, choose] : formats) {
        prompt.clear();
        ASSERT_TRUE(run(choose, "missing/x")) << extension;
        EXPECT_TRUE(informations().empty()) << extension;
        const std::vector<std::string> errors = prompt.texts("error");
        ASSERT_EQ(errors.size(), 1u) << extension;
        EXPECT_THAT(errors[0], ::testing::StartsWith("The export failed: The file " +
                                                     box.path("out/missing/x" + extension) +
                                                     " could not be written"));
        EXPECT_THAT(errors[0], ::testing::HasSubstr("No such file or directory"));
    }
}

// Regression: an existing export was overwritten without a word.
TEST_F(ExportDialogTest, AnExistingFileIsReplacedOnlyAfterAQuestion) {
    addNumbered(3);
    std::filesystem::create_directories(box.path("out"));
    box.write("out/export_0000002.csv", "kept\r\n");
    auto csvByTwo = [](ExportDialog& d) {
        d.rdbCSV->click();
        d.edtSplit->setText("2");
    };
    prompt.answer = false;
    EXPECT_FALSE(run(csvByTwo));
    const std::vector<std::string> questions = prompt.texts("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "These files exist already. Replace them?\n" + box.path("out/export_0000002.csv"))
        << "the split file that would be written is named too";
    EXPECT_EQ(box.read("out/export_0000002.csv"), "kept\r\n");
    EXPECT_FALSE(fileExists(box.path("out/export.csv"))) << "nothing is written after No";
    EXPECT_TRUE(informations().empty());

    prompt.clear();
    prompt.answer = true;
    ASSERT_TRUE(run(csvByTwo));
    EXPECT_EQ(prompt.texts("question").size(), 1u);
    EXPECT_EQ(linesOf(box.path("out/export_0000002.csv")).size(), 1u);
    EXPECT_EQ(informations(), std::vector<std::string>{"Export finished."});

    // A name that is free asks nothing.
    prompt.clear();
    ASSERT_TRUE(run([](ExportDialog& d) { d.rdbXML->click(); }, "fresh"));
    EXPECT_TRUE(prompt.texts("question").empty());

    // JSON Lines asks about the files it would write, with its extension.
    box.write("out/export_0000002.jsonl", "kept\n");
    auto jsonlByTwo = [](ExportDialog& d) {
        d.rdbJSONL->click();
        d.ckbNoSplit->click();
        d.edtSplit->setText("2");
    };
    prompt.clear();
    prompt.answer = false;
    EXPECT_FALSE(run(jsonlByTwo));
    EXPECT_EQ(prompt.texts("question"),
              std::vector<std::string>{"These files exist already. Replace them?\n" +
                                       box.path("out/export_0000002.jsonl")});
    EXPECT_EQ(box.read("out/export_0000002.jsonl"), "kept\n");
    EXPECT_FALSE(fileExists(box.path("out/export.jsonl")));
    prompt.clear();
    prompt.answer = true;
    ASSERT_TRUE(run(jsonlByTwo));
    EXPECT_EQ(jsonLinesOf(box.path("out/export_0000002.jsonl")).size(), 1u);
    EXPECT_EQ(informations(), std::vector<std::string>{"Export finished."});
}

TEST_F(ExportDialogTest, CsvProtectsAgainstFormulasUnlessSwitchedOff) {
    {
        // Gone before the exports below, whose watcher must find their own dialog.
        ExportDialog d(*lang);
        d.show();
        EXPECT_TRUE(d.ckbFormulas->isChecked()) << "on by default";
        EXPECT_TRUE(d.options().neutraliseFormulas);
        d.rdbTXT->click();
        EXPECT_FALSE(d.ckbFormulas->isEnabled()) << "a CSV option";
        d.rdbXML->click();
        EXPECT_FALSE(d.ckbFormulas->isEnabled());
        d.rdbJSONL->click();
        EXPECT_FALSE(d.ckbFormulas->isEnabled()) << "JSON values are data, not formulas";
        EXPECT_FALSE(d.cmbSeparator->isEnabled());
        d.rdbCSV->click();
        EXPECT_TRUE(d.ckbFormulas->isEnabled());
        d.ckbFormulas->setChecked(false);
        EXPECT_FALSE(d.options().neutraliseFormulas);
    }

    add({"http://a/", "a@x.com", "=HYPERLINK(\"http://evil.test\")", "+1", "-2", "@SUM(A1)", ""});
    ASSERT_TRUE(run([](ExportDialog& dialog) { dialog.rdbCSV->click(); }, "safe"));
    EXPECT_EQ(
        linesOf(box.path("out/safe.csv")),
        std::vector<std::string>{"\"http://a/\";\"a@x.com\";\"'=HYPERLINK(http://evil.test)\";"
                                 "\"'+1\";\"'-2\";\"'@SUM(A1)\";\"\""});
    ASSERT_TRUE(run(
        [](ExportDialog& dialog) {
            dialog.rdbCSV->click();
            dialog.ckbFormulas->setChecked(false);
        },
        "raw"));
    EXPECT_EQ(linesOf(box.path("out/raw.csv")),
              std::vector<std::string>{"\"http://a/\";\"a@x.com\";\"=HYPERLINK(http://evil.test)\";"
                                       "\"+1\";\"-2\";\"@SUM(A1)\";\"\""});
}

} // namespace
} // namespace varnel
