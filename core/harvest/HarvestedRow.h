#pragma once
#include <string>

namespace varnel {

// One harvested row. Readers read the fields directly; every field has a
// plain setter. url_internal and url_external exist for the row's shape only:
// nothing fills them.
class HarvestedRow {
public:
    HarvestedRow() = default;
    // The two texts after the ids are accepted and not stored.
    HarvestedRow(int idData, int idResearch, const std::string& /*urlInternal*/,
                 const std::string& /*urlExternal*/, std::string email, std::string title,
                 std::string metaTagDescription, std::string metaTagKeywords, std::string url,
                 std::string phone, std::string fax)
        : id_data(idData), id_research(idResearch), email(std::move(email)),
          meta_tag_description(std::move(metaTagDescription)),
          meta_tag_keywords(std::move(metaTagKeywords)), title(std::move(title)),
          url(std::move(url)), fax(std::move(fax)), phone(std::move(phone)) {}

    void setIdData(int v) { id_data = v; }
    void setIdResearch(int v) { id_research = v; }
    void setEmail(std::string v) { email = std::move(v); }
    void setMetaTagDescription(std::string v) { meta_tag_description = std::move(v); }
    void setMetaTagKeywords(std::string v) { meta_tag_keywords = std::move(v); }
    void setTitle(std::string v) { title = std::move(v); }
    void setUrlInternal(std::string v) { url_internal = std::move(v); }
    void setUrlExternal(std::string v) { url_external = std::move(v); }
    void setUrl(std::string v) { url = std::move(v); }
    void setFax(std::string v) { fax = std::move(v); }
    void setPhone(std::string v) { phone = std::move(v); }

    bool operator==(const HarvestedRow&) const = default;

    int id_data = 0;
    int id_research = 0;
    std::string email;
    std::string meta_tag_description;
    std::string meta_tag_keywords;
    std::string title;
    std::string url_internal;
    std::string url_external;
    std::string url;
    std::string fax;
    std::string phone;
};

} // namespace varnel
