#include "base/FieldChecks.h"
#include "base/Files.h"
#include "base/Language.h"
#include "base/ListOrder.h"
#include "base/StrUtil.h"
#include "base/UrlText.h"
#include "support/LanguageTexts.h"
#include "support/ProgramFixture.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

using namespace varnel;
using varnel::test::kOwnLanguageOnly;
using varnel::test::ProgramFixture;
using varnel::test::Sandbox;
using varnel::test::writeText;

namespace {

TEST(TrimToSeparatorTest, CutsBackToTheLastSeparatorButNeverMoreThan500) {
    EXPECT_EQ(trimToSeparator("http://host/dir/page.html"), "http://host/dir/");
    EXPECT_EQ(trimToSeparator("C:\\prog\\file.txt"), "C:\\prog\\");
    EXPECT_EQ(trimToSeparator("ends/"), "ends/");
    EXPECT_EQ(trimToSeparator("noseparator"), "");
    const std::string longText(700, 'a');
    EXPECT_EQ(trimToSeparator(longText), std::string(200, 'a'));
    EXPECT_EQ(trimToSeparator("/" + std::string(500, 'b')), "/");
}

TEST(FileSizeTest, MissingFileIsZero) {
    Sandbox box{false};
    box.write("f.bin", std::string(1234, 'x'));
    EXPECT_EQ(fileSize(box.path("f.bin")), 1234);
    EXPECT_EQ(fileSize(box.path("none")), 0);
    EXPECT_EQ(fileSize(box.dir()), 0);
}

struct FieldCheckTest : ProgramFixture {
    FieldCheckTest() : ProgramFixture(kOwnLanguageOnly) {}
    void SetUp() override {
        box.write("config.ini", "[SYS CONFIG]\nText_Path=<APP_PATH>/text.ini\n");
        writeText(box.path("text.ini"), texts::dialogs::kInvalidTextValue, "must be a text.");
        writeText(box.path("text.ini"), texts::dialogs::kNotWholeOrZeroInRange,
                  "must be a number between");
        ProgramFixture::SetUp();
    }
};

TEST_F(FieldCheckTest, CheckNumberAcceptsZeroAndTheRangeOnly) {
    struct Case {
        const char* text;
        bool passes;
    };
    const Case cases[] = {{"0", true},      {"20", true},   {"10000", true}, {"19", false},
                          {"10001", false}, {"abc", false}, {"", false},     {"-5", false},
                          {" 25 ", true},   {"2.5", false}};
    for (const auto& c : cases) {
        auto msg = checkNumberRule(*lang, c.text, 10000, "Log size", 20);
        EXPECT_EQ(!msg.has_value(), c.passes) << c.text;
        if (msg)
            EXPECT_EQ(*msg, "(Log size) must be a number between 20..10000");
    }
}

TEST_F(FieldCheckTest, CheckTextRefusesNumbersEvenWhenEmptyIsAllowed) {
    EXPECT_EQ(checkTextRule(*lang, "123", true, "Name").value_or(""), "(Name) must be a text.");
    EXPECT_TRUE(checkTextRule(*lang, "", false, "Name").has_value());
    EXPECT_FALSE(checkTextRule(*lang, "", true, "Name").has_value());
    EXPECT_FALSE(checkTextRule(*lang, "shops 2", false, "Name").has_value());
}

TEST(ListSortTest, NumbersThenDatesThenText) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"512 kb", "1.024 kb", -1}, // 512 against 1024, not text order
        {"10", "9", 1},
        {"2026-01-02 10:00:00", "2025-12-31 23:59:59", 1},
        {"2026-01-02", "2026-01-02", 0},
        {"apple", "Banana", -1},
        {"ABC", "abc", 0},
        {"10", "abc", -1}, // mixed: text comparison
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareListTexts(c.a, c.b, false), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(compareListTexts(c.a, c.b, true), -c.expected) << c.a << " vs " << c.b;
    }
}

} // namespace

namespace {

TEST(ReplaceNoCaseTest, EveryOccurrenceWhateverItsCase) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"a &quot;b&QUOT; c", "a \"b\" c", "every one, any case"},
        {"no entity", "no entity", "nothing to replace"},
        {"&quot&quot;;", "&quot\";", "an incomplete one stays"},
    };
    for (const auto& [in, out, why] : cases)
        EXPECT_EQ(replaceAllNoCase(in, "&quot;", "\""), out) << why;
}

TEST(UtilTest, OnlyWebAddressesAreHandedToTheBrowser) {
    struct Case {
        const char* address;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"http://a.test/x?q=1", "http://a.test/x?q=1"},
        {"  https://A.test/  ", "https://a.test/"},
        {"www.a.test/page", "http://www.a.test/page"},
        {"file:///etc/passwd", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"smb://share/x", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"mailto:x@a.test", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(webAddressToOpen(c.address), c.opened) << c.address;
}

} // namespace
