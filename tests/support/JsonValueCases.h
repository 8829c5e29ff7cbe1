#pragma once
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::test {

// A value as the table holds it, as the JSON Lines export writes it (without
// the quotes around it) and as a JSON reader gets it back.
struct JsonValueCase {
    const char* name;
    std::string held;
    std::string written;
    std::string read;
};

inline const std::string kFffd = "\xEF\xBF\xBD"; // U+FFFD

inline const std::vector<JsonValueCase>& jsonValueCases() {
    static const std::vector<JsonValueCase> cases = {
        {"plain", "http://a.com/x?y=1", "http://a.com/x?y=1", "http://a.com/x?y=1"},
        {"empty", "", "", ""},
        {"quotes", "say \"hi\"", "say \\\"hi\\\"", "say \"hi\""},
        {"backslash", "C:\\dir\\", "C:\\\\dir\\\\", "C:\\dir\\"},
        {"backslash before a quote", "\\\"", "\\\\\\\"", "\\\""},
        {"line breaks", "one\r\ntwo\nthree\r", "one\\r\\ntwo\\nthree\\r", "one\r\ntwo\nthree\r"},
        {"short escapes", "a\tb\bc\fd", "a\\tb\\bc\\fd", "a\tb\bc\fd"},
        {"other controls", "\x01x\x1f\x1b", "\\u0001x\\u001f\\u001b", "\x01x\x1f\x1b"},
        {"NUL", std::string("a\0b", 3), "a\\u0000b", std::string("a\0b", 3)},
        {"DEL and slash stay", "a\x7f/b", "a\x7f/b", "a\x7f/b"},
        {"accents", "Caf\xc3\xa9 S\xc3\xa3o Jos\xc3\xa9 \xc3\xbc",
         "Caf\xc3\xa9 S\xc3\xa3o Jos\xc3\xa9 \xc3\xbc",
         "Caf\xc3\xa9 S\xc3\xa3o Jos\xc3\xa9 \xc3\xbc"},
        {"emoji", "ok \xf0\x9f\x98\x80!", "ok \xf0\x9f\x98\x80!", "ok \xf0\x9f\x98\x80!"},
        {"line separator", "a\xe2\x80\xa8!", "a\xe2\x80\xa8!", "a\xe2\x80\xa8!"},
        {"Windows-1252 byte", "Caf\xe9", "Caf" + kFffd, "Caf" + kFffd},
        {"lone byte FF", "\xff", kFffd, kFffd},
        {"cut sequence at the end", "a\xc3", "a" + kFffd, "a" + kFffd},
        {"cut emoji before a quote", "\xf0\x9f\x98\"", kFffd + kFffd + kFffd + "\\\"",
         kFffd + kFffd + kFffd + "\""},
        {"overlong slash", "\xc0\xaf", kFffd + kFffd, kFffd + kFffd},
        {"encoded surrogate", "\xed\xa0\x80", kFffd + kFffd + kFffd, kFffd + kFffd + kFffd},
    };
    return cases;
}

// The line parsed by Qt's JSON reader as one object; fails the test when it
// is not one.
inline QJsonObject parsedObject(const std::string& line) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(line.data(), static_cast<qsizetype>(line.size())), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << " in " << line;
    EXPECT_TRUE(doc.isObject()) << line;
    return doc.object();
}

inline std::string utf8Of(const QJsonObject& o, const char* key) {
    const QByteArray b = o.value(QString::fromLatin1(key)).toString().toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

} // namespace varnel::test
