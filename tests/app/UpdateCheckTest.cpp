#include "app/UpdateCheck.h"
#include "app/MainController.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"
#include "support/TestHttpServer.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

using namespace varnel;
using varnel::test::RecordingPrompt;
using varnel::test::Reply;
using varnel::test::Sandbox;
using varnel::test::TestHttpServer;
using Kind = UpdateDecision::Kind;
using namespace std::chrono_literals;

namespace {

TEST(UpdateDecisionTest, AnswersAreReadAsFourLines) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        UpdateDecision expected;
    };
    const Case cases[] = {
        // regression: a failed fetch said "no update is available"
        {"fetch failed", std::nullopt, {Kind::Unreachable, ""}},
        {"empty body", "", {Kind::NoUpdate, ""}},
        {"current version", "https://dl.example/v.exe\n524\n1\n2", {Kind::NoUpdate, ""}},
        {"newer version",
         "https://dl.example/v.exe\n525\n1\n2",
         {Kind::Newer, "https://dl.example/v.exe"}},
        {"address trimmed",
         "  https://dl.example/v.exe\t\n530\n1\n2\n",
         {Kind::Newer, "https://dl.example/v.exe"}},
        {"CRLF current", "https://dl.example/v.exe\r\n524\r\n1\r\n2\r\n", {Kind::NoUpdate, ""}},
        {"CRLF newer",
         "https://dl.example/v.exe\r\n525\r\n1\r\n2\r\n",
         {Kind::Newer, "https://dl.example/v.exe"}},
        {"CR only", "http://dl.example/\r525\r1\r2", {Kind::Newer, "http://dl.example/"}},
        {"final line break is no fifth line",
         "http://dl.example/\n525\n1\n2\n",
         {Kind::Newer, "http://dl.example/"}},
        {"blank line after the last is a fifth",
         "http://dl.example/\n525\n1\n2\n\n",
         {Kind::NoUpdate, ""}},
        {"3 lines", "http://dl.example/\n525\n1", {Kind::NoUpdate, ""}},
        {"5 lines", "http://dl.example/\n525\n1\n2\n3", {Kind::NoUpdate, ""}},
        {"line 3 not an integer", "http://dl.example/\n525\nabc\n2", {Kind::Nothing, ""}},
        {"line 4 not an integer", "http://dl.example/\n525\n1\n2.5", {Kind::Nothing, ""}},
        {"line 3 empty", "http://dl.example/\n525\n\n2", {Kind::Nothing, ""}},
        {"numbers checked before the version",
         "http://dl.example/\n524\nx\n2",
         {Kind::Nothing, ""}},
        {"integers with blanks and sign",
         "http://dl.example/\n525\n -3 \n+4",
         {Kind::Newer, "http://dl.example/"}},
        {"version compared exactly",
         "http://dl.example/\n0524\n1\n2",
         {Kind::Newer, "http://dl.example/"}},
        {"scheme in any case",
         "HTTPS://dl.example/\n525\n1\n2",
         {Kind::Newer, "HTTPS://dl.example/"}},
        {"file address is not opened", "file:///etc/passwd\n525\n1\n2", {Kind::Nothing, ""}},
        {"other scheme is not opened", "smb://host/share\n525\n1\n2", {Kind::Nothing, ""}},
        {"empty address", "\n525\n1\n2", {Kind::Nothing, ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decideUpdate(c.answer), c.expected) << c.name;
}

TEST(UpdateDecisionTest, DocumentAddressAndTimeOut) {
    struct Case {
        const char* server;
        const char* expected;
    };
    const Case cases[] = {
        {"https://quobit.example/", "https://quobit.example/mernix/updates.jsp?version=524"},
        {"https://quobit.example", "https://quobit.example/mernix/updates.jsp?version=524"},
        {"  http://127.0.0.1:8080/base// ",
         "http://127.0.0.1:8080/base/mernix/updates.jsp?version=524"},
        {"", ""},
        {"not found text", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(updateDocumentAddress(c.server), c.expected) << c.server;

    EXPECT_EQ(updateReadTimeOut(0), 7000);
    EXPECT_EQ(updateReadTimeOut(-1), 7000);
    EXPECT_EQ(updateReadTimeOut(1500), 1500);
}

// The boxes over the delivered language file.
struct UpdatePresentTest : ::testing::Test {
    Sandbox box;
    RecordingPrompt prompt;
    Language lang{box.dir(), prompt};
    std::vector<std::string> opened;
    void present(const UpdateDecision& d) {
        presentUpdateDecision(lang, d, [this](const std::string& a) { opened.push_back(a); });
    }
};

TEST_F(UpdatePresentTest, EachOutcomeShowsItsBoxAndOpensOnlyOnYes) {
    const std::string noUpdate = lang.getText(texts::update::kNoUpdate);
    const std::string newer = lang.getText(texts::update::kNewVersionQuestion);
    const std::string unreachable = lang.getText(texts::update::kServerUnreachable);
    for (const std::string& text : {noUpdate, newer, unreachable})
        ASSERT_NE(text, "not found text");
    struct Case {
        const char* name;
        UpdateDecision decision;
        bool answer;
        std::vector<std::string> information;
        std::vector<std::string> questions;
        std::vector<std::string> opened;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"no update", {Kind::NoUpdate, ""}, true, {noUpdate}, {}, {}, {}},
        {"malformed", {Kind::Nothing, ""}, true, {}, {}, {}, {}},
        {"newer, Yes",
         {Kind::Newer, "https://dl.example/"},
         true,
         {},
         {newer},
         {"https://dl.example/"},
         {}},
        {"newer, No", {Kind::Newer, "https://dl.example/"}, false, {}, {newer}, {}, {}},
        {"unreachable", {Kind::Unreachable, ""}, true, {}, {}, {}, {unreachable}},
    };
    for (const auto& c : cases) {
        prompt.clear();
        opened.clear();
        prompt.answer = c.answer;
        present(c.decision);
        EXPECT_EQ(prompt.texts("information"), c.information) << c.name;
        EXPECT_EQ(prompt.texts("question"), c.questions) << c.name;
        EXPECT_EQ(prompt.texts("error"), c.errors) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
    }
}

// The whole command against a local server, with the settings read the way
// the program reads them.
struct UpdateCheckTest : ::testing::Test {
    Sandbox box;
    RecordingPrompt prompt;
    std::vector<std::string> opened;

    void SetUp() override { varnel::test::initCurlOnce(); }

    void configure(const std::string& updateSite, const std::string& httpTimeOut = "5000") {
        IniFile config(box.path("config.ini"));
        config.writeString("SYS CONFIG", "Update_Site", updateSite);
        config.writeString("SYS CONFIG", "Http_Time_Out", httpTimeOut);
    }

    // Runs the check to its end; the boxes are in prompt. httpTimeOut, when
    // given, stands in for the setting (below what the settings accept, to
    // keep the test short).
    void runCheck(std::chrono::milliseconds limit = 10s, std::optional<int> httpTimeOut = {}) {
        MainController controller(box.dir(), prompt, "");
        Language lang(box.dir(), prompt);
        UpdateCheck check(lang, [this](const std::string& a) { opened.push_back(a); });
        bool finished = false;
        ASSERT_TRUE(check.start(httpTimeOut.value_or(controller.settings().httpTimeOut),
                                [&] { finished = true; }));
        EXPECT_TRUE(check.running());
        ASSERT_TRUE(varnel::test::waitFor([&] { return finished; }, limit));
        EXPECT_FALSE(check.running());
    }

    std::string noUpdateText() {
        Language lang(box.dir(), prompt);
        return lang.getText(texts::update::kNoUpdate);
    }
    std::string unreachableText() {
        Language lang(box.dir(), prompt);
        return lang.getText(texts::update::kServerUnreachable);
    }
};

TEST_F(UpdateCheckTest, ServerAnswersAreFollowedToTheirBox) {
    const std::string newer = "https://dl.example/varnel-setup.exe\r\n531\r\n2\r\n0\r\n";
    struct Case {
        const char* name;
        Reply reply;
        bool answer;
        bool noUpdateShown;
        bool asked;
        std::vector<std::string> opened;
        bool unreachableShown = false;
    };
    const Case cases[] = {
        {"newer, Yes",
         Reply{200, newer, "text/plain"},
         true,
         false,
         true,
         {"https://dl.example/varnel-setup.exe"}},
        {"newer, No", Reply{200, newer, "text/plain"}, false, false, true, {}},
        {"current",
         Reply{200, "https://dl.example/\n524\n2\n0\n", "text/plain"},
         true,
         true,
         false,
         {}},
        {"malformed",
         Reply{200, "https://dl.example/\n531\nsoon\n0\n", "text/plain"},
         true,
         false,
         false,
         {}},
        {"404", Reply{404, newer, "text/plain"}, true, false, false, {}, true},
        {"500", Reply{500, newer, "text/plain"}, true, false, false, {}, true},
        {"an HTML page", Reply{200, "<html><body>Moved</body></html>"}, true, true, false, {}},
    };
    for (const auto& c : cases) {
        TestHttpServer server;
        server.reply("/mernix/updates.jsp", c.reply);
        configure(server.url("/"));
        prompt.clear();
        prompt.answer = c.answer;
        opened.clear();
        runCheck();
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].method, "GET") << c.name;
        EXPECT_EQ(requests[0].target, "/mernix/updates.jsp?version=524") << c.name;
        EXPECT_EQ(prompt.texts("information").size(), c.noUpdateShown ? 1u : 0u) << c.name;
        if (c.noUpdateShown)
            EXPECT_EQ(prompt.texts("information")[0], noUpdateText()) << c.name;
        EXPECT_EQ(prompt.texts("question").size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(prompt.texts("error"), c.unreachableShown
                                             ? std::vector<std::string>{unreachableText()}
                                             : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
    }
}

TEST_F(UpdateCheckTest, RedirectIsFollowed) {
    TestHttpServer server;
    server.reply("/mernix/updates.jsp",
                 varnel::test::redirectTo(server.url("/moved/updates.txt"), 301));
    server.reply("/moved/updates.txt",
                 Reply{200, "https://dl.example/new\n600\n1\n1\n", "text/plain"});
    configure(server.url("/"));
    runCheck();
    EXPECT_EQ(server.hits("/moved/updates.txt"), 1);
    EXPECT_EQ(prompt.texts("question").size(), 1u);
    EXPECT_EQ(opened, std::vector<std::string>{"https://dl.example/new"});
}

// Waits for the real read time-out.
using UpdateCheckSlowTest = UpdateCheckTest;

TEST_F(UpdateCheckSlowTest, SilentServerEndsWithTheReadTimeOutWhileEventsRun) {
    varnel::test::RawTcpServer silent(varnel::test::RawTcpServer::Mode::Silent);
    configure(silent.url("/"));
    // The window thread keeps running its events during the fetch.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    const auto began = std::chrono::steady_clock::now();
    runCheck(8s, 1000);
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 6s);
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(silent.connections(), 1);
    // Regression: a server that never answered was reported as "no update".
    EXPECT_TRUE(prompt.texts("information").empty());
    EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{unreachableText()});
}

