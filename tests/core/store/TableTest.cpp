#include "core/store/Table.h"

#include "base/Error.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <array>

namespace varnel {
namespace {

using test::Sandbox;

std::vector<FieldDef> sampleFields() {
    return {
        {"id", FieldType::Integer, 0, true, {}},        {"kind", FieldType::SmallInt, 0, false, {}},
        {"flag", FieldType::Boolean, 0, false, {}},     {"when", FieldType::DateTime, 0, false, {}},
        {"name", FieldType::String, 16, false, "Name"}, {"notes", FieldType::Memo, 0, false, {}}};
}

class TableTest : public ::testing::Test {
protected:
    Sandbox box{false};
    std::string file = box.path("tbSample.xml");

    // A new table of the sample fields written to `file`, holding `rows`.
    void create(const std::vector<TableRecord>& rows, std::vector<IndexDef> indexes = {}) {
        Table t;
        t.setFields(sampleFields());
        t.setIndexDefs(std::move(indexes));
        t.setFileName(file);
        t.createDataSet();
        for (const auto& r : rows)
            t.append(r);
        t.close();
    }

    std::unique_ptr<Table> openFile(TableFilter filter = {}, std::string index = {}) {
        auto t = std::make_unique<Table>();
        t->setFileName(file);
        t->setFilter(std::move(filter));
        t->setIndexName(std::move(index));
        t->open();
        return t;
    }
};

TEST_F(TableTest, EveryFieldTypeSurvivesSaveAndLoad) {
    const QDateTime when(QDate(2026, 12, 15), QTime(10, 40, 0, 123));
    create({TableRecord()
                .set("id", 2147483647)
                .set("kind", -32768)
                .set("flag", true)
                .set("when", when)
                .set("name", "ação ok")
                .set("notes", "first\r\nsecond \"q\" <b> & 'x'\ttab"),
            TableRecord()
                .set("id", -5)
                .set("kind", 7)
                .set("flag", false)
                .set("when", zeroDateTime())});
    auto t = openFile();
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->asInt(0, "id"), 2147483647);
    EXPECT_EQ(t->asInt(0, "kind"), -32768);
    EXPECT_TRUE(t->asBool(0, "flag"));
    EXPECT_EQ(t->asDateTime(0, "when"), when);
    EXPECT_EQ(t->asString(0, "name"), "ação ok");
    EXPECT_EQ(t->asString(0, "notes"), "first\r\nsecond \"q\" <b> & 'x'\ttab");
    EXPECT_EQ(t->asInt(1, "id"), -5);
    EXPECT_FALSE(t->asBool(1, "flag"));
    EXPECT_EQ(t->asDateTime(1, "when"), zeroDateTime());
    // Field names are found whatever their case.
    EXPECT_EQ(t->asInt(1, "KIND"), 7);

    const std::string bytes = box.read("tbSample.xml");
    for (const char* expected :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
          "<DATAPACKET Version=\"2.0\">",
          "<FIELD attrname=\"id\" fieldtype=\"i4\" required=\"true\" />",
          "<FIELD attrname=\"kind\" fieldtype=\"i2\" />",
          "<FIELD attrname=\"flag\" fieldtype=\"boolean\" />",
          "<FIELD attrname=\"when\" fieldtype=\"dateTime\" />",
          "<FIELD attrname=\"name\" fieldtype=\"string\" WIDTH=\"16\" />",
          "<FIELD attrname=\"notes\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\" WIDTH=\"1\" />",
          "when=\"20261215T10:40:00123\"", "flag=\"TRUE\"", "notes=\"first&#13;&#10;second",
          "when=\"18991230T00:00:00000\""})
        EXPECT_NE(bytes.find(expected), std::string::npos) << expected << "\n" << bytes;
}

