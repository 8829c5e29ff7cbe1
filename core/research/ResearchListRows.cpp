#include "core/research/ResearchListRows.h"

#include "base/CLLang.h"
#include "base/Texts.h"
#include "core/research/EntResearch.h"

namespace varnel {

std::array<std::string, 6> researchListRow(const EntResearch& r, CLLang& lang) {
    std::array<std::string, 6> row;
    row[0] = r.creationDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    row[1] = r.shortName();
    switch (r.researchStep()) {
    case EntResearch::New:
        row[2] = lang.getText(texts::researchList::kNotProcessed);
        break;
    case EntResearch::InProgress:
        row[2] = lang.getText(texts::researchList::kInProgress);
        break;
    case EntResearch::Finished:
        row[2] = lang.getText(texts::researchList::kFinished);
        break;
    default: break;
    }
    if (r.researchType() == EntResearch::Keywords)
        row[3] = lang.getText(texts::researchList::kSearchEngines);
    else if (r.researchType() == EntResearch::SiteList)
        row[3] = lang.getText(texts::researchList::kListOfSites);
    row[4] = r.researchDescription();
    row[5] = std::to_string(r.idResearch());
    return row;
}

ResearchRowStyle researchRowStyle(const std::string& stateText, CLLang& lang) {
    if (stateText == lang.getText(texts::researchList::kFinished))
        return ResearchRowStyle::Finished;
    if (stateText == lang.getText(texts::researchList::kNotProcessed))
        return ResearchRowStyle::NotProcessed;
    return ResearchRowStyle::Normal;
}

} // namespace varnel
