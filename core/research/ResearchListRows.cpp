#include "core/research/ResearchListRows.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "core/research/Research.h"

namespace varnel {

std::array<std::string, 6> researchListRow(const Research& r, Language& lang) {
    std::array<std::string, 6> row;
    row[0] = r.creationDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    row[1] = r.shortName();
    switch (r.researchStep()) {
    case Research::New:
        row[2] = lang.getText(texts::researchList::kNotProcessed);
        break;
    case Research::InProgress:
        row[2] = lang.getText(texts::researchList::kInProgress);
        break;
    case Research::Finished:
        row[2] = lang.getText(texts::researchList::kFinished);
        break;
    default:
        break;
    }
    if (r.researchType() == Research::Keywords)
        row[3] = lang.getText(texts::researchList::kSearchEngines);
    else if (r.researchType() == Research::SiteList)
        row[3] = lang.getText(texts::researchList::kListOfSites);
    row[4] = r.researchDescription();
    row[5] = std::to_string(r.idResearch());
    return row;
}

ResearchRowStyle researchRowStyle(const std::string& stateText, Language& lang) {
    if (stateText == lang.getText(texts::researchList::kFinished))
        return ResearchRowStyle::Finished;
    if (stateText == lang.getText(texts::researchList::kNotProcessed))
        return ResearchRowStyle::NotProcessed;
    return ResearchRowStyle::Normal;
}

} // namespace varnel
