#pragma once
#include "app/MainController.h"
#include "base/Language.h"
#include "core/store/TableStore.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace varnel {
class SearchEngines;
}

namespace varnel::test {

// Which parts of the program a ProgramFixture opens over its folder. A part
// left out stays null.
struct ProgramParts {
    bool delivered = true;   // the folder starts with the delivered files
    bool language = true;    // lang: the folder's language texts
    bool tables = true;      // tables: the folder's table store, opened
    bool emptyStore = false; // the store emptied of the delivered tables
    bool controller = true;  // controller: the main controller, given the tables when open
};

// The folder alone: for tests that start the real program, which opens the rest itself.
inline constexpr ProgramParts kFolderOnly{.language = false, .tables = false, .controller = false};
// The folder and its language texts.
inline constexpr ProgramParts kLanguageOnly{.tables = false, .controller = false};
// The language texts of a folder without the delivered files: the test writes its own.
inline constexpr ProgramParts kOwnLanguageOnly{
    .delivered = false, .tables = false, .controller = false};
// The language over an empty table store, without the controller: for the
// business objects a test builds itself.
inline constexpr ProgramParts kEmptyStore{.emptyStore = true, .controller = false};

// A program as the tests run it in-process: a sandbox program folder removed
// after the test, a prompt that records every box, and the parts asked for.
// The folder exists from construction, so a test's SetUp can write settings or
// texts first and then call ProgramFixture::SetUp(), which opens the parts.
// The parts outlive every member of a derived fixture (its windows, its
// progress window) and are closed newest first when the fixture goes.
class ProgramFixture : public ::testing::Test {
protected:
    explicit ProgramFixture(ProgramParts parts = {});
    void SetUp() override;

    // Writes one [SYS CONFIG] value of the folder's config.ini.
    void setting(const std::string& key, const std::string& value) const;
    // The search engine registry over the open tables, built as the facade builds it.
    std::unique_ptr<SearchEngines> searchEngines() const;

    const ProgramParts parts;
    Sandbox box;
    RecordingPrompt prompt;
    std::unique_ptr<Language> lang;
    std::unique_ptr<TableStore> tables;
    std::unique_ptr<MainController> controller;
};

} // namespace varnel::test
