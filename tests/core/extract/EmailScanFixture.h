#pragma once
// A program folder for the e-mail scan tests: the delivered settings, repeats
// kept in page order, and extraction of the e-mail addresses alone with the
// given options.
#include "base/IniFile.h"
#include "base/Language.h"
#include "core/extract/PageExtractor.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::test {

inline constexpr EmailScanOptions kOptionsOff{};
inline constexpr EmailScanOptions kOptionsOn{.revealHidden = true, .dropFalse = true};

class EmailScanFixture : public ::testing::Test {
protected:
    void SetUp() override {
        lang.config().writeText("SYS CONFIG", "Repeated_emails", "1");
        IniFile::clearCache();
    }

    std::vector<std::string> emailsOf(const std::string& page, EmailScanOptions options) {
        PageExtractor extractor(lang);
        extractor.setEmailOptions(options);
        extractor.setPageText(page);
        auto data = extractor.extract("http://www.site.test/contact.html", true, false, false,
                                      false, false);
        return data ? data->emails() : std::vector<std::string>{"<extraction failed>"};
    }

    Sandbox sandbox;
    RecordingPrompt prompt;
    Language lang{sandbox.dir(), prompt};
};

} // namespace varnel::test
