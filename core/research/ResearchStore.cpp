#include "core/research/ResearchStore.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/research/FrontierFiles.h"
#include "core/store/TableDefinitions.h"
#include "core/store/TableStore.h"

#include <cstdio>

namespace varnel {

namespace {

TableFilter byId(long long id) {
    return TableFilter::equals("id_Research", id);
}

// Every column but id_research.
TableRecord columns(const Research& r) {
    TableRecord t;
    t.set("research_type", static_cast<int>(r.researchType()))
        .set("search_site_list", r.searchSiteList())
        .set("keywords", r.keywords())
        .set("capture_list", r.captureList())
        .set("follow_indoor_links", static_cast<int>(r.followIndoorLinks()))
        .set("follow_external_links", static_cast<int>(r.followExternalLinks()))
        .set("url_must_have", r.urlMustHave())
        .set("url_must_not_have", r.urlMustNotHave())
        .set("email_must_not_have", r.emailMustNotHave())
        .set("site_must_have", r.siteMustHave())
        .set("site_must_not_have", r.siteMustNotHave())
        .set("domains", r.domains())
        .set("short_name", r.shortName())
        .set("research_description", r.researchDescription())
        .set("research_list_sites", r.researchListSites())
        .set("creation_date", r.creationDate())
        .set("begin_date", r.beginDate())
        .set("end_date", r.endDate())
        .set("research_step", static_cast<int>(r.researchStep()))
        .set("email_must_have", r.emailMustHave())
        .set("research_summary", r.researchSummary())
        .set("binary_files", r.binaryFiles())
        .set("qtd_quebra", r.splitCount())
        .set("tipo_arquivo", r.fileType())
        .set("exigir_valid_domains", r.requireValidDomains())
        .set("parar_email", r.stopAtEmail())
        .set("maximo_links", r.maxLinks())
        .set("reveal_hidden_emails", r.revealHiddenEmails())
        .set("drop_false_emails", r.dropFalseEmails());
    return t;
}

} // namespace

ResearchStore::ResearchStore(Language& lang, TableStore& tables, FrontierFiles& frontierFiles,
                             ProgressReporter& progress)
    : lang_(lang), tables_(tables), frontierFiles_(frontierFiles), progress_(progress) {}

// A table stored before the newest columns existed gains them, null in its
// rows, so that its researches can be written with every column.
std::unique_ptr<Table> ResearchStore::openResearch(const TableFilter& filter) const {
    auto t = connection_.newTable();
    t->setFileName(tables_.fileName("tbResearch"));
    t->setFilter(filter);
    t->open();
    t->addMissingFields(storedTable("tbResearch").fields);
    return t;
}

// A flag a research stored before its column existed has off.
bool ResearchStore::flagOrOff(const Table& t, int row, std::string_view field) {
    return t.fieldIndex(field) >= 0 && t.asBool(row, field);
}

Research ResearchStore::fromRow(const Table& t, int row) {
    Research r;
    r.setIdResearch(t.asInt(row, "id_research"));
    r.setResearchType(static_cast<int16_t>(t.asInt(row, "research_type")));
    r.setSearchSiteList(t.asString(row, "search_site_list"));
    r.setKeywords(t.asString(row, "keywords"));
    r.setCaptureList(t.asString(row, "capture_list"));
    r.setFollowIndoorLinks(static_cast<int16_t>(t.asInt(row, "follow_indoor_links")));
    r.setFollowExternalLinks(static_cast<int16_t>(t.asInt(row, "follow_external_links")));
    r.setUrlMustHave(t.asString(row, "url_must_have"));
    r.setUrlMustNotHave(t.asString(row, "url_must_not_have"));
    r.setEmailMustNotHave(t.asString(row, "email_must_not_have"));
    r.setSiteMustHave(t.asString(row, "site_must_have"));
    r.setSiteMustNotHave(t.asString(row, "site_must_not_have"));
    r.setDomains(t.asString(row, "domains"));
    r.setShortName(t.asString(row, "short_name"));
    r.setResearchDescription(t.asString(row, "research_description"));
    r.setResearchListSites(t.asString(row, "research_list_sites"));
    r.setCreationDate(t.asDateTime(row, "creation_date"));
    r.setBeginDate(t.asDateTime(row, "begin_date"));
    r.setEndDate(t.asDateTime(row, "end_date"));
    r.setResearchStep(static_cast<int16_t>(t.asInt(row, "research_step")));
    r.setEmailMustHave(t.asString(row, "email_must_have"));
    r.setResearchSummary(t.asString(row, "research_summary"));
    r.setBinaryFiles(t.asString(row, "binary_files"));
    r.setSplitCount(t.asInt(row, "qtd_quebra"));
    r.setFileType(t.asString(row, "tipo_arquivo"));
    r.setRequireValidDomains(t.asBool(row, "exigir_valid_domains"));
    r.setStopAtEmail(t.asBool(row, "parar_email"));
    r.setMaxLinks(t.asInt(row, "maximo_links"));
    r.setRevealHiddenEmails(flagOrOff(t, row, "reveal_hidden_emails"));
    r.setDropFalseEmails(flagOrOff(t, row, "drop_false_emails"));
    return r;
}

bool ResearchStore::insertResearch(const Research& research) {
    updateError_.clear();
    try {
        auto t = openResearch(byId(-1)); // no row needs to be loaded into view
        TableRecord row = columns(research);
        row.set("id_research", research.idResearch());
        t->append(row);
        t->close();
        return true;
    } catch (const std::exception& e) {
        updateError_ = e.what();
        return false;
    }
}

bool ResearchStore::updateResearch(const Research& research, bool /*flag*/) {
    updateError_.clear();
    try {
        auto t = openResearch(byId(research.idResearch()));
        if (t->recordCount() == 0) {
            updateError_ =
                lang_.getText(texts::research::kNotInTable) + std::to_string(research.idResearch());
            return false;
        }
        t->edit(0, columns(research));
        t->close();
    } catch (const std::exception& e) {
        updateError_ = e.what();
        return false;
    }
    ignoreFailure("the record is stored; the frontier table is opened afresh when next used",
                  [&] { tables_.tbLackSites().close(); });
    return true;
}

std::unique_ptr<Research> ResearchStore::getResearch(int id) {
    std::unique_ptr<Research> found;
    ignoreFailure("an unreadable table reads as no such research; every caller says so", [&] {
        auto t = openResearch(byId(id));
        if (t->recordCount() > 0)
            found = std::make_unique<Research>(fromRow(*t, 0));
    });
    return found;
}

std::vector<Research> ResearchStore::listResearches() {
    std::vector<Research> out;
    try {
        auto t = connection_.newTable();
        t->setFileName(tables_.fileName("tbResearch"));
        t->setIndexDefs(tables_.tbResearch().indexDefs());
        t->setIndexName(tables_.tbResearch().indexName());
        t->open();
        out.reserve(static_cast<size_t>(t->recordCount()));
        for (int i = 0; i < t->recordCount(); ++i)
            out.push_back(fromRow(*t, i));
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    return out;
}

bool ResearchStore::deleteResearches(const std::vector<std::string>& ids) {
    std::vector<int> deleted;
    try {
        auto t = openResearch({});
        for (const std::string& text : ids) {
            try {
                const auto id = parseInt32(text);
                if (!id)
                    throw Error(lang_.getText(texts::researchList::kNotAResearchId) + text);
                t->setFilter(byId(*id));
                if (t->recordCount() > 0) {
                    t->remove(0);
                    deleted.push_back(*id);
                }
            } catch (const std::exception& e) {
                lang_.showError(e.what());
            }
            progress_.stepTotal(lang_.getText(texts::researchList::kDeletingResearch));
        }
        t->close(); // the table is written once, at the end
    } catch (const std::exception& e) {
        lang_.showError(e.what());
        return false;
    }
    // Only now that the rows are gone for good do their frontier files go.
    for (int id : deleted)
        frontierFiles_.removeAll(id);
    return !deleted.empty();
}

bool ResearchStore::researchNameExists(const std::string& name) {
    // No catch here: a name that could not be looked up is not a free name.
    auto t = openResearch(TableFilter::equals("short_name", name));
    return t->recordCount() > 0;
}

} // namespace varnel
