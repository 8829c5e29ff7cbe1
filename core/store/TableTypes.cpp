#include "core/store/TableTypes.h"

#include "base/Error.h"
#include "base/StrUtil.h"

#include <cstdio>

namespace varnel {

const char* packetTypeName(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return "i4";
    case FieldType::SmallInt:
        return "i2";
    case FieldType::Boolean:
        return "boolean";
    case FieldType::DateTime:
        return "dateTime";
    case FieldType::String:
        return "string";
    case FieldType::Memo:
        return "bin.hex";
    }
    return "string";
}

QDateTime zeroDateTime() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 0));
}

std::string formatPacketDateTime(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d:%02d:%02d%03d", d.year(), d.month(), d.day(),
                  t.hour(), t.minute(), t.second(), t.msec());
    return buf;
}

namespace {

bool digits(std::string_view s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

} // namespace

std::optional<QDateTime> parsePacketDateTime(std::string_view s) {
    if (s.size() != 20 && s.size() != 17)
        return std::nullopt;
    int y, mo, d, h, mi, sec, ms = 0;
    if (!digits(s, 0, 4, y) || !digits(s, 4, 2, mo) || !digits(s, 6, 2, d) || s[8] != 'T' ||
        !digits(s, 9, 2, h) || s[11] != ':' || !digits(s, 12, 2, mi) || s[14] != ':' ||
        !digits(s, 15, 2, sec))
        return std::nullopt;
    if (s.size() == 20 && !digits(s, 17, 3, ms))
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

std::optional<std::string> packetText(const FieldDef& field, const FieldValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return std::nullopt;
    const auto wrongType = [&]() {
        return Error("The value given for the field '" + field.name + "' does not fit its type (" +
                     packetTypeName(field.type) + ")");
    };
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::SmallInt: {
        long long n = 0;
        if (auto p = std::get_if<long long>(&value)) {
            n = *p;
        } else if (auto s = std::get_if<std::string>(&value)) {
            auto parsed = parseInt(*s);
            if (!parsed)
                throw wrongType();
            n = *parsed;
        } else {
            throw wrongType();
        }
        const long long lo = field.type == FieldType::SmallInt ? -32768 : -2147483648LL;
        const long long hi = field.type == FieldType::SmallInt ? 32767 : 2147483647LL;
        if (n < lo || n > hi)
            throw Error("The value " + std::to_string(n) + " is out of range for the field '" +
                        field.name + "'");
        return std::to_string(n);
    }
    case FieldType::Boolean:
        if (auto b = std::get_if<bool>(&value))
            return std::string(*b ? "TRUE" : "FALSE");
        if (auto s = std::get_if<std::string>(&value)) {
            if (iequals(*s, "TRUE"))
                return std::string("TRUE");
            if (iequals(*s, "FALSE"))
                return std::string("FALSE");
        }
        throw wrongType();
    case FieldType::DateTime:
        if (auto d = std::get_if<QDateTime>(&value)) {
            if (!d->isValid())
                return std::nullopt;
            return formatPacketDateTime(*d);
        }
        if (auto s = std::get_if<std::string>(&value)) {
            if (parsePacketDateTime(*s))
                return *s;
        }
        throw wrongType();
    case FieldType::String:
    case FieldType::Memo:
        if (auto s = std::get_if<std::string>(&value))
            return *s;
        if (auto n = std::get_if<long long>(&value))
            return std::to_string(*n);
        throw wrongType();
    }
    throw wrongType();
}

int comparePacketText(FieldType type, const std::string& a, const std::string& b) {
    if (type == FieldType::Integer || type == FieldType::SmallInt) {
        const long long x = parseInt(a).value_or(0);
        const long long y = parseInt(b).value_or(0);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == FieldType::Boolean) {
        const int x = iequals(a, "TRUE") ? 1 : 0;
        const int y = iequals(b, "TRUE") ? 1 : 0;
        return x - y;
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string cutToWidth(std::string_view text, size_t chars) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte of the character already counted
        if (count == chars)
            return std::string(text.substr(0, i));
        ++count;
    }
    return std::string(text);
}

} // namespace varnel
