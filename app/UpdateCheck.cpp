#include "app/UpdateCheck.h"

#include "base/ConfigFile.h"
#include "base/Error.h"
#include "base/HttpClient.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"

#include <QMetaObject>

namespace varnel {

UpdateDecision decideUpdate(const std::optional<std::string>& answer) {
    if (!answer)
        return {UpdateDecision::Kind::Unreachable, {}};
    const std::vector<std::string> lines = splitLines(*answer);
    if (lines.size() != 4)
        return {};
    if (!parseInt(lines[2]) || !parseInt(lines[3]))
        return {UpdateDecision::Kind::Nothing, {}};
    if (lines[1] == kVersionCode)
        return {};
    std::string address = trim(lines[0]);
    const std::string lower = asciiLower(address);
    if (!startsWith(lower, "http://") && !startsWith(lower, "https://"))
        return {UpdateDecision::Kind::Nothing, {}};
    return {UpdateDecision::Kind::Newer, std::move(address)};
}

std::string updateDocumentAddress(const std::string& server) {
    std::string site = trim(server);
    if (site.empty() || site == kNotFoundText)
        return {};
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site + kUpdateDocumentPath + "?version=" + kVersionCode;
}

int updateReadTimeOut(int httpTimeOut) {
    return httpTimeOut > 0 ? httpTimeOut : kUpdateTimeOutUntilRead;
}

std::optional<std::string> fetchUpdateAnswer(const std::string& address, int readTimeOutMs,
                                             const std::function<bool()>& keepGoing) {
    if (address.empty())
        return std::nullopt;
    HttpSettings settings;
    settings.readTimeOutMs = readTimeOutMs;
    settings.maxSize = kUpdateAnswerMaxBytes;
    HttpClient client(settings);
    if (keepGoing)
        client.setProgressHandler([&keepGoing](long long) { return keepGoing(); });
    std::optional<std::string> answer;
    // Runs on the check's own thread, which nothing may leave by an exception.
    ignoreFailure("no answer: the user is told the update server could not be reached", [&] {
        HttpResult result = client.get(address);
        // An answer past the limit is no update document, even its beginning.
        if (result.ok && !result.cut)
            answer = std::move(result.text);
    });
    return answer;
}

void presentUpdateDecision(Language& lang, const UpdateDecision& decision,
                           const std::function<void(const std::string&)>& open) {
    switch (decision.kind) {
    case UpdateDecision::Kind::NoUpdate:
        lang.showInformation(lang.getText(texts::update::kNoUpdate));
        break;
    case UpdateDecision::Kind::Nothing:
        break;
    case UpdateDecision::Kind::Unreachable:
        lang.showError(lang.getText(texts::update::kServerUnreachable));
        break;
    case UpdateDecision::Kind::Newer:
        if (lang.ask(lang.getText(texts::update::kNewVersionQuestion)) && open)
            open(decision.address);
        break;
    }
}

UpdateCheck::UpdateCheck(Language& lang, Opener open) : lang_(lang), open_(std::move(open)) {}

UpdateCheck::~UpdateCheck() {
    cancel();
}

bool UpdateCheck::start(int httpTimeOut, std::function<void()> finished) {
    if (running_)
        return false;
    if (worker_.joinable())
        worker_.join();
    running_ = true;
    stop_ = false;
    finished_ = std::move(finished);
    const unsigned generation = ++generation_;
    const std::string address = updateDocumentAddress(lang_.getConfig("Update_Site"));
    const int timeOut = updateReadTimeOut(httpTimeOut);
    worker_ = std::thread([this, generation, address, timeOut] {
        auto answer = fetchUpdateAnswer(address, timeOut, [this] { return !stop_.load(); });
        // receiver_ lives until after cancel() has joined this thread, and a
        // call still queued for it is dropped with it.
        QMetaObject::invokeMethod(
            &receiver_,
            [this, generation, answer = std::move(answer)]() mutable {
                finish(generation, std::move(answer));
            },
            Qt::QueuedConnection);
    });
    return true;
}

void UpdateCheck::cancel() {
    stop_ = true;
    ++generation_;
    if (worker_.joinable())
        worker_.join();
    running_ = false;
}

void UpdateCheck::finish(unsigned generation, std::optional<std::string> answer) {
    if (generation != generation_)
        return; // cancelled meanwhile
    if (worker_.joinable())
        worker_.join(); // it has posted this call and is ending
    // A question box runs the event loop: a cancel may come while it is up.
    presentUpdateDecision(lang_, decideUpdate(answer),
                          [this, generation](const std::string& address) {
                              if (generation == generation_ && open_)
                                  open_(address);
                          });
    if (generation != generation_)
        return;
    running_ = false;
    if (auto finished = std::move(finished_))
        finished();
}

} // namespace varnel
