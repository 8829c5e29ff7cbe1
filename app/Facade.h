#pragma once
#include <memory>
#include <string>

namespace varnel {

class TableConnection;
class Language;
class JournalWriter;
class HarvestedData;
class IdGenerator;
class ResearchRun;
class SearchEngines;
class HarvestStore;
class TableStore;
class UserPrompt;

// Owns one business object per area from start-up to shutdown. Windows reach
// the business objects only through the main controller's facade.
class Facade {
public:
    // prompt and tables must outlive the facade. Without tables only the
    // language texts exist (tools and tests that need no store).
    Facade(const std::string& programDir, UserPrompt& prompt, TableStore* tables = nullptr);
    ~Facade();
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    Language& lang() { return *lang_; }
    // The business objects; null without tables.
    SearchEngines* engine() { return engine_.get(); }
    IdGenerator* generator() { return generator_.get(); }
    TableConnection* connection() { return connection_.get(); }
    ResearchRun* research() { return research_.get(); }
    HarvestedData* data() { return data_.get(); }
    JournalWriter& dataLog() { return *dataLog_; }
    JournalWriter& frontierLog() { return *frontierLog_; }
    JournalWriter& processedLog() { return *processedLog_; }

private:
    std::unique_ptr<Language> lang_;
    std::unique_ptr<JournalWriter> dataLog_, frontierLog_, processedLog_;
    std::unique_ptr<SearchEngines> engine_;
    std::unique_ptr<IdGenerator> generator_;
    std::unique_ptr<TableConnection> connection_;
    std::unique_ptr<HarvestStore> harvestStore_;
    std::unique_ptr<HarvestedData> data_;
    // Last: its capture threads use the members above until it is gone.
    std::unique_ptr<ResearchRun> research_;
};

} // namespace varnel