TEST_F(UpdateCheckTest, MissingServerSettingOrRefusedConnectionSaysTheServerWasNotReached) {
    IniFile config(box.path("config.ini"));
    config.deleteKey("SYS CONFIG", "Update_Site");
    runCheck();
    EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{unreachableText()});
    EXPECT_TRUE(prompt.texts("information").empty());
    EXPECT_TRUE(opened.empty());

    // A port nobody listens on.
    prompt.clear();
    std::string closed;
    {
        TestHttpServer gone;
        closed = gone.url("/");
    }
    configure(closed);
    runCheck();
    EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{unreachableText()});
}

TEST_F(UpdateCheckTest, AnswerOverTheSizeLimitIsNotReadWhole) {
    TestHttpServer server;
    Reply huge;
    huge.contentType = "text/plain";
    huge.generatedBytes = 8 * 1024 * 1024;
    server.reply("/mernix/updates.jsp", huge);
    EXPECT_EQ(fetchUpdateAnswer(updateDocumentAddress(server.url("/")), 5000), std::nullopt);
    // Just under the limit an answer is read, so the limit is what refused it.
    Reply under = huge;
    under.generatedBytes = kUpdateAnswerMaxBytes - 100;
    server.reply("/mernix/updates.jsp", under);
    const auto read = fetchUpdateAnswer(updateDocumentAddress(server.url("/")), 5000);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(static_cast<long long>(read->size()), under.generatedBytes);
}

