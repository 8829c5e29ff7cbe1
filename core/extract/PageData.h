#pragma once
#include <string>
#include <vector>

namespace varnel {

// What one page yielded. title, description and keywords are texts whose
// lines end in CR LF (the data store trims them); the lists hold one item
// each. In a search engine result page, internalLinks holds the result links.
class PageData {
public:
    const std::string& url() const { return url_; }
    void setUrl(std::string v) { url_ = std::move(v); }

    const std::string& title() const { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }

    const std::string& description() const { return description_; }
    void setDescription(std::string v) { description_ = std::move(v); }

    const std::string& keywords() const { return keywords_; }
    void setKeywords(std::string v) { keywords_ = std::move(v); }

    const std::vector<std::string>& emails() const { return emails_; }
    void setEmails(std::vector<std::string> v) { emails_ = std::move(v); }

    const std::vector<std::string>& phones() const { return phones_; }
    void setPhones(std::vector<std::string> v) { phones_ = std::move(v); }

    const std::vector<std::string>& faxes() const { return faxes_; }
    void setFaxes(std::vector<std::string> v) { faxes_ = std::move(v); }

    const std::vector<std::string>& internalLinks() const { return internalLinks_; }
    void setInternalLinks(std::vector<std::string> v) { internalLinks_ = std::move(v); }

    const std::vector<std::string>& externalLinks() const { return externalLinks_; }
    void setExternalLinks(std::vector<std::string> v) { externalLinks_ = std::move(v); }

    // Empties every field.
    void clear() { *this = PageData(); }

private:
    std::string url_;
    std::string title_;
    std::string description_;
    std::string keywords_;
    std::vector<std::string> emails_;
    std::vector<std::string> phones_;
    std::vector<std::string> faxes_;
    std::vector<std::string> internalLinks_;
    std::vector<std::string> externalLinks_;
};

} // namespace varnel
