// The labelled corpus: real-shaped pages (contact pages, footers, blogs,
// shops, a staff list, a forum; UTF-8 and Windows-1252) in data/emails, each
// NAME.html next to NAME.emails, the addresses a person would copy from it.
// Every page goes the way a fetched page goes: the client's charset
// conversion, the extractor with the research's e-mail options, then the
// research's e-mail filter (valid domains required, the delivered domain
// list, two must-not words).
#include "EmailScanFixture.h"

#include "base/AppPaths.h"
#include "base/Charset.h"
#include "base/StrUtil.h"
#include "core/extract/LoggedAddresses.h"
#include "core/extract/ResearchFilter.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>

namespace varnel {
namespace {

namespace fs = std::filesystem;
using Set = std::set<std::string>;

struct LabelledPage {
    std::string name;
    std::string bytes;
    Set expected;
};

std::vector<LabelledPage> corpus() {
    const fs::path dir = fs::path(VARNEL_SOURCE_DIR) / "tests/core/extract/data/emails";
    std::vector<LabelledPage> pages;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".html")
            continue;
        LabelledPage page;
        page.name = entry.path().stem().string();
        page.bytes = readWholeFile(entry.path().string());
        fs::path labels = entry.path();
        labels.replace_extension(".emails");
        for (const std::string& line : splitLines(readWholeFile(labels.string())))
            if (!trim(line).empty())
                page.expected.insert(trim(line));
        pages.push_back(std::move(page));
    }
    std::sort(pages.begin(), pages.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return pages;
}

struct Score {
    size_t found = 0, expected = 0, right = 0;
    std::string misses; // per page: what was missed and what was wrong
    double precision() const { return found ? double(right) / double(found) : 1.0; }
    double recall() const { return expected ? double(right) / double(expected) : 1.0; }
};

class EmailCorpusTest : public test::EmailScanFixture {
protected:
    // The addresses stored for one page, as a capture thread stores them.
    Set stored(const std::string& bytes, EmailScanOptions options) {
        std::string text = decodePage(bytes, "text/html").text;
        text = replaceAllNoCase(text, "&quot;", "\"");
        ResearchFilterFields fields;
        fields.domains = readWholeFile(sandbox.path("config/domains.txt"));
        fields.requireValidDomains = true;
        fields.emailsInValidDomains = options.dropFalse;
        fields.emailMustNotHave = "noreply\r\nnaoresponda";
        LoggedAddresses logged;
        ResearchFilter filter(lang, logged, nullptr);
        filter.setResearch(fields);
        const auto kept = filter.filterEmailList(emailsOf(text, options));
        return Set(kept.begin(), kept.end());
    }

    Score score(EmailScanOptions options) {
        Score s;
        for (const LabelledPage& page : corpus()) {
            const Set got = stored(page.bytes, options);
            Set right, wrong, missed;
            std::set_intersection(got.begin(), got.end(), page.expected.begin(),
                                  page.expected.end(), std::inserter(right, right.end()));
            std::set_difference(got.begin(), got.end(), page.expected.begin(), page.expected.end(),
                                std::inserter(wrong, wrong.end()));
            std::set_difference(page.expected.begin(), page.expected.end(), got.begin(), got.end(),
                                std::inserter(missed, missed.end()));
            s.found += got.size();
            s.expected += page.expected.size();
            s.right += right.size();
            for (const std::string& e : missed)
                s.misses += page.name + ": missed " + e + "\n";
            for (const std::string& e : wrong)
                s.misses += page.name + ": not an address " + e + "\n";
        }
        return s;
    }

    static std::string report(const char* label, const Score& s) {
        std::ostringstream out;
        out << std::fixed << std::setprecision(1) << label << ": precision " << 100 * s.precision()
            << "% (" << s.right << "/" << s.found << "), recall " << 100 * s.recall() << "% ("
            << s.right << "/" << s.expected << ")";
        return out.str();
    }
};

TEST_F(EmailCorpusTest, CorpusIsLabelled) {
    const auto pages = corpus();
    ASSERT_GE(pages.size(), 10u);
    size_t windows1252 = 0;
    for (const LabelledPage& page : pages) {
        EXPECT_FALSE(page.expected.empty()) << page.name;
        if (decodePage(page.bytes, "text/html").charset == "windows-1252")
            ++windows1252;
        for (const std::string& e : page.expected)
            EXPECT_EQ(e, asciiLower(e)) << page.name << ": labels are stored in lower case";
    }
    EXPECT_GE(windows1252, 2u);
}

TEST_F(EmailCorpusTest, EveryAddressAndNothingElseWithTheOptions) {
    const Score s = score(test::kOptionsOn);
    std::cout << report("with the e-mail options", s) << std::endl;
    EXPECT_EQ(s.right, s.found) << s.misses;
    EXPECT_EQ(s.right, s.expected) << s.misses;
}

// A research stored before the options keeps the plain scan; on this corpus
// that scan both misses addresses and stores strings that are none.
TEST_F(EmailCorpusTest, ThePlainScanFallsShortOnTheCorpus) {
    const Score s = score(test::kOptionsOff);
    std::cout << report("without the options", s) << std::endl;
    EXPECT_LT(s.precision(), 0.8);
    EXPECT_LT(s.recall(), 0.8);
}

} // namespace
} // namespace varnel
