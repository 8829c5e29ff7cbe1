#pragma once
#include <memory>
#include <string>

namespace varnel {

class CLConnection;
class CLLang;
class CLLogEnvio;
class NegData;
class NegGenerator;
class NegResearch;
class NegSearchEngine;
class RepData;
class TdtmInitialTables;
class UserPrompt;

// A class with no behaviour, created and kept with the others.
class NegResearch2 {};

// Owns one business object per area from start-up to shutdown. Windows reach
// the business objects only through the main controller's facade.
class CLFacade {
public:
    // prompt and tables must outlive the facade. Without tables only the
    // language texts exist (tools and tests that need no store).
    CLFacade(const std::string& programDir, UserPrompt& prompt, TdtmInitialTables* tables = nullptr);
    ~CLFacade();
    CLFacade(const CLFacade&) = delete;
    CLFacade& operator=(const CLFacade&) = delete;

    CLLang& lang() { return *lang_; }
    // The business objects; null without tables.
    NegSearchEngine* engine() { return engine_.get(); }
    NegGenerator* generator() { return generator_.get(); }
    CLConnection* connection() { return connection_.get(); }
    NegResearch* research() { return research_.get(); }
    NegData* data() { return data_.get(); }
    CLLogEnvio& dataLog() { return *dataLog_; }
    CLLogEnvio& frontierLog() { return *frontierLog_; }
    CLLogEnvio& processedLog() { return *processedLog_; }

private:
    std::unique_ptr<CLLang> lang_;
    std::unique_ptr<CLLogEnvio> dataLog_, frontierLog_, processedLog_;
    std::unique_ptr<NegSearchEngine> engine_;
    std::unique_ptr<NegGenerator> generator_;
    std::unique_ptr<CLConnection> connection_;
    std::unique_ptr<RepData> repData_;
    std::unique_ptr<NegData> data_;
    std::unique_ptr<NegResearch2> research2_;
    // Last: its capture threads use the members above until it is gone.
    std::unique_ptr<NegResearch> research_;
};

} // namespace varnel
