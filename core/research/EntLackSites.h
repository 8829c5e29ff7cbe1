#pragma once
#include <string>

namespace varnel {

// One frontier entry: an address still to visit.
//   nivel:          -1 search result page, 0 site of a site list, page level + 1 for a link
//   tipo_lack_site: 0 link inside a site (or a listed site), 1 link to another
//                   site, 2 search result page
class EntLackSites {
public:
    enum Type { InsideLink = 0, OtherSiteLink = 1, ResultPage = 2 };

    EntLackSites() = default;
    EntLackSites(int idResearch, std::string lackSites, int nivel, int tipoLackSite, int idLackSites = 0)
        : idResearch_(idResearch), idLackSites_(idLackSites), lackSites_(std::move(lackSites)),
          nivel_(nivel), tipoLackSite_(tipoLackSite) {}

    int idResearch() const { return idResearch_; }
    void setIdResearch(int v) { idResearch_ = v; }
    // Every entry the program creates has 0.
    int idLackSites() const { return idLackSites_; }
    void setIdLackSites(int v) { idLackSites_ = v; }
    const std::string& lackSites() const { return lackSites_; }
    void setLackSites(std::string v) { lackSites_ = std::move(v); }
    int nivel() const { return nivel_; }
    void setNivel(int v) { nivel_ = v; }
    int tipoLackSite() const { return tipoLackSite_; }
    void setTipoLackSite(int v) { tipoLackSite_ = v; }

    bool operator==(const EntLackSites&) const = default;

private:
    int idResearch_ = 0;
    int idLackSites_ = 0;
    std::string lackSites_;
    int nivel_ = 0;
    int tipoLackSite_ = 0;
};

} // namespace varnel
