#include "support/ExportFixture.h"

#include "base/Error.h"
#include "core/harvest/BrowseGrid.h"
#include "core/harvest/ExportColumns.h"

#include <gmock/gmock.h>

namespace varnel {
namespace {

using test::ExportFixture;
using test::Row;

// Records what the loaders asked of the grid.
struct RecordingGrid : BrowseGrid {
    Table* table = nullptr;
    std::vector<int> hidden;
    std::vector<std::pair<std::string, int>> columns = std::vector<std::pair<std::string, int>>(7);
    int suspended = 0;
    int resumed = 0;
    bool suspendedNow = false;
    int rowsSeenOnResume = -1;

    void bindTable(Table& t) override { table = &t; }
    void setFieldVisible(int field, bool visible) override {
        if (!visible)
            hidden.push_back(field);
    }
    void setColumn(int column, const std::string& title, int width) override {
        columns.at(size_t(column)) = {title, width};
    }
    void suspendUpdates() override {
        EXPECT_FALSE(suspendedNow) << "suspended twice";
        suspendedNow = true;
        ++suspended;
    }
    void resumeUpdates() override {
        EXPECT_TRUE(suspendedNow) << "resumed without a suspend";
        suspendedNow = false;
        ++resumed;
        rowsSeenOnResume = table && table->active() ? table->recordCount() : -1;
    }
};

struct LoadersTest : ExportFixture {
    std::string in(const std::string& name) { return box.path(name); }
    std::string checkpoint() { return box.path("tmpFile.xml"); }
    // n lines of a research data file: url, e-mail and five more values.
    void writeDataFile(const std::string& name, int n, int from = 1) {
        std::string bytes;
        for (int i = from; i < from + n; ++i)
            bytes += "\"http://s/" + std::to_string(i) + "\";\"m" + std::to_string(i) +
                     "@s.com\";\"\";\"\";\"\";\"\";\"\"\r\n";
        box.write(name, bytes);
    }
    int rowsOfPacket(const std::string& path) {
        Table t;
        t.setFileName(path);
        t.open();
        return t.recordCount();
    }
};

TEST_F(LoadersTest, AResearchDataFileLoadsBackColumnForColumn) {
    const std::vector<Row> rows = {
        {"http://a.com/", "a@a.com", "Caf\xc3\xa9", "desc", "k1, k2", "11 5555 11 6666", "11 7777"},
        {"http://b.com/x", "", "", "", "", "", ""},
        {"http://c.com/", "c@c.com", "C", "", "kw", "", "1"},
    };
    std::string bytes;
    for (const Row& r : rows)
        bytes += "\"" + r.url + "\";\"" + r.email + "\";\"" + r.title + "\";\"" + r.description +
                 "\";\"" + r.keywords + "\";\"" + r.phone + "\";\"" + r.fax + "\"\r\n";
    box.write("data.csv", bytes);

    data->loadCsvFiles(nullptr, {in("data.csv")}, progress);
    ASSERT_EQ(table().recordCount(), 3);
    EXPECT_EQ(rowAt(0), rows[0]);
    EXPECT_EQ(rowAt(1), rows[1]);
    EXPECT_EQ(rowAt(2), rows[2]);
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(progress.hasStopCallback());
}

TEST_F(LoadersTest, LinesSplitOnEverySeparatorIntoTheFieldsByPosition) {
    struct Case {
        const char* name;
        std::string line;
        const char* separator; // nullptr: the CSV loader
        Row row;
    };
    const std::vector<Case> cases = {
        // A semicolon inside a value written by another program makes two values.
        {"csv semicolon", "\"u\";\"a;b\";\"t\"\r\n", nullptr, {"u", "a", "b", "t", "", "", ""}},
        {"text semicolon", "\"u\";\"a;b\";\"t\"\r\n", ";", {"u", "a", "b", "t", "", "", ""}},
        // Empty quoted values were removed on export: later values move left.
        {"text without empties",
         "\"x@a.com\";\"55 1\"\r\n",
         ";",
         {"x@a.com", "55 1", "", "", "", "", ""}},
        {"text TAB", "u\t\tt\r\n", "TAB", {"u", "", "t", "", "", "", ""}},
        // A file from a Windows-1252 system is read as such.
        {"csv latin-1", "\"Caf\xe9\"\r\n", nullptr, {"Caf\xc3\xa9", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        box.write("one.txt", c.line);
        if (c.separator)
            data->loadTextFiles(nullptr, {in("one.txt")}, c.separator, progress);
        else
            data->loadCsvFiles(nullptr, {in("one.txt")}, progress);
        ASSERT_EQ(table().recordCount(), 1) << c.name;
        EXPECT_EQ(rowAt(0), c.row) << c.name;
    }
}

// Regression: a data file written while values kept their line breaks held
// one row over several lines, which loaded as several garbage records (url
// "Widgets", e-mail "We sell").
TEST_F(LoadersTest, AnOldFileWithLineBreaksInsideValuesLoadsWithoutShiftingFields) {
    const std::string old =
        "\"http://a/\";\"a@a.com\";\"\nWidgets\nWe sell\";\"d1\nd2\";\"k\";\"\";\"\"\r\n"
        "\"http://b/\";\"b@b.com\";\"B\";\"\";\"\";\"\";\"\"\r\n"
        "\"http://c/\";\"\";\"C\r\nsecond\";\"\";\"\";\"\";\"\"\r\n";
    const std::vector<Row> rows = {
        {"http://a/", "a@a.com", " Widgets We sell", "d1 d2", "k", "", ""},
        {"http://b/", "b@b.com", "B", "", "", "", ""},
        {"http://c/", "", "C second", "", "", "", ""},
    };
    for (const char* separator : {"", ";"}) {
        box.write("old.csv", old);
        if (*separator)
            data->loadTextFiles(nullptr, {in("old.csv")}, separator, progress);
        else
            data->loadCsvFiles(nullptr, {in("old.csv")}, progress);
        ASSERT_EQ(table().recordCount(), 3) << separator;
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(rowAt(r), rows[size_t(r)]) << separator << " row " << r;
    }
}

TEST_F(LoadersTest, AStrayQuoteDoesNotSwallowTheLinesAfterIt) {
    // A file from elsewhere with one unbalanced quote: its line stands alone
    // and the following lines load as their own records.
    std::string bytes = "\"u1\";\"a\"b\";\"t\"\r\n";
    for (int i = 2; i <= 150; ++i)
        bytes += "\"u" + std::to_string(i) + "\";\"e\"\r\n";
    bytes += "\"u151\";\"odd\r\n";
    box.write("stray.csv", bytes);
    data->loadCsvFiles(nullptr, {in("stray.csv")}, progress);
    ASSERT_EQ(table().recordCount(), 151);
    EXPECT_EQ(rowAt(0).url, "u1");
    EXPECT_EQ(rowAt(1).url, "u2");
    EXPECT_EQ(rowAt(150).url, "u151");
}

TEST_F(LoadersTest, AValueAFieldCannotTakeIsSkipped) {
    // Ten values and one more: the hidden integer fields take numbers only.
    box.write("wide.csv",
              "\"u\";\"e\";\"t\";\"d\";\"k\";\"f\";\"x\";\"abc\";\"base\";\"42\";\"extra\"\r\n"
              "\"u2\";\"\";\"\";\"\";\"\";\"\";\"\";\"7\"\r\n");
    data->loadCsvFiles(nullptr, {in("wide.csv")}, progress);
    ASSERT_EQ(table().recordCount(), 2);
    EXPECT_TRUE(table().isNull(0, "id_data_export"));
    EXPECT_EQ(table().asString(0, "url_base"), "base");
    EXPECT_EQ(table().asInt(0, "id_research"), 42);
    EXPECT_EQ(table().asString(0, "fax"), "x");
    EXPECT_EQ(table().asInt(1, "id_data_export"), 7);
}

TEST_F(LoadersTest, TheLoadIsBoundToTheCheckpointWhichGetsLaterChanges) {
    writeDataFile("d.csv", 5);
    data->loadCsvFiles(nullptr, {in("d.csv")}, progress);
    ASSERT_EQ(table().recordCount(), 5);
    EXPECT_EQ(table().fileName(), checkpoint());
    // The checkpoint was taken after the first line.
    EXPECT_EQ(rowsOfPacket(checkpoint()), 1);
    table().edit(0, TableRecord().set("title", "edited"));
    data->resetBrowseTable(nullptr);
    EXPECT_EQ(table().fileName(), "");
    EXPECT_EQ(table().recordCount(), 0);
    Table saved;
    saved.setFileName(checkpoint());
    saved.open();
    ASSERT_EQ(saved.recordCount(), 5);
    EXPECT_EQ(saved.asString(0, "title"), "edited");
    EXPECT_EQ(saved.asString(4, "url"), "http://s/5");
}

// Regression: Stop only skipped to the next file, so a load of many files
// could not be stopped.
TEST_F(LoadersTest, StopEndsTheLoadWithinAFile) {
    writeDataFile("a.csv", 300);
    writeDataFile("b.csv", 300, 1001);
    writeDataFile("c.txt", 300, 2001);
    bool pressed = false;
    // The partial text of line 100; Stop is noticed before line 101.
    progress.onPartialText = [&](const std::string& text) {
        if (!pressed && endsWith(text, "100)")) {
            pressed = true;
            progress.stop();
        }
    };
    data->loadCsvFiles(nullptr, {in("a.csv"), in("b.csv")}, progress);
    ASSERT_EQ(table().recordCount(), 100);
    EXPECT_EQ(rowAt(99).url, "http://s/100");
    EXPECT_FALSE(store.stopRequested());
    EXPECT_FALSE(progress.visible);

    pressed = false;
    data->loadTextFiles(nullptr, {in("c.txt"), in("a.csv")}, ";", progress);
    ASSERT_EQ(table().recordCount(), 100);
    EXPECT_EQ(rowAt(99).url, "http://s/2100");

    // A stop that comes after a load has ended is not the next load's.
    progress.onPartialText = {};
    store.requestStop();
    data->loadCsvFiles(nullptr, {in("a.csv")}, progress);
    EXPECT_EQ(table().recordCount(), 300);
}

TEST_F(LoadersTest, ExportedPacketLoadsBackExactly) {
    add({"http://a/", "a@a.com", "T\xc3\xadtulo <&> \"q\"; r", "d  e", "k", "1", "2"});
    add({"http://b/", "", "", "", "", "", ""});
    table().edit(1, TableRecord().set("id_research", 9).set("url_base", "http://b/"));
    const Row a = rowAt(0), b = rowAt(1);
    ASSERT_TRUE(data->exportPacket(table(), box.path("p.xml"), ExportColumns(), progress));

    data->loadPacketFiles(nullptr, {"  " + box.path("p.xml") + " "}, progress);
    ASSERT_EQ(table().recordCount(), 2);
    EXPECT_EQ(rowAt(0), a);
    EXPECT_EQ(rowAt(1), b);
    EXPECT_EQ(table().asInt(1, "id_research"), 9);
    EXPECT_EQ(table().asString(1, "url_base"), "http://b/");
    EXPECT_EQ(table().fileName(), box.path("p.xml"));

    // Several packets: their rows one after the other, in a table bound to no file.
    data->loadPacketFiles(nullptr, {box.path("p.xml"), box.path("p.xml")}, progress);
    ASSERT_EQ(table().recordCount(), 4);
    EXPECT_EQ(rowAt(2), a);
    EXPECT_EQ(table().asInt(3, "id_research"), 9);
    EXPECT_EQ(table().fileName(), "");
}

TEST_F(LoadersTest, AnEditOfALoadedPacketIsWrittenIntoItWhenOtherFilesAreLoaded) {
    addNumbered(3);
    ASSERT_TRUE(data->exportPacket(table(), box.path("p.xml"), ExportColumns(), progress));
    data->loadPacketFiles(nullptr, {box.path("p.xml")}, progress);
    table().edit(1, TableRecord().set("email", "changed@x.com"));
    writeDataFile("other.csv", 2);
    data->loadCsvFiles(nullptr, {in("other.csv")}, progress);
    EXPECT_EQ(table().recordCount(), 2);

    Table packet;
    packet.setFileName(box.path("p.xml"));
    packet.open();
    ASSERT_EQ(packet.recordCount(), 3);
    EXPECT_EQ(packet.asString(1, "email"), "changed@x.com");
    EXPECT_EQ(packet.asString(2, "email"), "e3@x.com");
}

TEST_F(LoadersTest, TheGridIsSetUpAndResumedEvenWhenAFileIsMissing) {
    RecordingGrid grid;
    writeDataFile("d.csv", 2);
    EXPECT_THROW(data->loadCsvFiles(&grid, {in("d.csv"), in("missing.csv")}, progress), Error);
    EXPECT_EQ(grid.table, &table());
    EXPECT_THAT(grid.hidden, ::testing::ElementsAre(7, 8, 9));
    using C = std::pair<std::string, int>;
    EXPECT_THAT(grid.columns,
                ::testing::ElementsAre(C{"URL", 200}, C{"E-mail", 200}, C{"Title", 200},
                                       C{"Meta description", 200}, C{"Meta keywords", 200},
                                       C{"Phone", 200}, C{"Fax", 200}));
    EXPECT_FALSE(grid.suspendedNow);
    EXPECT_EQ(grid.suspended, grid.resumed);
    EXPECT_EQ(grid.rowsSeenOnResume, 2);
    EXPECT_FALSE(progress.visible);

    EXPECT_THROW(data->loadPacketFiles(&grid, {in("d.csv")}, progress), Error);
    EXPECT_FALSE(grid.suspendedNow);
    EXPECT_FALSE(progress.visible);
}

// A JSON Lines file damaged in every way a line can be: the good lines load,
// the others are named by their line number, nothing else is lost.
TEST_F(LoadersTest, JsonLinesLoadTheGoodLinesAndNameTheDamagedOnes) {
    struct Line {
        std::string text;
        bool loads;
    };
    const std::vector<Line> lines = {
        // A byte-order mark before the first line is not part of it.
        {"\xEF\xBB\xBF{\"url\":\"http://a/\",\"email\":\"a@a.com\",\"title\":\"Caf\\u00e9 "
         "\\\"x\\\"\\n2\"}",
         true},
        {"{\"url\":\"http://cut/\",\"email\":", false},
        {"", true}, // blank: skipped, not named
        {"not json at all", false},
        {"[\"http://array/\"]", false},
        // Numbers and true are taken as text; unknown members, null, arrays and objects are not.
        {"{\"url\":\"http://d/\",\"phone\":5511999,\"extra\":{\"x\":[1,2]},\"fax\":null,"
         "\"keywords\":true}\r",
         true},
        {"{\"url\":\"http://trailing/\"} and more", false},
        {"{\"url\":\"http://f/\",\"title\":\"bad \xff byte\",\"description\":\"\\ud800 lone\"}",
         true},
        {std::string(100000, '['), false},
        {"{\"url\":\"http://g/\",\"url\":\"http://h/\"}", true},
        {"  { \"email\" : \"i@i.com\" , \"title\" : \"\\u0001ctl\\t\" }  ", true},
        // A raw control character inside a string is taken as it is.
        {std::string("{\"url\":\"a\0b\"}", 13), true},
        {"{\"url\":\"http://unclosed/}", false},
        {"{\"url\":\"http://last/\"}", true}, // no LF after the last line
    };
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i)
        bytes += lines[i].text + (i + 1 < lines.size() ? "\n" : "");
    box.write("damaged.jsonl", bytes);

    data->loadJsonLinesFiles(nullptr, {in("damaged.jsonl")}, progress);
    const std::vector<Row> rows = {
        {"http://a/", "a@a.com", "Caf\xc3\xa9 \"x\"\n2", "", "", "", ""},
        {"http://d/", "", "", "", "true", "5511999", ""},
        {"http://f/", "", "bad \xEF\xBF\xBD byte", "\xEF\xBF\xBD lone", "", "", ""},
        {"http://h/", "", "", "", "", "", ""},
        {"", "i@i.com", "\001ctl\t", "", "", "", ""},
        {std::string("a\0b", 3), "", "", "", "", "", ""},
        {"http://last/", "", "", "", "", "", ""},
    };
    ASSERT_EQ(table().recordCount(), int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rowAt(int(r)), rows[r]) << "row " << r;
    EXPECT_EQ(data->loadWarning(), in("damaged.jsonl") + ": line 2, 4, 5, 7, 9, 13");
    EXPECT_FALSE(progress.visible);

    // Many damaged lines in two files: ten numbers each, then how many more;
    // the good files and lines around them load.
    std::string many;
    for (int i = 1; i <= 13; ++i)
        many += "{\"url\":" + std::to_string(i) + "}\n{broken\n";
    box.write("many.jsonl", many);
    box.write("good.jsonl", "{\"url\":\"http://good/\"}\n");
    data->loadJsonLinesFiles(nullptr, {in("many.jsonl"), in("good.jsonl"), in("damaged.jsonl")},
                             progress);
    EXPECT_EQ(table().recordCount(), 13 + 1 + int(rows.size()));
    EXPECT_EQ(rowAt(12).url, "13");
    EXPECT_EQ(data->loadWarning(), in("many.jsonl") +
                                       ": line 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 (+3)\n" +
                                       in("damaged.jsonl") + ": line 2, 4, 5, 7, 9, 13");

    // The next load that is clean says nothing.
    data->loadJsonLinesFiles(nullptr, {in("good.jsonl")}, progress);
    EXPECT_EQ(data->loadWarning(), "");
    EXPECT_EQ(table().recordCount(), 1);
}

TEST_F(LoadersTest, ASortedTableLoadsInItsOrder) {
    table().setIndexName("url_desc");
    writeDataFile("d.csv", 3);
    data->loadCsvFiles(nullptr, {in("d.csv")}, progress);
    EXPECT_EQ(table().indexName(), "url_desc");
    EXPECT_EQ(rowAt(0).url, "http://s/3");
    EXPECT_EQ(rowAt(2).url, "http://s/1");
}

} // namespace
} // namespace varnel
