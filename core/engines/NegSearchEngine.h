#pragma once
#include "core/engines/RepSearchEngine.h"

#include <memory>

namespace varnel {

// The business object of search engines: forwards to its repository, which it
// owns. See RepSearchEngine for what each operation does and how it fails.
class NegSearchEngine {
public:
    explicit NegSearchEngine(std::unique_ptr<RepSearchEngine> rep) : rep_(std::move(rep)) {}

    std::unique_ptr<EntSearchEngine> getEngine(int32_t id) { return rep_->getEngine(id); }
    std::unique_ptr<EntSearchEngine> findEngineByIdentification(const std::string& address) {
        return rep_->findEngineByIdentification(address);
    }
    std::vector<EntSearchEngine> listEngines(int first, int count) {
        return rep_->listEngines(first, count);
    }
    void insertEngine(const EntSearchEngine& engine) { rep_->insertEngine(engine); }
    bool updateEngine(const EntSearchEngine& engine) { return rep_->updateEngine(engine); }
    void saveEngine(const EntSearchEngine& engine) { rep_->saveEngine(engine); }
    bool deleteEngine(int32_t id) { return rep_->deleteEngine(id); }
    EntSearchQuery getQuery(int32_t id) { return rep_->getQuery(id); }
    bool updateQuery(const EntSearchQuery& query) { return rep_->updateQuery(query); }
    bool deleteQuery(int32_t id) { return rep_->deleteQuery(id); }
    bool setQueryActive(int32_t id, int mode) { return rep_->setQueryActive(id, mode); }

private:
    std::unique_ptr<RepSearchEngine> rep_;
};

} // namespace varnel
