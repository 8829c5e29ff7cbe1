#pragma once
#include "core/engines/SearchEngineStore.h"

#include <memory>

namespace varnel {

// The business object of search engines: forwards to its repository, which it
// owns. See SearchEngineStore for what each operation does and how it fails.
class SearchEngines {
public:
    explicit SearchEngines(std::unique_ptr<SearchEngineStore> store) : store_(std::move(store)) {}

    std::unique_ptr<SearchEngine> getEngine(int32_t id) { return store_->getEngine(id); }
    std::unique_ptr<SearchEngine> findEngineByIdentification(const std::string& address) {
        return store_->findEngineByIdentification(address);
    }
    std::vector<SearchEngine> allEngines() { return store_->allEngines(); }
    uint64_t generation() const { return store_->generation(); }
    std::vector<SearchEngine> listEngines(int first, int count) {
        return store_->listEngines(first, count);
    }
    void insertEngine(const SearchEngine& engine) { store_->insertEngine(engine); }
    bool updateEngine(const SearchEngine& engine) { return store_->updateEngine(engine); }
    void saveEngine(const SearchEngine& engine) { store_->saveEngine(engine); }
    bool deleteEngine(int32_t id) { return store_->deleteEngine(id); }
    SearchQuery getQuery(int32_t id) { return store_->getQuery(id); }
    bool updateQuery(const SearchQuery& query) { return store_->updateQuery(query); }
    bool deleteQuery(int32_t id) { return store_->deleteQuery(id); }
    bool setQueryActive(int32_t id, int mode) { return store_->setQueryActive(id, mode); }

private:
    std::unique_ptr<SearchEngineStore> store_;
};

} // namespace varnel
