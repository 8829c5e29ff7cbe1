// The settings a capture thread reads are read once into its rules: the
// e-mail repeats rule, the filters' LOG settings and the phone labels; a
// change of config.ini or of a label list is seen, so new rules are taken.
#include "core/run/CaptureRules.h"
#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "core/engines/SearchEngines.h"
#include "core/extract/LoggedAddresses.h"
#include "core/extract/ProcessingLogSink.h"
#include "core/research/Research.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace varnel;
using namespace varnel::test;

namespace {

class CaptureRulesTest : public ProgramFixture {
protected:
    CaptureRulesTest() : ProgramFixture(kEmptyStore) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        engines = searchEngines();
        research.setCaptureList("email\r\nfone");
    }
    std::shared_ptr<const CaptureRules> rules() {
        return captureRulesOf(research, *engines, *lang);
    }
    // One page through an extractor given the rules' settings.
    std::unique_ptr<PageData> extract(const CaptureRules& r, const std::string& page) {
        PageExtractor extractor(*lang);
        extractor.setSettings(&r.extractor);
        extractor.setPageText(page);
        return extractor.extract("http://s.test/", true, false, false, false, true);
    }

    std::unique_ptr<SearchEngines> engines;
    Research research;
};

class RecordingLog : public ProcessingLogSink {
public:
    std::vector<std::string> messages;
    void addEntry(int, const std::string& message, const std::string&,
                  const std::string&) override {
        messages.push_back(message);
    }
};

TEST_F(CaptureRulesTest, SettingsAreReadOnceAndAChangeIsSeen) {
    setting("Repeated_emails", "0");
    IniFile(box.path("config.ini")).writeString("LOG", "CONTENT_POSITIVE", "0");
    const auto first = rules();
    EXPECT_TRUE(first->extractor.dropRepeatedEmails);
    EXPECT_FALSE(first->filterLog.contentPositive);
    EXPECT_TRUE(first->filterLog.contentNegative);
    EXPECT_FALSE(first->settingsChanged(*lang));

    const std::string page = "TEL: 555 123 4567\r\na@x.test a@x.test\r\n";
    const auto before = extract(*first, page);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->emails(), std::vector<std::string>{"a@x.test"});
    EXPECT_EQ(before->phones(), std::vector<std::string>{"TEL: 555 123 4567"});

    // The rules stand as read while the file changes under them.
    setting("Repeated_emails", "1");
    EXPECT_TRUE(first->settingsChanged(*lang));
    EXPECT_EQ(extract(*first, page)->emails(), std::vector<std::string>{"a@x.test"});
    const auto second = rules();
    EXPECT_FALSE(second->extractor.dropRepeatedEmails);
    EXPECT_EQ(extract(*second, page)->emails(), (std::vector<std::string>{"a@x.test", "a@x.test"}));

    // A label list edited (here: the telephone label taken out) is a change too.
    const std::string phones = box.path("config/phones.txt");
    writeFileAtomically(phones, "PHONE\r\n");
    EXPECT_TRUE(second->settingsChanged(*lang));
    const auto third = rules();
    EXPECT_FALSE(third->settingsChanged(*lang));
    EXPECT_TRUE(extract(*third, page)->phones().empty());
}

TEST_F(CaptureRulesTest, AMissingLabelListFailsOnlyThePagesThatWantPhones) {
    std::filesystem::remove(box.path("config/fax.txt"));
    const auto r = rules();
    ASSERT_FALSE(r->extractor.phoneLabels);
    EXPECT_NE(r->extractor.phoneLabelsError.find("fax.txt"), std::string::npos)
        << r->extractor.phoneLabelsError;
    EXPECT_FALSE(extract(*r, "TEL: 555 123 4567\r\n")); // the page fails, as when read afresh

    PageExtractor noPhones(*lang);
    noPhones.setSettings(&r->extractor);
    noPhones.setPageText("a@x.test\r\n");
    const auto page = noPhones.extract("http://s.test/", true, false, false, false, false);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->emails(), std::vector<std::string>{"a@x.test"});

    writeFileAtomically(box.path("config/fax.txt"), "FAX\r\n");
    EXPECT_TRUE(r->settingsChanged(*lang)); // the list came back
}

TEST_F(CaptureRulesTest, TheFiltersLogAsTheFlagsReadOnceSay) {
    research.setSiteMustHave("offer");
    IniFile(box.path("config.ini")).writeString("LOG", "CONTENT_POSITIVE", "0");
    const auto r = rules();
    LoggedAddresses logged;
    RecordingLog log;
    ResearchFilter filter(*lang, logged, &log);
    filter.setResearch(r->filter);
    filter.setLogFlags(&r->filterLog);
    IniFile(box.path("config.ini")).writeString("LOG", "CONTENT_POSITIVE", "1");
    EXPECT_NE(filter.filterContent("a special offer").find("#OK#"), std::string::npos);
    EXPECT_TRUE(log.messages.empty()); // the flags as read, not the file as it is now
    EXPECT_FALSE(filter.filterContent("nothing here").empty());
    EXPECT_EQ(log.messages.size(), 1u); // CONTENT_NEGATIVE stayed on

    filter.setLogFlags(nullptr); // read afresh: the file's 1 now lets it through
    filter.filterContent("a special offer");
    EXPECT_EQ(log.messages.size(), 2u);
}

} // namespace
