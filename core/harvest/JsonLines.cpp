#include "core/harvest/JsonLines.h"

#include "base/Charset.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariant>

namespace varnel {

namespace {

std::string toStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A "\ud800" escape alone is valid JSON but no character; written as UTF-8 it
// would come out as "?", so it is made U+FFFD like any other broken text.
QString withoutLoneSurrogates(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

std::string validUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return std::string(bytes);
    // Qt's decoder replaces what does not decode by U+FFFD.
    return toStd(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8());
}

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = validUtf8(text);
        text = repaired;
    }
    out += '"';
    // Runs that need no escape are copied at once.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        out += '\\';
        switch (c) {
        case '"':
        case '\\':
            out += char(c);
            break;
        case '\b':
            out += 'b';
            break;
        case '\f':
            out += 'f';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default:
            out += "u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    out.append(text.substr(run));
    out += '"';
}

std::optional<std::vector<JsonMember>> parseJsonObject(std::string_view line) {
    // Qt's reader refuses a line with invalid UTF-8 as a whole; one bad byte
    // in a title should not cost the row.
    const std::string text = validUtf8(line);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    std::vector<JsonMember> members;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        if (!v.isString() && !v.isDouble() && !v.isBool())
            continue;
        members.push_back({toStd(withoutLoneSurrogates(it.key()).toUtf8()),
                           toStd(withoutLoneSurrogates(v.toVariant().toString()).toUtf8())});
    }
    return members;
}

} // namespace varnel
