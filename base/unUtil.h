#pragma once
#include <optional>
#include <string>

namespace varnel {

class CLLang;

// Removes characters from the end until the last one is "/" or "\", removing
// at most 500 characters.
std::string trimToSeparator(const std::string& text);

// Size in bytes of the file at path; 0 when there is none.
long long fileSize(const std::string& path);

// The field checks of the editor dialogs. Each returns the message to show, or
// nullopt when the value passes; the window wrapper focuses the control.
// checkText fails when the text reads as a number, or is empty and empty is not allowed.
std::optional<std::string> checkTextRule(CLLang& lang, const std::string& text, bool emptyAllowed,
                                         const std::string& label);
// checkNumber fails when the text is not an integer, or is not 0 and lies
// outside minimum..maximum. 0 always passes.
std::optional<std::string> checkNumberRule(CLLang& lang, const std::string& text, long long maximum,
                                           const std::string& label, long long minimum);

// The list sort comparison shared by the list windows: numbers (a " kb" suffix
// and "." separators dropped), then date-times, then text without regard to
// case. Negative, zero or positive; reversed when descending.
int compareListTexts(const std::string& a, const std::string& b, bool descending);

// A harvested address as a web page for the system's browser: http and https
// only (an address from the web must not open a local file or start another
// handler); without a scheme it is taken as http. nullopt for anything else.
std::optional<std::string> webAddressToOpen(const std::string& address);

} // namespace varnel
