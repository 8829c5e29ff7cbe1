#pragma once
#include <string>

namespace varnel {

// The list sort comparison shared by the list windows: numbers (a " kb" suffix
// and "." separators dropped), then date-times, then text without regard to
// case. Negative, zero or positive; reversed when descending.
int compareListTexts(const std::string& a, const std::string& b, bool descending);

} // namespace varnel
