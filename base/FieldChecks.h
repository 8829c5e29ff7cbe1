#pragma once
#include <optional>
#include <string>

namespace varnel {

class Language;

// The field checks of the editor dialogs. Each returns the message to show, or
// nullopt when the value passes; the window wrapper focuses the control.
// checkText fails when the text reads as a number, or is empty and empty is not allowed.
std::optional<std::string> checkTextRule(Language& lang, const std::string& text, bool emptyAllowed,
                                         const std::string& label);
// checkNumber fails when the text is not an integer, or is not 0 and lies
// outside minimum..maximum. 0 always passes.
std::optional<std::string> checkNumberRule(Language& lang, const std::string& text,
                                           long long maximum, const std::string& label,
                                           long long minimum);

} // namespace varnel