TEST_F(TableTest, NullIsAnAbsentAttributeAndDiffersFromEmpty) {
    create({TableRecord().set("id", 1).set("name", "").setNull("notes")});
    const std::string bytes = box.read("tbSample.xml");
    EXPECT_NE(bytes.find("<ROW id=\"1\" name=\"\" />"), std::string::npos) << bytes;

    auto t = openFile();
    EXPECT_FALSE(t->isNull(0, "name"));
    EXPECT_TRUE(t->isNull(0, "notes"));
    EXPECT_TRUE(t->isNull(0, "kind"));
    EXPECT_EQ(t->asInt(0, "kind"), 0);
    EXPECT_EQ(t->asDateTime(0, "when"), zeroDateTime());
}

TEST_F(TableTest, RowsKeepTheirStoredOrder) {
    create({TableRecord().set("id", 3), TableRecord().set("id", 1), TableRecord().set("id", 2)});
    auto t = openFile();
    t->append(TableRecord().set("id", 0));
    t->close();
    t = openFile();
    std::vector<int> ids;
    for (int i = 0; i < t->recordCount(); ++i)
        ids.push_back(t->asInt(i, "id"));
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2, 0}));
}

TEST_F(TableTest, RejectedPostsChangeNothing) {
    create({TableRecord().set("id", 1).set("name", "keep")});
    struct Case {
        const char* what;
        std::function<void(Table&)> change;
    };
    const std::array<Case, 6> cases{{
        {"append without the required field",
         [](Table& t) { t.append(TableRecord().set("name", "x")); }},
        {"edit the required field to null",
         [](Table& t) { t.edit(0, TableRecord().setNull("id")); }},
        {"small integer out of range",
         [](Table& t) { t.append(TableRecord().set("id", 2).set("kind", 40000)); }},
        {"text into a number field", [](Table& t) { t.append(TableRecord().set("id", "abc")); }},
        {"unknown field", [](Table& t) { t.append(TableRecord().set("id", 2).set("nope", 1)); }},
        {"number into a flag", [](Table& t) { t.edit(0, TableRecord().set("flag", 3)); }},
    }};
    for (const Case& c : cases) {
        auto t = openFile();
        EXPECT_THROW(c.change(*t), Error) << c.what;
        EXPECT_EQ(t->recordCount(), 1) << c.what;
        EXPECT_EQ(t->asInt(0, "id"), 1) << c.what;
        EXPECT_EQ(t->asString(0, "name"), "keep") << c.what;
        t->close();
    }
}

TEST_F(TableTest, StringsAreCutToTheirWidthInCharacters) {
    std::string accented;
    for (int i = 0; i < 20; ++i)
        accented += "ã";
    create({TableRecord().set("id", 1).set("name", "0123456789abcdefXYZ"),
            TableRecord().set("id", 2).set("name", accented)});
    auto t = openFile();
    EXPECT_EQ(t->asString(0, "name"), "0123456789abcdef");
    EXPECT_EQ(t->asString(1, "name"), accented.substr(0, 32)); // 16 two-byte characters
}

TEST_F(TableTest, FiltersSelectRows) {
    create({TableRecord().set("id", 5).set("name", "O'Neil"),
            TableRecord().set("id", 6).set("name", "plain"),
            TableRecord().set("id", 7).set("name", "x' OR 'a'='a"), TableRecord().set("id", 8),
            TableRecord().set("id", 5).set("name", "o'neil")});
    struct Case {
        TableFilter filter;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {TableFilter(), {5, 6, 7, 8, 5}},
        {TableFilter::parse("id = 5"), {5, 5}},
        {TableFilter::parse("ID = 5"), {5, 5}},
        {TableFilter::parse("id = -1"), {}},
        {TableFilter::parse("name = 'O''Neil'"), {5}},
        {TableFilter::parse("id <> 5 AND id < 8"), {6, 7}},
        {TableFilter::equals("name", std::string("O'Neil")), {5}},
        // A value is compared as a whole text, never read as filter syntax.
        {TableFilter::equals("name", std::string("x' OR 'a'='a")), {7}},
        {TableFilter::equals("name", std::string("' OR 'a'='a")), {}},
        {TableFilter::parse(TableFilter::equals("name", std::string("x' OR 'a'='a")).text()), {7}},
        // Null satisfies no term.
        {TableFilter::parse("name <> 'plain'"), {5, 7, 5}},
    };
    for (const Case& c : cases) {
        auto t = openFile(c.filter);
        std::vector<int> ids;
        for (int i = 0; i < t->recordCount(); ++i)
            ids.push_back(t->asInt(i, "id"));
        EXPECT_EQ(ids, c.ids) << c.filter.text();
    }
}

