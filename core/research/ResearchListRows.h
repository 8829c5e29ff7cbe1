#pragma once
#include <array>
#include <string>

namespace varnel {

class Language;
class Research;

// The six cells of a research's row in the research list: creation time,
// name, state text, kind text, description (hidden), id (hidden).
std::array<std::string, 6> researchListRow(const Research& research, Language& lang);

// How a row's cells after the first are drawn, decided by its state text.
enum class ResearchRowStyle { Normal, Finished, NotProcessed };
ResearchRowStyle researchRowStyle(const std::string& stateText, Language& lang);

} // namespace varnel
