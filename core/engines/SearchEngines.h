#pragma once
#include "core/engines/SearchEngineStore.h"

#include <memory>

namespace varnel {

// The business object of search engines: forwards to its repository, which it
// owns. See SearchEngineStore for what each operation does and how it fails.
class SearchEngines {
public:
    explicit SearchEngines(std::unique_ptr<SearchEngineStore> rep) : rep_(std::move(rep)) {}

    std::unique_ptr<SearchEngine> getEngine(int32_t id) { return rep_->getEngine(id); }
    std::unique_ptr<SearchEngine> findEngineByIdentification(const std::string& address) {
        return rep_->findEngineByIdentification(address);
    }
    std::vector<SearchEngine> listEngines(int first, int count) {
        return rep_->listEngines(first, count);
    }
    void insertEngine(const SearchEngine& engine) { rep_->insertEngine(engine); }
    bool updateEngine(const SearchEngine& engine) { return rep_->updateEngine(engine); }
    void saveEngine(const SearchEngine& engine) { rep_->saveEngine(engine); }
    bool deleteEngine(int32_t id) { return rep_->deleteEngine(id); }
    SearchQuery getQuery(int32_t id) { return rep_->getQuery(id); }
    bool updateQuery(const SearchQuery& query) { return rep_->updateQuery(query); }
    bool deleteQuery(int32_t id) { return rep_->deleteQuery(id); }
    bool setQueryActive(int32_t id, int mode) { return rep_->setQueryActive(id, mode); }

private:
    std::unique_ptr<SearchEngineStore> rep_;
};

} // namespace varnel