TEST_F(TableTest, BadFiltersAreErrors) {
    for (const char* text :
         {"id = ", "id 5", "name = 'abc", "= 5", "id = 5 OR id = 6", "id = 5 AND"})
        EXPECT_THROW(TableFilter::parse(text), Error) << text;
    create({TableRecord().set("id", 1)});
    EXPECT_THROW(openFile(TableFilter::parse("nope = 1")), Error);
    EXPECT_THROW(openFile(TableFilter::parse("id = 'abc'")), Error);
}

TEST_F(TableTest, FilteredChangesKeepTheOtherRows) {
    create({TableRecord().set("id", 1), TableRecord().set("id", 2), TableRecord().set("id", 3)});
    auto t = openFile(TableFilter::parse("id = 2"));
    ASSERT_EQ(t->recordCount(), 1);
    t->remove(0);
    t->append(TableRecord().set("id", 4)); // does not pass the filter: leaves the view
    EXPECT_EQ(t->recordCount(), 0);
    t->close();
    t = openFile();
    std::vector<int> ids;
    for (int i = 0; i < t->recordCount(); ++i)
        ids.push_back(t->asInt(i, "id"));
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
}

TEST_F(TableTest, ManyChangesAtOnceUseTheViewAsItWasAndSkipWhatIsRefused) {
    create(
        {TableRecord().set("id", 1).set("name", "d"), TableRecord().set("id", 2).set("name", "c"),
         TableRecord().set("id", 3).set("name", "b"), TableRecord().set("id", 4).set("name", "a"),
         TableRecord().set("id", 5).set("name", "e")},
        {{"name", "name", false}});
    auto t = openFile(TableFilter::parse("id <> 5"), "name"); // view: 4 a, 3 b, 2 c, 1 d
    std::map<int, std::optional<TableRecord>> changes;
    changes[0] = TableRecord().set("name", "z");            // 4 moves to the end of the order
    changes[1] = std::nullopt;                              // 3 goes
    changes[2] = TableRecord().set("id", 5);                // 2 leaves the filter
    changes[3] = TableRecord().set("kind", "not a number"); // refused: 1 stays as it was
    changes[9] = std::nullopt;                              // no such row
    EXPECT_EQ(t->applyChanges(changes), 3);
    std::vector<std::pair<int, std::string>> view;
    for (int i = 0; i < t->recordCount(); ++i)
        view.emplace_back(t->asInt(i, "id"), t->asString(i, "name"));
    EXPECT_EQ(view, (std::vector<std::pair<int, std::string>>{{1, "d"}, {4, "z"}}));
    t->close();
    t = openFile();
    EXPECT_EQ(t->recordCount(), 4) << "only the removed row is gone from the file";
}

TEST_F(TableTest, NamedIndexesOrderTheView) {
    const std::vector<IndexDef> indexes = {{"kind", "kind", false}, {"kindDesc", "kind", true},
                                           {"name", "name", false}, {"nameDesc", "name", true},
                                           {"when", "when", false}, {"whenDesc", "when", true}};
    const QDateTime d1(QDate(2020, 1, 1), QTime(0, 0)), d2(QDate(2021, 1, 1), QTime(0, 0));
    create({TableRecord().set("id", 1).set("kind", 10).set("name", "b").set("when", d2),
            TableRecord().set("id", 2).set("kind", 9).set("name", "a").set("when", d1),
            TableRecord().set("id", 3).set("kind", 10).set("name", "c"),
            TableRecord().set("id", 4).set("name", "B").set("when", d1)},
           indexes);
    struct Case {
        const char* index;
        std::vector<int> ids;
    };
    // Numbers compare as numbers (9 before 10), null first; equal keys keep
    // their stored order in both directions.
    const std::array<Case, 7> cases{{{"", {1, 2, 3, 4}},
                                     {"kind", {4, 2, 1, 3}},
                                     {"KINDDESC", {1, 3, 2, 4}},
                                     {"name", {4, 2, 1, 3}},
                                     {"nameDesc", {3, 1, 2, 4}},
                                     {"when", {3, 2, 4, 1}},
                                     {"whenDesc", {1, 2, 4, 3}}}};
    for (const Case& c : cases) {
        // A fresh table learns the definitions from the file.
        auto t = openFile({}, c.index);
        std::vector<int> ids;
        for (int i = 0; i < t->recordCount(); ++i)
            ids.push_back(t->asInt(i, "id"));
        EXPECT_EQ(ids, c.ids) << c.index;
    }
    EXPECT_THROW(openFile({}, "missing"), Error);
}

