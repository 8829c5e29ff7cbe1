#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace varnel {

// One interface text of the language file as the texts editor lists it.
struct SystemTextRow {
    std::string section;
    std::string key;
    std::string text;

    bool operator==(const SystemTextRow&) const = default;
};

// Every text of the language file at path, section by section and key by key
// in file order. The text is everything after the first "=" of its line, as
// it stands (quotes and blanks kept, so that saving it back changes nothing).
// Sections and keys follow the reader's rules: names compare without regard to
// ASCII case and the first occurrence wins. With a non-empty filter only the
// texts that contain it, ASCII case ignored, are listed. A missing or
// unreadable file lists nothing.
std::vector<SystemTextRow> loadSystemTexts(const std::string& path, const std::string& filter = "");

// Writes the text of every row that has a section under its section and key:
// existing keys are replaced, missing ones added, every other line of the file
// stays as it was. Rows whose text already stands in the file are not written
// again. A line break in a text becomes a space, so that a text can never
// start a line of its own. Returns false when the file could not be written;
// *reason, when given, then says why.
// Texts read through Language show the change from their next lookup on.
bool saveSystemTexts(const std::string& path, const std::vector<SystemTextRow>& rows,
                     std::string* reason = nullptr);

// The background of a text cell in the editor: the caption row (key "1") of a
// section, the rows of sections whose name without its zeros is an odd
// number, and the rows of the other sections.
enum class SystemTextShade { Caption, Window, Alternate };
SystemTextShade systemTextShade(const std::string& section, const std::string& key);

// The two shades as colour values written blue-green-red (0x00BBGGRR): a pale
// blue and a pale yellow.
inline constexpr std::uint32_t kCaptionShadeColour = 15780518;
inline constexpr std::uint32_t kAlternateShadeColour = 15793151;

struct RgbColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RgbColour&) const = default;
};
// A 0x00BBGGRR colour value as red, green and blue.
RgbColour rgbOfColourValue(std::uint32_t value);

} // namespace varnel
