#include "core/harvest/ExportColumns.h"
#include "core/harvest/HarvestStore.h"
#include "support/JsonValueCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

// Which of the seven columns are chosen, in line order.
ExportColumns chosen(const std::string& mask) {
    ExportColumns o;
    o.setExportUrl(mask[0] == '1');
    o.setExportEmail(mask[1] == '1');
    o.setExportTitle(mask[2] == '1');
    o.setExportDescription(mask[3] == '1');
    o.setExportKeywords(mask[4] == '1');
    o.setExportPhone(mask[5] == '1');
    o.setExportFax(mask[6] == '1');
    return o;
}

const HarvestStore::LineValues kFull = {
    "http://a.com/",      "x@a.com", "Caf\xc3\xa9 \"Bom\"; Dia", "one\r\ntwo\tthree", "k1;k2",
    "11 5555\r\n11 6666", "11 7777"};
const HarvestStore::LineValues kNoEmail = {"http://a.com/", "", "T", "", "", "", ""};
const HarvestStore::LineValues kSpaced = {" http://a.com/ ", " x@a.com ", "", "", "", "", ""};

TEST(ExportLineTest, CsvLineQuotesEveryColumnAndEmptiesUnchosenOnes) {
    struct Case {
        const char* name;
        const HarvestStore::LineValues& values;
        const char* mask;
        std::string line;
    };
    const std::vector<Case> cases = {
        // Free-text columns are made one line; quotes and semicolons never reach the file.
        {"all", kFull, "1111111",
         "\"http://a.com/\";\"x@a.com\";\"Caf\xc3\xa9 Bom Dia\";\"one two three\";\"k1k2\";"
         "\"11 5555 11 6666\";\"11 7777\""},
        {"e-mail only", kFull, "0100000", "\"\";\"x@a.com\";\"\";\"\";\"\";\"\";\"\""},
        {"nothing chosen", kFull, "0000000", "\"\";\"\";\"\";\"\";\"\";\"\";\"\""},
        // CSV values are not cut.
        {"blanks kept", kSpaced, "1100000",
         "\" http://a.com/ \";\" x@a.com \";\"\";\"\";\"\";\"\";\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HarvestStore::csvLine(c.values, chosen(c.mask)), c.line) << c.name;
}

TEST(ExportLineTest, TextLineDropsEmptyValuesAndSeparatorsAtTheEnds) {
    struct Case {
        const char* name;
        const HarvestStore::LineValues& values;
        const char* mask;
        const char* separator;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"TAB, e-mail only", kFull, "0100000", "TAB", "x@a.com"},
        {"TAB, e-mail only, no e-mail", kNoEmail, "0100000", "TAB", ""},
        // Between two values the empty ones keep their TABs.
        {"TAB, url and fax", kFull, "1000001", "TAB", "http://a.com/\t\t\t\t\t\t11 7777"},
        {"TAB, values cut", kSpaced, "1100000", "TAB", "http://a.com/\tx@a.com"},
        {"; e-mail and fax", kFull, "0100001", ";", "\"x@a.com\";\"11 7777\""},
        {"; e-mail and an empty fax", kSpaced, "0100001", ";", "\"x@a.com\";\"\""},
        {"; all", kFull, "1111111", ";",
         "\"http://a.com/\";\"x@a.com\";\"Caf\xc3\xa9 Bom Dia\";\"one two three\";\"k1k2\";"
         "\"11 5555 11 6666\";\"11 7777\""},
        // Nothing left but the last empty value: a line of two quotes.
        {"; nothing chosen", kFull, "0000000", ";", "\"\""},
        // A separator of two characters is never cut from the ends.
        {"|| e-mail only", kFull, "0100000", "||", "\"x@a.com\"||\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HarvestStore::textLine(c.values, chosen(c.mask), c.separator), c.line) << c.name;
}

// Each value alone in the title column: written escaped, read back by a JSON
// reader as it was held (invalid UTF-8 as U+FFFD).
TEST(ExportLineTest, JsonLineEscapesEveryValueSoThatAJsonReaderGetsItBack) {
    for (const test::JsonValueCase& c : test::jsonValueCases()) {
        const HarvestStore::LineValues values = {"", "", c.held, "", "", "", ""};
        const std::string line = HarvestStore::jsonLine(values, chosen("0010000"));
        EXPECT_EQ(line, "{\"title\":\"" + c.written + "\"}") << c.name;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << c.name;
        const QJsonObject o = test::parsedObject(line);
        EXPECT_EQ(o.size(), 1) << c.name;
        EXPECT_EQ(test::utf8Of(o, "title"), c.read) << c.name;
    }
}

TEST(ExportLineTest, JsonLineHoldsTheChosenColumnsByNameInLineOrder) {
    struct Case {
        const char* name;
        const char* mask;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"all", "1111111",
         "{\"url\":\"http://a.com/\",\"email\":\"x@a.com\","
         "\"title\":\"Caf\xc3\xa9 \\\"Bom\\\"; Dia\",\"description\":\"one\\r\\ntwo\\tthree\","
         "\"keywords\":\"k1;k2\",\"phone\":\"11 5555\\r\\n11 6666\",\"fax\":\"11 7777\"}"},
        {"e-mail and fax", "0100001", "{\"email\":\"x@a.com\",\"fax\":\"11 7777\"}"},
        {"description and phone", "0001010",
         "{\"description\":\"one\\r\\ntwo\\tthree\",\"phone\":\"11 5555\\r\\n11 6666\"}"},
        // Still one object per row, so that the rows can be counted.
        {"nothing chosen", "0000000", "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HarvestStore::jsonLine(kFull, chosen(c.mask)), c.line) << c.name;
    // Blanks and empty values are kept as they are: the reader decides.
    EXPECT_EQ(HarvestStore::jsonLine(kSpaced, chosen("1110000")),
              "{\"url\":\" http://a.com/ \",\"email\":\" x@a.com \",\"title\":\"\"}");
}

TEST(ExportLineTest, SplitFileNameInsertsTheCountBeforeTheExtension) {
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"/d/out.csv", 500, "/d/out_0000500.csv"},
        {"/d/out.csv", 1000, "/d/out_0001000.csv"},
        {"/d/out.txt", 0, "/d/out_0000000.txt"},
        {"/d/out.txt", 12345678, "/d/out_12345678.txt"},
        {"/d/out.jsonl", 2, "/d/out_0000002.jsonl"},
    };
    for (const auto& [name, done, expected] : cases)
        EXPECT_EQ(HarvestStore::splitFileName(name, done), expected);
}

TEST(ExportLineTest, SplitValuesCutsAtEverySeparatorAndDropsQuotes) {
    struct Case {
        std::string line;
        const char* separator;
        std::vector<std::string> values;
    };
    const std::vector<Case> cases = {
        {"\"u\";\"e\";\"t\"", ";", {"u", "e", "t"}},
        // A semicolon inside a value of a file from elsewhere makes two values.
        {"\"u\";\"a;b\";\"t\"", ";", {"u", "a", "b", "t"}},
        {"\"u\";\"\";\"t\"", ";", {"u", "", "t"}},
        // A last empty value is no value.
        {"\"u\";\"\"", ";", {"u"}},
        {"u\te\t\tf", "TAB", {"u", "e", "", "f"}},
        {"u||e", "||", {"u", "e"}},
        {"", ";", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HarvestStore::splitValues(c.line, c.separator), c.values) << c.line;
}

} // namespace
} // namespace varnel
