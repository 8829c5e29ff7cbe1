#include "base/Charset.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace varnel {
namespace {

struct PageCase {
    const char* name;
    std::string contentType;
    std::string body;
    std::string text;
    std::string charset;
};

TEST(Charset, ChoosesBomThenHeaderThenMetaThenBytes) {
    const std::string metaUtf8 = "<meta charset=\"utf-8\">";
    const std::array cases{
        PageCase{"UTF-8 BOM beats header", "text/html; charset=windows-1252",
                 "\xEF\xBB\xBF"
                 "caf\xC3\xA9",
                 "caf\xC3\xA9", "utf-8"},
        PageCase{"UTF-16LE BOM", "text/html; charset=utf-8", std::string("\xFF\xFEh\0i\0\xE9\0", 8),
                 "hi\xC3\xA9", "utf-16le"},
        PageCase{"UTF-16BE BOM", "", std::string("\xFE\xFF\0h\0i", 6), "hi", "utf-16be"},
        PageCase{"header beats meta", "text/html; charset=windows-1251", metaUtf8 + "\xCF\xF0\xE8",
                 metaUtf8 + "\xD0\x9F\xD1\x80\xD0\xB8", "windows-1251"},
        PageCase{"quoted header label, any case", "Text/HTML; CharSet=\"KOI8-R\"", "\xF0\xD2",
                 "\xD0\x9F\xD1\x80", "koi8-r"},
        PageCase{"ISO-8859-1 label is read as Windows-1252", "text/html; charset=ISO-8859-1",
                 "\x93quoted\x94 \x80", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC",
                 "windows-1252"},
        PageCase{"latin1 label", "text/html; charset=latin1", "\x96", "\xE2\x80\x93",
                 "windows-1252"},
        PageCase{"us-ascii label", "text/html; charset=us-ascii", "caf\xE9", "caf\xC3\xA9",
                 "windows-1252"},
        PageCase{"unknown header label falls to meta", "text/html; charset=no-such-set",
                 "<meta charset=windows-1251>\xCF", "<meta charset=windows-1251>\xD0\x9F",
                 "windows-1251"},
        PageCase{"meta charset", "text/html", "<html><head><meta charset='shift_jis'>\x82\xA0",
                 "<html><head><meta charset='shift_jis'>\xE3\x81\x82", "shift_jis"},
        PageCase{
            "meta http-equiv", "",
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\xE9",
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\xC3\xA9",
            "windows-1252"},
        PageCase{"meta UTF-16 means UTF-8", "", "<meta charset=utf-16>\xC3\xA9",
                 "<meta charset=utf-16>\xC3\xA9", "utf-8"},
        PageCase{"valid UTF-8 without labels", "text/html", "\xE2\x82\xAC \xF0\x9F\x98\x80",
                 "\xE2\x82\xAC \xF0\x9F\x98\x80", "utf-8"},
        PageCase{"anything else is Windows-1252", "", "na\xEFve \x80", "na\xC3\xAFve \xE2\x82\xAC",
                 "windows-1252"},
        PageCase{"declared UTF-8 with bad bytes is repaired", "text/html; charset=utf-8",
                 "a\xFF"
                 "b",
                 "a\xEF\xBF\xBD"
                 "b",
                 "utf-8"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPage page = decodePage(c.body, c.contentType);
        EXPECT_EQ(page.text, c.text);
        EXPECT_EQ(page.charset, c.charset);
    }
}

TEST(Charset, MetaIsLookedForOnlyNearTheTop) {
    const std::string filler(kMetaCharsetScanBytes, ' ');
    const std::string late = filler + "<meta charset=windows-1251>\xCF";
    EXPECT_EQ(metaCharset(late), "");
    EXPECT_EQ(decodePage(late, "").charset, "windows-1252");

    const std::string early =
        std::string(kMetaCharsetScanBytes - 40, ' ') + "<meta charset=windows-1251>" + filler;
    EXPECT_EQ(metaCharset(early), "windows-1251");
}

TEST(Charset, ReadsLabels) {
    struct Case {
        std::string_view input;
        std::string contentType;
        std::string meta;
    };
    const std::array cases{
        Case{"text/html;charset=UTF-8", "UTF-8", ""},
        Case{"text/html; charset = 'koi8-r' ; q=1", "koi8-r", ""},
        Case{"text/html", "", ""},
        Case{"", "", ""},
        Case{"text/html; charset=", "", ""},
        Case{"<metadata charset=x><meta charset=\"big5\">", "", "big5"},
        Case{"<meta name=x content=y><meta charset=gbk>", "", "gbk"},
        Case{"<meta charset", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        EXPECT_EQ(charsetFromContentType(c.input), c.contentType);
        EXPECT_EQ(metaCharset(c.input), c.meta);
    }
    EXPECT_EQ(canonicalCharset(" LATIN1 "), "windows-1252");
    EXPECT_EQ(canonicalCharset("UTF8"), "utf-8");
    EXPECT_EQ(canonicalCharset("no-such-set"), "");
}

TEST(Charset, ValidatesUtf8) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const std::array cases{
        Case{"plain ascii that runs past eight bytes", true},
        Case{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        Case{"\xC0\x80", false},         // overlong NUL
        Case{"\xE0\x80\xAF", false},     // overlong slash
        Case{"\xED\xA0\x80", false},     // surrogate
        Case{"\xF4\x90\x80\x80", false}, // above U+10FFFF
        Case{"abcdefgh\xC3", false},     // cut short
        Case{"\xC3\x28", false},         // bad continuation
        Case{"\x80", false},
        Case{std::string("a\0b", 3), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Charset, Windows1252CoversEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const std::string text = windows1252ToUtf8(all);
    EXPECT_TRUE(isValidUtf8(text));
    EXPECT_EQ(windows1252ToUtf8("\x80\x81\x9F\xFF"), "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF");
}

} // namespace
} // namespace varnel
