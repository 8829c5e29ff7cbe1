#pragma once
#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"
#include "core/store/Table.h"
#include "core/store/TableRecord.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnel::test {

// A progress window that remembers what it was told and can press Stop when a
// given step is reached.
class ScriptedProgress : public ProgressReporter {
public:
    int totalSteps = 0;
    bool visible = false;
    int finished = 0;
    std::vector<std::string> texts;
    // Called with each total step number / each partial text; may call stop().
    std::function<void(int)> onTotalStep;
    std::function<void(const std::string&)> onPartialText;

    void stop() {
        if (onStop_)
            onStop_();
    }
    bool hasStopCallback() const { return static_cast<bool>(onStop_); }

    void resetAndShow(int, int) override {
        totalSteps = 0;
        visible = true;
    }
    void setCaption(const std::string&) override {}
    void setTotalMax(int) override {}
    void setPartialMax(int) override {}
    void setTotal(int, const std::string& text) override { texts.push_back(text); }
    void setPartial(int, const std::string& text) override {
        texts.push_back(text);
        if (onPartialText)
            onPartialText(text);
    }
    void stepTotal(const std::string& text) override {
        ++totalSteps;
        if (!text.empty())
            texts.push_back(text);
        if (onTotalStep)
            onTotalStep(totalSteps);
    }
    void stepPartial(const std::string& text) override {
        if (!text.empty())
            texts.push_back(text);
        if (onPartialText)
            onPartialText(text);
    }
    void setStopCallback(std::function<void()> onStop) override { onStop_ = std::move(onStop); }
    void enableStop(bool) override {}
    void hide() override { visible = false; }
    void finish() override {
        visible = false;
        ++finished;
    }

private:
    std::function<void()> onStop_;
};

// One row of the browsing table by its seven line columns.
struct Row {
    std::string url, email, title, description, keywords, phone, fax;
};

struct ExportFixture : ProgramFixture {
    HarvestStore store;
    std::unique_ptr<HarvestedData> data;
    ScriptedProgress progress;

    ExportFixture() : ProgramFixture(kLanguageOnly) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        data = std::make_unique<HarvestedData>(store, *lang);
        data->resetBrowseTable(nullptr);
    }

    Table& table() { return data->tbDataExport(); }

    void add(const Row& r) {
        table().append(TableRecord()
                           .set("url", r.url)
                           .set("email", r.email)
                           .set("title", r.title)
                           .set("meta_tag_description", r.description)
                           .set("meta_tag_keywords", r.keywords)
                           .set("fone", r.phone)
                           .set("fax", r.fax));
    }
    // Rows numbered 1..n: url "http://site/<i>", e-mail "e<i>@x.com".
    void addNumbered(int n) {
        for (int i = 1; i <= n; ++i)
            add({"http://site/" + std::to_string(i), "e" + std::to_string(i) + "@x.com", "", "", "",
                 "", ""});
    }
    Row rowAt(int row) {
        Table& t = table();
        return {t.asString(row, "url"),
                t.asString(row, "email"),
                t.asString(row, "title"),
                t.asString(row, "meta_tag_description"),
                t.asString(row, "meta_tag_keywords"),
                t.asString(row, "fone"),
                t.asString(row, "fax")};
    }
    // The lines of a written file, the line end required after each.
    static std::vector<std::string> linesEndingIn(const std::string& path,
                                                  const std::string& lineEnd) {
        const std::string bytes = readWholeFile(path);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = bytes.find(lineEnd, start)) != std::string::npos;
             start = end + lineEnd.size())
            lines.push_back(bytes.substr(start, end - start));
        EXPECT_EQ(start, bytes.size()) << path << " does not end with its line end";
        return lines;
    }
    // CR LF after each line (CSV and text).
    static std::vector<std::string> linesOf(const std::string& path) {
        return linesEndingIn(path, "\r\n");
    }
    // LF after each line and no CR anywhere (JSON Lines).
    static std::vector<std::string> jsonLinesOf(const std::string& path) {
        EXPECT_EQ(readWholeFile(path).find('\r'), std::string::npos) << path << " holds a CR";
        return linesEndingIn(path, "\n");
    }
    static std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

inline bool operator==(const Row& a, const Row& b) {
    return a.url == b.url && a.email == b.email && a.title == b.title &&
           a.description == b.description && a.keywords == b.keywords && a.phone == b.phone &&
           a.fax == b.fax;
}

inline std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.url << "|" << r.email << "|" << r.title << "|" << r.description << "|"
              << r.keywords << "|" << r.phone << "|" << r.fax << "}";
}

} // namespace varnel::test
