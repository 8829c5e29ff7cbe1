#include "base/IniFile.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

using namespace varnel;
using varnel::test::Sandbox;

namespace {

struct IniFileTest : ::testing::Test {
    Sandbox box{false};
    IniFile ini{box.path("t.ini")};
};

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndFirstOccurrenceWins) {
    box.write("t.ini", "[Sys Config]\r\nKey=one\r\nkey=two\r\n[sys config]\r\nOther=x\r\n");
    EXPECT_EQ(ini.readString("SYS CONFIG", "KEY", "d"), "one");
    // A repeated section is shadowed by the first one.
    EXPECT_EQ(ini.readString("sys config", "other", "d"), "d");
    EXPECT_TRUE(ini.sectionExists("SYS CONFIG"));
}

TEST_F(IniFileTest, ValuesAreTrimmedAndLoseOnePairOfQuotes) {
    box.write("t.ini", "[s]\na =  spaced  \nb=\"quoted \"\nc=\nd='x'\n");
    EXPECT_EQ(ini.readString("s", "a", "?"), "spaced");
    EXPECT_EQ(ini.readString("s", "b", "?"), "quoted ");
    EXPECT_EQ(ini.readString("s", "c", "?"), ""); // present but empty is not the default
    EXPECT_EQ(ini.readString("s", "d", "?"), "x");
    EXPECT_EQ(ini.readString("s", "missing", "?"), "?");
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndWriteCreatesIt) {
    EXPECT_EQ(ini.readString("s", "k", "def"), "def");
    ini.writeString("s", "k", "v");
    EXPECT_EQ(box.read("t.ini"), "[s]\nk=v\n");
}

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherLine) {
    const std::string before = "; comment\r\n[A]\r\nx = 1\r\n\r\n[B]\r\ny=2\r\n";
    box.write("t.ini", before);
    ini.writeString("a", "X", "9");
    EXPECT_EQ(box.read("t.ini"), "; comment\r\n[A]\r\nx=9\r\n\r\n[B]\r\ny=2\r\n");
    // A new key goes after the section's last line, before the blank separator.
    ini.writeString("A", "z", "3");
    EXPECT_EQ(box.read("t.ini"), "; comment\r\n[A]\r\nx=9\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    ini.writeString("C", "w", "4");
    EXPECT_EQ(box.read("t.ini"), "; comment\r\n[A]\r\nx=9\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n");
}

TEST_F(IniFileTest, SeesChangesMadeBehindItsBack) {
    box.write("t.ini", "[s]\nk=old\n");
    EXPECT_EQ(ini.readString("s", "k", ""), "old");
    box.write("t.ini", "[s]\nk=newer value\n");
    EXPECT_EQ(ini.readString("s", "k", ""), "newer value");
}

TEST_F(IniFileTest, BooleansReadAnyNonZeroNumberAsTrue) {
    box.write("t.ini", "[s]\na=1\nb=0\nc=7\nd=yes\n");
    EXPECT_TRUE(ini.readBool("s", "a", false));
    EXPECT_FALSE(ini.readBool("s", "b", true));
    EXPECT_TRUE(ini.readBool("s", "c", false));
    EXPECT_FALSE(ini.readBool("s", "d", false)); // not a number: the default
    EXPECT_TRUE(ini.readBool("s", "e", true));
}

TEST_F(IniFileTest, KeysListsFirstOccurrencesInFileOrder) {
    box.write("t.ini", "[s]\nb=1\na=2\nB=3\n;c=4\n[t]\nz=1\n");
    EXPECT_EQ(ini.keys("S"), (std::vector<std::string>{"b", "a"}));
    ini.deleteKey("s", "a");
    EXPECT_EQ(ini.keys("s"), (std::vector<std::string>{"b"}));
}

TEST_F(IniFileTest, ByteOrderMarkIsSkippedAndNotWrittenBack) {
    box.write("t.ini", "\xEF\xBB\xBF[s]\nk=v\n");
    EXPECT_EQ(ini.readString("s", "k", ""), "v");
    ini.writeString("s", "k", "w");
    EXPECT_EQ(box.read("t.ini"), "[s]\nk=w\n");
}

} // namespace