TEST_F(UpdateCheckTest, SecondStartWhileRunningIsRefusedAndCancelEndsPromptly) {
    varnel::test::RawTcpServer silent(varnel::test::RawTcpServer::Mode::Silent);
    configure(silent.url("/"), "60000");
    Language lang(box.dir(), prompt);
    bool finished = false;
    auto began = std::chrono::steady_clock::now();
    {
        UpdateCheck check(lang, [this](const std::string& a) { opened.push_back(a); });
        ASSERT_TRUE(check.start(60000, [&] { finished = true; }));
        EXPECT_FALSE(check.start(60000));
        ASSERT_TRUE(varnel::test::waitFor([&] { return silent.connections() == 1; }));
        began = std::chrono::steady_clock::now();
        // Destroyed with the fetch in flight, as when the main window closes.
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
    varnel::test::waitFor([] { return false; }, 200ms); // a late answer would arrive here
    EXPECT_FALSE(finished);
    EXPECT_TRUE(prompt.boxes().empty());
    EXPECT_EQ(silent.connections(), 1);
}

TEST_F(UpdateCheckTest, CheckCanRunAgainAfterCancel) {
    TestHttpServer server;
    server.reply("/mernix/updates.jsp", Reply{200, "https://dl.example/\n524\n1\n1", "text/plain"});
    configure(server.url("/"));
    Language lang(box.dir(), prompt);
    UpdateCheck check(lang, {});
    ASSERT_TRUE(check.start(5000));
    check.cancel();
    EXPECT_FALSE(check.running());
    bool finished = false;
    ASSERT_TRUE(check.start(5000, [&] { finished = true; }));
    ASSERT_TRUE(varnel::test::waitFor([&] { return finished; }));
    // One box: the cancelled check's answer, if it came, is dropped.
    varnel::test::waitFor([] { return false; }, 200ms);
    EXPECT_EQ(prompt.texts("information").size(), 1u);
}

} // namespace
