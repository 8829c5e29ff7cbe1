#pragma once
#include <string>

namespace varnel {

// One frontier entry: an address still to visit.
//   nivel:          -1 search result page, 0 site of a site list, page level + 1 for a link
//   tipo_lack_site: 0 link inside a site (or a listed site), 1 link to another
//                   site, 2 search result page
class FrontierEntry {
public:
    enum Type { InsideLink = 0, OtherSiteLink = 1, ResultPage = 2 };

    FrontierEntry() = default;
    FrontierEntry(int idResearch, std::string address, int level, int entryType, int entryId = 0)
        : idResearch_(idResearch), entryId_(entryId), address_(std::move(address)), level_(level),
          entryType_(entryType) {}

    int idResearch() const { return idResearch_; }
    void setIdResearch(int v) { idResearch_ = v; }
    // Every entry the program creates has 0.
    int entryId() const { return entryId_; }
    void setEntryId(int v) { entryId_ = v; }
    const std::string& address() const { return address_; }
    void setAddress(std::string v) { address_ = std::move(v); }
    int level() const { return level_; }
    void setLevel(int v) { level_ = v; }
    int entryType() const { return entryType_; }
    void setEntryType(int v) { entryType_ = v; }

    bool operator==(const FrontierEntry&) const = default;

private:
    int idResearch_ = 0;
    int entryId_ = 0;
    std::string address_;
    int level_ = 0;
    int entryType_ = 0;
};

} // namespace varnel
