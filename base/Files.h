#pragma once
#include <string>

namespace varnel {

// Removes characters from the end until the last one is "/" or "\", removing
// at most 500 characters.
std::string trimToSeparator(const std::string& text);

// Size in bytes of the file at path; 0 when there is none.
long long fileSize(const std::string& path);

} // namespace varnel
