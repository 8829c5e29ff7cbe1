#pragma once
#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The pieces a table is made of: field and index definitions, the values a
// caller hands to a table, and the text forms of the XML data packet.
namespace varnel {

enum class FieldType {
    Integer,  // "i4", 32-bit signed
    SmallInt, // "i2", 16-bit signed
    Boolean,  // "boolean", TRUE / FALSE
    DateTime, // "dateTime", yyyymmddThh:nn:sszzz local time
    String,   // "string" with WIDTH: at most width characters
    Memo,     // "bin.hex" SUBTYPE="Text": text of any length
};

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int width = 0; // characters, strings only
    bool required = false;
    std::string label; // display label for the windows; not stored in the file
};

struct IndexDef {
    std::string name;
    std::string field;
    bool descending = false;
};

// A value handed to a table: null, a number, a flag, a text or a date-time.
// The table converts it to the field's type when a row is posted.
using FieldValue = std::variant<std::monostate, long long, bool, std::string, QDateTime>;

// The packet's type names ("i4", "i2", "boolean", "dateTime", "string", "bin.hex").
const char* packetTypeName(FieldType type);

// The date 0 of the record classes (1899-12-30 00:00:00.000): what a date
// field that was never set holds.
QDateTime zeroDateTime();

// yyyymmddThh:nn:sszzz, for example "20261215T10:40:00000".
std::string formatPacketDateTime(const QDateTime& value);
// Also accepts the form without milliseconds; nullopt for anything else.
std::optional<QDateTime> parsePacketDateTime(std::string_view text);

// The packet text of a value for a field of the given type (decimal numbers,
// TRUE/FALSE, the packet date form, texts as they are, not cut to the width);
// nullopt for null. Throws varnel::Error when the value does not fit the type.
std::optional<std::string> packetText(const FieldDef& field, const FieldValue& value);

// Orders two packet texts of one field type (numbers by value, flags FALSE
// before TRUE, everything else by bytes): negative, zero or positive.
int comparePacketText(FieldType type, const std::string& a, const std::string& b);

// The first `chars` characters of a UTF-8 text (a character is never split).
std::string cutToWidth(std::string_view text, size_t chars);

} // namespace varnel
