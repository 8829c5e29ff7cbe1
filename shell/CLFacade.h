#pragma once
#include <memory>
#include <string>

namespace varnel {

class CLLang;
class UserPrompt;

// Owns one business object per area from start-up to shutdown. Windows reach
// the business objects only through the main controller's facade.
class CLFacade {
public:
    // prompt must outlive the facade.
    CLFacade(const std::string& programDir, UserPrompt& prompt);
    ~CLFacade();
    CLFacade(const CLFacade&) = delete;
    CLFacade& operator=(const CLFacade&) = delete;

    CLLang& lang() { return *lang_; }

private:
    std::unique_ptr<CLLang> lang_;
};

} // namespace varnel
