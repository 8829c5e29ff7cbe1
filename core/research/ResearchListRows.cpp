#include "core/research/ResearchListRows.h"

#include "base/CLLang.h"
#include "core/research/EntResearch.h"

namespace varnel {

std::array<std::string, 6> researchListRow(const EntResearch& r, CLLang& lang) {
    std::array<std::string, 6> row;
    row[0] = r.creationDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    row[1] = r.shortName();
    switch (r.researchStep()) {
    case EntResearch::New: row[2] = lang.getText(6000, 93); break;
    case EntResearch::InProgress: row[2] = lang.getText(6000, 95); break;
    case EntResearch::Finished: row[2] = lang.getText(6000, 96); break;
    default: break;
    }
    if (r.researchType() == EntResearch::Keywords)
        row[3] = lang.getText(6000, 97);
    else if (r.researchType() == EntResearch::SiteList)
        row[3] = lang.getText(6000, 98);
    row[4] = r.researchDescription();
    row[5] = std::to_string(r.idResearch());
    return row;
}

ResearchRowStyle researchRowStyle(const std::string& stateText, CLLang& lang) {
    if (stateText == lang.getText(6000, 96))
        return ResearchRowStyle::Finished;
    if (stateText == lang.getText(6000, 93))
        return ResearchRowStyle::NotProcessed;
    return ResearchRowStyle::Normal;
}

} // namespace varnel
