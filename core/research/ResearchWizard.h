#pragma once
#include <string>
#include <vector>

namespace varnel {

// The four kinds of research the wizard offers; None until one is chosen.
enum class WizardKind { None = 0, Keywords = 1, UrlList = 2, ExternalSites = 3, Categories = 4 };

// A kind from its number (1..4); anything else is None.
WizardKind wizardKindFromNumber(int number);

// What a kind is for, shown when it is chosen. Portuguese when the program's
// language is "pt_br", English otherwise. Empty for None.
std::string wizardDescription(WizardKind kind, const std::string& language);

// What happens after the name is given, shown in the information dialog.
// Same language rule; empty for None.
std::string wizardInformation(WizardKind kind, const std::string& language);

// The six lines the research editor is preset from: the name as typed (the
// editor judges it), internal and external link levels, links per page, stop
// at the first e-mail, and "TRUE" for a list of sites. Empty for None and for
// Categories, which go to the directory browser instead of the editor.
std::vector<std::string> wizardPresetLines(WizardKind kind, const std::string& name);

} // namespace varnel