TEST_F(TableTest, CalculatedFieldsAreCutToTheirWidth) {
    create({TableRecord().set("id", 1).set("notes", std::string(300, 'u'))});
    Table t;
    t.setFileName(file);
    t.addCalcField("calcNotes", 255, "Notes",
                   [](const Table& tb, int row) { return tb.asString(row, "notes"); });
    t.open();
    EXPECT_EQ(t.asString(0, "calcNotes"), std::string(255, 'u'));
    EXPECT_EQ(t.fieldLabel("calcnotes"), "Notes");
    EXPECT_FALSE(t.isNull(0, "calcNotes"));
}

TEST_F(TableTest, AFileThatIsNotATableIsReportedAndKept) {
    create({TableRecord().set("id", 1).set("name", "x")});
    const std::string good = box.read("tbSample.xml");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"not XML", "id;name\n1;x\n"},
        {"foreign XML", "<?xml version=\"1.0\"?><html><body/></html>"},
        {"packet without fields", "<DATAPACKET Version=\"2.0\"><METADATA/><ROWDATA/></DATAPACKET>"},
        {"unknown field type", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" "
                               "fieldtype=\"r8\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>"},
        {"number that is not one",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"id\" "
         "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW id=\"1x\"/></ROWDATA></DATAPACKET>"},
        {"bad date", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"d\" "
                     "fieldtype=\"dateTime\"/></FIELDS></METADATA><ROWDATA><ROW "
                     "d=\"20261315T10:40:00000\"/></ROWDATA></DATAPACKET>"},
    };
    for (const Case& c : cases) {
        box.write("tbSample.xml", c.bytes);
        Table t;
        t.setFileName(file);
        try {
            t.open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos)
                << c.what << ": " << e.what();
        }
        EXPECT_FALSE(t.active()) << c.what;
        t.close();
        EXPECT_EQ(box.read("tbSample.xml"), c.bytes) << c.what;
    }
}

TEST_F(TableTest, MissingFileFailsToOpen) {
    Table t;
    t.setFileName(box.path("nothing.xml"));
    EXPECT_THROW(t.open(), Error);
    EXPECT_FALSE(box.exists("nothing.xml"));
}

TEST(PacketDateTime, Forms) {
    struct Case {
        const char* text;
        bool valid;
    };
    const std::array<Case, 7> cases{{{"20261215T10:40:00000", true},
                                     {"20261215T10:40:00", true},
                                     {"18991230T00:00:00000", true},
                                     {"20261215 10:40:00000", false},
                                     {"20260230T10:40:00000", false},
                                     {"20261215T25:40:00000", false},
                                     {"2026-12-15T10:40:00", false}}};
    for (const Case& c : cases) {
        auto d = parsePacketDateTime(c.text);
        EXPECT_EQ(d.has_value(), c.valid) << c.text;
    }
    EXPECT_EQ(formatPacketDateTime(*parsePacketDateTime("20261215T10:40:00000")),
              "20261215T10:40:00000");
    EXPECT_EQ(formatPacketDateTime(*parsePacketDateTime("20261215T10:40:07")),
              "20261215T10:40:07000");
}

} // namespace
} // namespace varnel
