#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The JSON of the JSON Lines export and its loader: strings written so that
// any value, whatever bytes it holds, gives valid JSON, and a reader for the
// one-object lines such a file is made of.
namespace varnel {

// The bytes as valid UTF-8: each byte of an invalid sequence becomes U+FFFD.
std::string validUtf8(std::string_view bytes);

// Appends the text as a JSON string: in double quotes, the quote and the
// backslash escaped, BS, FF, LF, CR and TAB as \b \f \n \r \t and the other
// control characters (U+0000 to U+001F) as \u00XX; invalid UTF-8 is replaced
// as validUtf8 does. Everything else is written as it is.
void appendJsonString(std::string& out, std::string_view text);

// A member of a parsed object whose value is a string (unescaped, UTF-8), a
// number (as text: 1.5e3 gives "1500"), true or false.
struct JsonMember {
    std::string key;
    std::string value;
};

// The members of a line that holds exactly one JSON object (blanks around it
// allowed); members whose value is null, an array or an object are left out,
// and of a member written twice the later one counts. nullopt when the line
// is anything else (not JSON, another kind of value, text after the object).
// Invalid UTF-8 in the line and a lone surrogate escape become U+FFFD.
std::optional<std::vector<JsonMember>> parseJsonObject(std::string_view line);

} // namespace varnel
