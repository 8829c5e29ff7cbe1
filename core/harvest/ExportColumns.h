#pragma once
#include <string>

namespace varnel {

// The columns the user chose to export and, for a page turned into rows, the
// values of that page. Every column flag starts false.
class ExportColumns {
public:
    void setExportDescription(bool v) { exportDescription = v; }
    void setExportKeywords(bool v) { exportKeywords = v; }
    void setExportEmail(bool v) { exportEmail = v; }
    void setExportUrl(bool v) { exportUrl = v; }
    void setExportTitle(bool v) { exportTitle = v; }
    void setTitle(std::string v) { title = std::move(v); }
    void setMetaKeywords(std::string v) { metaKeywords = std::move(v); }
    void setMetaDescription(std::string v) { metaDescription = std::move(v); }
    void setUrl(std::string v) { url = std::move(v); }
    void setFax(std::string v) { fax = std::move(v); }
    void setPhone(std::string v) { phone = std::move(v); }
    void setExportPhone(bool v) { exportPhone = v; }
    void setExportFax(bool v) { exportFax = v; }
    void setNeutraliseFormulas(bool v) { neutraliseFormulas = v; }

    bool exportDescription = false;
    bool exportKeywords = false;
    bool exportEmail = false;
    bool exportUrl = false;
    bool exportTitle = false;
    std::string title;
    std::string metaKeywords;
    std::string metaDescription;
    std::string url;
    std::string fax;
    std::string phone;
    bool exportPhone = false;
    bool exportFax = false;
    // CSV: values a spreadsheet would run as formulas are written as text.
    // On unless the user switches it off.
    bool neutraliseFormulas = true;
};

} // namespace varnel
