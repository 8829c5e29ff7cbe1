#include "base/FieldChecks.h"

#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"

namespace varnel {

std::optional<std::string> checkTextRule(Language& lang, const std::string& text, bool emptyAllowed,
                                         const std::string& label) {
    if (parsePlainNumber(text) || (!emptyAllowed && text.empty()))
        return "(" + label + ") " + lang.getText(texts::dialogs::kInvalidTextValue);
    return std::nullopt;
}

std::optional<std::string> checkNumberRule(Language& lang, const std::string& text,
                                           long long maximum, const std::string& label,
                                           long long minimum) {
    auto n = parseInt(text);
    if (!n || (*n != 0 && (*n < minimum || *n > maximum)))
        return "(" + label + ") " + lang.getText(texts::dialogs::kNotWholeOrZeroInRange) + " " +
               std::to_string(minimum) + ".." + std::to_string(maximum);
    return std::nullopt;
}

} // namespace varnel
