#include "support/ExportFixture.h"
#include "support/JsonValueCases.h"

#include "base/Charset.h"
#include "base/Error.h"
#include "base/Texts.h"
#include "core/harvest/ExportColumns.h"
#include "support/TmpfsMount.h"

#include <QJsonArray>
#include <gmock/gmock.h>

#include <cstring>

namespace varnel {
namespace {

using test::ExportFixture;
using test::Row;

ExportColumns allColumns() {
    ExportColumns o;
    o.setExportUrl(true);
    o.setExportEmail(true);
    o.setExportTitle(true);
    o.setExportDescription(true);
    o.setExportKeywords(true);
    o.setExportPhone(true);
    o.setExportFax(true);
    return o;
}

std::string csvOf(int i) {
    return "\"http://site/" + std::to_string(i) + "\";\"e" + std::to_string(i) +
           "@x.com\";\"\";\"\";\"\";\"\";\"\"";
}

std::string jsonOf(int i) {
    return "{\"url\":\"http://site/" + std::to_string(i) + "\",\"email\":\"e" + std::to_string(i) +
           "@x.com\",\"title\":\"\",\"description\":\"\",\"keywords\":\"\",\"phone\":\"\","
           "\"fax\":\"\"}";
}

// A writer that splits its output, with the line it writes for numbered row i
// and the reader of its files.
struct SplitFormat {
    std::string extension;
    std::function<bool(const std::string& file, int recordsPerFile)> write;
    std::function<std::string(int)> lineOf;
    std::function<std::vector<std::string>(const std::string& path)> lines;
};

struct ExportFilesTest : ExportFixture {
    std::string out() { return box.path("out/"); }
    void SetUp() override {
        ExportFixture::SetUp();
        std::filesystem::create_directory(out());
    }
    void emptyOut() {
        std::filesystem::remove_all(out());
        std::filesystem::create_directory(out());
    }
    std::vector<SplitFormat> splitFormats() {
        return {{".csv",
                 [this](const std::string& f, int n) {
                     return data->exportCsv(table(), f, n, allColumns(), progress);
                 },
                 csvOf, linesOf},
                {".jsonl",
                 [this](const std::string& f, int n) {
                     return data->exportJsonLines(table(), f, n, allColumns(), progress);
                 },
                 jsonOf, jsonLinesOf}};
    }
    // The file holds exactly the numbered records first..last, in order.
    void expectRange(const SplitFormat& f, const std::string& file, int first, int last) {
        const auto lines = f.lines(out() + file);
        ASSERT_EQ(int(lines.size()), last - first + 1) << file;
        EXPECT_EQ(lines.front(), f.lineOf(first)) << file;
        EXPECT_EQ(lines.back(), f.lineOf(last)) << file;
    }
    void expectRange(const std::string& file, int first, int last) {
        expectRange(splitFormats()[0], file, first, last);
    }
};

TEST_F(ExportFilesTest, TwelveHundredRecordsByFiveHundredMakeThreeNamedFiles) {
    addNumbered(1200);
    for (const SplitFormat& f : splitFormats()) {
        emptyOut();
        const std::string& x = f.extension;
        ASSERT_TRUE(f.write(out() + "clients" + x, 500)) << x;
        EXPECT_THAT(filesIn(out()), ::testing::ElementsAre("clients" + x, "clients_0000500" + x,
                                                           "clients_0001000" + x));
        expectRange(f, "clients" + x, 1, 500);
        expectRange(f, "clients_0000500" + x, 501, 1000);
        expectRange(f, "clients_0001000" + x, 1001, 1200);
        EXPECT_FALSE(progress.visible) << x;
        EXPECT_FALSE(progress.hasStopCallback()) << x;
    }
}

TEST_F(ExportFilesTest, ACountOfZeroOrAboveTheRecordsMakesOneFile) {
    addNumbered(30);
    for (int count : {0, 30, 31, 5000, -4}) {
        std::filesystem::remove_all(out());
        std::filesystem::create_directory(out());
        ASSERT_TRUE(data->exportCsv(table(), out() + "one.csv", count, allColumns(), progress));
        EXPECT_THAT(filesIn(out()), ::testing::ElementsAre("one.csv")) << count;
        expectRange("one.csv", 1, 30);
    }
}

TEST_F(ExportFilesTest, AnEmptyTableWritesNoFile) {
    ExportColumns o = allColumns();
    EXPECT_TRUE(data->exportCsv(table(), out() + "none.csv", 0, o, progress));
    EXPECT_TRUE(data->exportText(table(), out() + "none.txt", 10, o, "TAB", progress));
    EXPECT_TRUE(data->exportJsonLines(table(), out() + "none.jsonl", 0, o, progress));
    EXPECT_TRUE(filesIn(out()).empty());
}

TEST_F(ExportFilesTest, StopEndsTheCurrentFileAndTheExportGoesOn) {
    addNumbered(1200);
    // Each record is one step of the total bar: Stop arrives as record 101 starts.
    progress.onTotalStep = [&](int step) {
        if (step == 101)
            progress.stop();
    };
    for (const SplitFormat& f : splitFormats()) {
        emptyOut();
        const std::string& x = f.extension;
        ASSERT_TRUE(f.write(out() + "s" + x, 500)) << x;
        EXPECT_THAT(filesIn(out()), ::testing::ElementsAre("s" + x, "s_0000100" + x,
                                                           "s_0000600" + x, "s_0001100" + x));
        expectRange(f, "s" + x, 1, 100);
        expectRange(f, "s_0000100" + x, 101, 600);
        expectRange(f, "s_0000600" + x, 601, 1100);
        expectRange(f, "s_0001100" + x, 1101, 1200);
        EXPECT_FALSE(store.stopRequested()) << x;
    }
}

TEST_F(ExportFilesTest, TextWithTabAndOnlyTheEmailWritesTheEmailsAlone) {
    add({"http://a/", "a@a.com", "A", "", "", "", ""});
    add({"http://b/", "", "B", "d", "k", "1", "2"});
    add({"http://c/", " c@c.com ", "", "", "", "", ""});
    ExportColumns o;
    o.setExportEmail(true);
    ASSERT_TRUE(data->exportText(table(), out() + "mails.txt", 0, o, "TAB", progress));
    EXPECT_THAT(linesOf(out() + "mails.txt"), ::testing::ElementsAre("a@a.com", "c@c.com"));
}

TEST_F(ExportFilesTest, TextWithSemicolonAndEmailAndFax) {
    add({"http://a/", "a@a.com", "A", "", "", "1", "55 1234"});
    add({"http://b/", "b@b.com", "B", "", "", "", ""});
    ExportColumns o;
    o.setExportEmail(true);
    o.setExportFax(true);
    ASSERT_TRUE(data->exportText(table(), out() + "mf.txt", 0, o, ";", progress));
    EXPECT_THAT(linesOf(out() + "mf.txt"),
                ::testing::ElementsAre("\"a@a.com\";\"55 1234\"", "\"b@b.com\";\"\""));
}

TEST_F(ExportFilesTest, WritersFollowTheTableOrderAndFilter) {
    add({"http://b/", "b@b.com", "", "", "", "", ""});
    add({"http://c/", "", "", "", "", "", ""});
    add({"http://a/", "a@a.com", "", "", "", "", ""});
    table().setIndexName("url_desc");
    table().setFilter(TableFilter().where("email", TableFilter::Op::NotEqual, std::string()));
    ExportColumns o;
    o.setExportUrl(true);
    ASSERT_TRUE(data->exportText(table(), out() + "o.txt", 0, o, "TAB", progress));
    EXPECT_THAT(linesOf(out() + "o.txt"), ::testing::ElementsAre("http://b/", "http://a/"));
}

// Regression: a row that could not be read was left out of the file and the
// export still said only that it had finished. The rows are still left out,
// and the end says how many and why.
TEST_F(ExportFilesTest, RowsThatCannotBeReadAreLeftOutAndCounted) {
    Table damaged;
    std::vector<FieldDef> fields;
    for (const char* name :
         {"url", "email", "title", "meta_tag_description", "meta_tag_keywords", "fone"})
        fields.push_back({name, FieldType::String, 100});
    damaged.setFields(fields);
    // Every second row cannot give its fax.
    damaged.addCalcField("fax", 10, "", [](const Table&, int row) -> std::string {
        if (row % 2 == 1)
            throw Error("row " + std::to_string(row) + " is damaged");
        return "";
    });
    damaged.createDataSet();
    for (int i = 1; i <= 4; ++i)
        damaged.append(TableRecord()
                           .set("url", "http://site/" + std::to_string(i))
                           .set("email", "e" + std::to_string(i) + "@x.com"));

    ASSERT_TRUE(data->exportCsv(damaged, out() + "d.csv", 0, allColumns(), progress));
    EXPECT_EQ(linesOf(out() + "d.csv"), (std::vector<std::string>{csvOf(1), csvOf(3)}));
    EXPECT_EQ(data->exportWarning(),
              lang->getText(texts::dataExport::kRowsLeftOut) + "2 (row 1 is damaged)");
    EXPECT_TRUE(data->exportError().empty());

    // An export that reads every row has nothing to add.
    addNumbered(2);
    ASSERT_TRUE(data->exportCsv(table(), out() + "ok.csv", 0, allColumns(), progress));
    EXPECT_TRUE(data->exportWarning().empty());
}

TEST_F(ExportFilesTest, AFileThatCannotBeCreatedFailsTheWriter) {
    addNumbered(3);
    const std::string missing = box.path("no-such-folder/");
    EXPECT_FALSE(data->exportCsv(table(), missing + "x.csv", 0, allColumns(), progress));
    EXPECT_FALSE(data->exportText(table(), missing + "x.txt", 0, allColumns(), ";", progress));
    EXPECT_FALSE(data->exportPacket(table(), missing + "x.xml", allColumns(), progress));
    EXPECT_FALSE(data->exportJsonLines(table(), missing + "x.jsonl", 0, allColumns(), progress));
    EXPECT_THAT(data->exportError(), ::testing::HasSubstr(missing + "x.jsonl"));
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Regression: an export to a full or read-only disk reported success and a
// full disk left a cut file. Each writer now fails, says which file and why,
// and leaves the file that was there untouched.
TEST_F(ExportFilesTest, AFullOrReadOnlyDiskFailsTheWriterWithTheReasonAndKeepsTheOldFile) {
    test::TmpfsMount disk(2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    // About 3 MB of rows: more than the disk holds.
    const std::string longText(300, 'w');
    for (int i = 0; i < 10000; ++i)
        add({"http://site/" + std::to_string(i), "e@x.com", longText, "", "", "", ""});
    for (const char* name : {"big.csv", "big.txt", "big.xml", "big.jsonl"})
        writeFileAtomically(disk.path(name), "the export of yesterday\r\n");
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
    };
    const std::vector<Case> writers = {
        {"big.csv",
         [&](const std::string& f) {
             return data->exportCsv(table(), f, 0, allColumns(), progress);
         }},
        {"big.txt",
         [&](const std::string& f) {
             return data->exportText(table(), f, 0, allColumns(), "TAB", progress);
         }},
        {"big.xml",
         [&](const std::string& f) {
             return data->exportPacket(table(), f, allColumns(), progress);
         }},
        {"big.jsonl",
         [&](const std::string& f) {
             return data->exportJsonLines(table(), f, 0, allColumns(), progress);
         }},
    };
    for (const Case& c : writers) {
        EXPECT_FALSE(c.write(disk.path(c.name))) << c.name;
        EXPECT_THAT(data->exportError(), ::testing::HasSubstr(disk.path(c.name))) << c.name;
        EXPECT_THAT(data->exportError(), ::testing::HasSubstr(std::strerror(ENOSPC))) << c.name;
        EXPECT_EQ(readWholeFile(disk.path(c.name)), "the export of yesterday\r\n") << c.name;
        EXPECT_FALSE(progress.visible) << c.name;
    }
    ASSERT_TRUE(disk.remount(test::TmpfsMount::Mode::ReadOnly));
    for (const Case& c : writers) {
        EXPECT_FALSE(c.write(disk.path(c.name))) << c.name;
        EXPECT_THAT(data->exportError(), ::testing::HasSubstr(std::strerror(EROFS))) << c.name;
    }
    // Nothing is left behind: only the old files.
    EXPECT_THAT(filesIn(disk.dir()),
                ::testing::ElementsAre("big.csv", "big.jsonl", "big.txt", "big.xml"));
    // A success clears the reason.
    EXPECT_TRUE(data->exportCsv(table(), out() + "ok.csv", 0, allColumns(), progress));
    EXPECT_EQ(data->exportError(), "");
}

TEST_F(ExportFilesTest, EveryWriterPutsEachValueOnOneLine) {
    // Values with line breaks reach the table from packets and edits; a
    // line break written out would split the record for every reader.
    add({"http://a/\r\nx", "a@x.com", "Title\nsecond", "d\r\ne", "k\tl", "1\r2", "f"});
    ASSERT_TRUE(data->exportCsv(table(), out() + "o.csv", 0, allColumns(), progress));
    EXPECT_EQ(linesOf(out() + "o.csv"),
              std::vector<std::string>{
                  "\"http://a/ x\";\"a@x.com\";\"Title second\";\"d e\";\"k l\";\"1 2\";\"f\""});
    ASSERT_TRUE(data->exportText(table(), out() + "o.txt", 0, allColumns(), "TAB", progress));
    EXPECT_EQ(linesOf(out() + "o.txt"),
              std::vector<std::string>{"http://a/ x\ta@x.com\tTitle second\td e\tk l\t1 2\tf"});
    ASSERT_TRUE(data->exportPacket(table(), out() + "o.xml", allColumns(), progress));
    Table back;
    back.setFileName(out() + "o.xml");
    back.open();
    EXPECT_EQ(back.asString(0, "title"), "Title second");
    EXPECT_EQ(back.asString(0, "meta_tag_keywords"), "k l");
}

// Every value of the table of hard cases in every column: the file is UTF-8,
// one object per line, each read by a JSON reader as the value was held, and
// the JSON Lines loader gives the same rows back.
TEST_F(ExportFilesTest, JsonLinesKeepEveryValueAndLoadBack) {
    const auto& cases = test::jsonValueCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string& v = cases[i].held;
        add({"http://site/" + std::to_string(i), v, v, v, v, v, v});
    }
    ASSERT_TRUE(data->exportJsonLines(table(), out() + "all.jsonl", 0, allColumns(), progress));
    EXPECT_TRUE(isValidUtf8(readWholeFile(out() + "all.jsonl")));
    const std::vector<std::string> lines = jsonLinesOf(out() + "all.jsonl");
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const QJsonObject o = test::parsedObject(lines[i]);
        EXPECT_EQ(o.size(), 7) << cases[i].name;
        EXPECT_EQ(test::utf8Of(o, "url"), "http://site/" + std::to_string(i)) << cases[i].name;
        for (const char* key : {"email", "title", "description", "keywords", "phone", "fax"})
            EXPECT_EQ(test::utf8Of(o, key), cases[i].read) << cases[i].name << " " << key;
    }

