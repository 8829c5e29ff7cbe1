#pragma once
#include "base/IniFile.h"
#include "base/TextKey.h"
#include "base/Texts.h"

#include <ostream>
#include <string>

namespace varnel {

// A key in a failure message reads as "section/key", as the language file
// names it.
inline std::ostream& operator<<(std::ostream& out, TextKey key) {
    return out << key.section << '/' << key.key;
}

} // namespace varnel

namespace varnel::test {

// Writes the text of a named key into a language file, as the texts editor
// would: for tests that give a text a value of their own.
inline void writeText(const std::string& textPath, TextKey key, const std::string& text) {
    IniFile(textPath).writeString(std::to_string(key.section), std::to_string(key.key), text);
}

// Removes a named key from a language file: the program then finds it missing.
inline void removeText(const std::string& textPath, TextKey key) {
    IniFile(textPath).deleteKey(std::to_string(key.section), std::to_string(key.key));
}

} // namespace varnel::test