    data->loadJsonLinesFiles(nullptr, {out() + "all.jsonl"}, progress);
    EXPECT_EQ(data->loadWarning(), "");
    ASSERT_EQ(table().recordCount(), int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string& v = cases[i].read;
        EXPECT_EQ(rowAt(int(i)), (Row{"http://site/" + std::to_string(i), v, v, v, v, v, v}))
            << cases[i].name;
    }
}

// The numbers in E.164 form beside the phone and fax values, read as numbers
// of the row's site's country; an import passes them over.
TEST_F(ExportFilesTest, JsonLinesGiveTheNumbersInE164FormBesideTheirValues) {
    add({"https://www.shop.de/kontakt", "a@shop.de", "", "", "",
         "Telefon: 030 12345678 / Mobil: +49 151 23456789", "Telefax: 030 12345679"});
    add({"https://www.shop.com/", "b@shop.com", "", "", "", "Phone: call us", ""});
    ASSERT_TRUE(data->exportJsonLines(table(), out() + "n.jsonl", 0, allColumns(), progress));
    const std::vector<std::string> lines = jsonLinesOf(out() + "n.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const QJsonObject first = test::parsedObject(lines[0]);
    EXPECT_EQ(first.value("phone_e164").toArray(), QJsonArray({"+493012345678", "+4915123456789"}));
    EXPECT_EQ(first.value("fax_e164").toArray(), QJsonArray({"+493012345679"}));
    const QJsonObject second = test::parsedObject(lines[1]);
    EXPECT_FALSE(second.contains("phone_e164")); // no number in it
    EXPECT_FALSE(second.contains("fax_e164"));

    data->loadJsonLinesFiles(nullptr, {out() + "n.jsonl"}, progress);
    ASSERT_EQ(table().recordCount(), 2);
    EXPECT_EQ(rowAt(0),
              (Row{"https://www.shop.de/kontakt", "a@shop.de", "", "", "",
                   "Telefon: 030 12345678 / Mobil: +49 151 23456789", "Telefax: 030 12345679"}));
}

TEST_F(ExportFilesTest, PacketHoldsEveryRowAndFieldWhateverTheFilter) {
    add({"http://a/", "a@a.com", "T\xc3\xadtulo <&> \"q\"; r", "d\r\ne", "k", "1", "2"});
    add({"http://b/", "", "", "", "", "", ""});
    table().setFilter(TableFilter().where("email", TableFilter::Op::NotEqual, std::string()));
    ASSERT_TRUE(data->exportPacket(table(), out() + "all.xml", ExportColumns(), progress));
    Table back;
    back.setFileName(out() + "all.xml");
    back.open();
    ASSERT_EQ(back.recordCount(), 2);
    EXPECT_EQ(back.fields().size(), 10u);
    EXPECT_EQ(back.asString(0, "title"), "T\xc3\xadtulo <&> \"q\"; r");
    // One line per value, as in every export format.
    EXPECT_EQ(back.asString(0, "meta_tag_description"), "d e");
    EXPECT_EQ(back.asString(1, "url"), "http://b/");
}

} // namespace
} // namespace varnel
