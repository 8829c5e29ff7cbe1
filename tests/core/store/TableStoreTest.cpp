#include "core/store/TableStore.h"
#include "core/store/IdGenerator.h"
#include "core/store/TableConnection.h"
#include "core/store/TableViews.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "support/RecordingProgress.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace varnel {
namespace {

using test::RecordingProgress;
using test::RecordingPrompt;
using test::Sandbox;

bool readsAsTable(const std::string& path) {
    try {
        Table t;
        t.setFileName(path);
        t.open();
        return true;
    } catch (const Error&) {
        return false;
    }
}

const std::vector<std::string> kFiles = {"tbResearch.xml",      "tbGenerator.xml",
                                         "tbSearchEngines.xml", "tbData.xml",
                                         "tbSearchQuery.xml",   "tbLackSites.xml"};

class StoreTest : public ::testing::Test {
protected:
    // A program folder with the delivered settings and texts but no tables yet.
    Sandbox box;
    bool noTables = [this] {
        for (const auto& f : kFiles)
            box.remove(f);
        return true;
    }();
    RecordingPrompt prompt;
    Language lang{box.dir(), prompt};
    TableStore tables{box.dir(), lang};

    int rowsOf(const std::string& table) {
        Table t;
        t.setFileName(tables.fileName(table));
        t.open();
        return t.totalCount();
    }
};

TEST_F(StoreTest, NoTableFileIsAFirstRunThatCreatesAllSix) {
    ASSERT_TRUE(tables.openStore());
    for (const auto& f : kFiles) {
        ASSERT_TRUE(box.exists(f)) << f;
        EXPECT_NE(box.read(f).find("<DATAPACKET"), std::string::npos) << f;
    }
    EXPECT_EQ(rowsOf("tbGenerator"), 0);
    EXPECT_EQ(rowsOf("tbData"), 0);
    EXPECT_TRUE(prompt.boxes().empty());

    // The created tables carry their fields and indexes.
    Table research;
    research.setFileName(tables.fileName("tbResearch"));
    research.setIndexName("short_nameDesc");
    research.open();
    EXPECT_EQ(research.fields().size(), 30u); // the two e-mail options included
    EXPECT_EQ(research.indexes().size(), 10u);
    EXPECT_TRUE(research.fields()[0].required);
    EXPECT_THROW(research.append(TableRecord().set("short_name", "no id")), Error);

    // Nothing to spoil yet: the first exit backs every table up.
    RecordingProgress progress;
    EXPECT_EQ(tables.backupTables(progress), 6);
}

// Each table file in turn missing, cut, empty, not XML or another table's
// file, with and without a backup copy: the other files and every backup copy
// keep their bytes, the message names the file, the damaged bytes are kept
// beside, and the table is restored from the copy or created empty alone.
// The old rule (a missing tbResearch.xml recreated all six over the user's
// engines and queries) is gone.
TEST_F(StoreTest, AMissingOrDamagedTableIsNamedRestoredAndNeverSpoilsItsCopy) {
    ASSERT_TRUE(tables.openStore());
    IdGenerator(tables).nextId(); // the live generator differs from a new one
    RecordingProgress progress;
    ASSERT_EQ(tables.backupTables(progress), 6);
    IdGenerator(tables).nextId(); // and from its backup copy
    std::map<std::string, std::string> live, copies;
    for (const auto& f : kFiles) {
        live[f] = box.read(f);
        copies[f] = box.read("backup/" + f);
    }
    const std::string cut = live["tbResearch.xml"].substr(0, live["tbResearch.xml"].size() / 2);
    struct Damage {
        const char* name;
        std::optional<std::string> bytes; // nullopt: the file is missing
    };
    const std::vector<Damage> damages = {{"missing", std::nullopt},
                                         {"cut in half", cut},
                                         {"empty", ""},
                                         {"not XML", "just some text\n"},
                                         {"another table", live["tbGenerator.xml"]}};
    for (const std::string& file : kFiles) {
        for (const Damage& d : damages) {
            if (file == "tbGenerator.xml" && d.bytes == live["tbGenerator.xml"])
                continue; // its own file
            for (const bool withCopy : {true, false}) {
                SCOPED_TRACE(file + ", " + d.name + (withCopy ? ", with a copy" : ", no copy"));
                std::filesystem::remove_all(box.path("backup")); // older copies too
                for (const auto& f : kFiles) {
                    box.write(f, live[f]);
                    box.write("backup/" + f, copies[f]);
                }
                if (!withCopy)
                    box.remove("backup/" + file);
                if (d.bytes)
                    box.write(file, *d.bytes);
                else
                    box.remove(file);
                prompt.clear();

                TableStore store(box.dir(), lang);
                ASSERT_TRUE(store.openStore());
                for (const auto& f : kFiles) {
                    if (f != file) {
                        EXPECT_EQ(box.read(f), live[f]) << f;
                    }
                    if (f != file || withCopy) {
                        EXPECT_EQ(box.read("backup/" + f), copies[f]) << f;
                    }
                }
                const auto errors = prompt.texts("error");
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_NE(errors[0].find(box.path(file)), std::string::npos) << errors[0];
                EXPECT_EQ(prompt.texts("question").size(), withCopy ? 1u : 0u);
                if (withCopy) {
                    EXPECT_EQ(box.read(file), copies[file]);
                } else {
                    EXPECT_TRUE(readsAsTable(box.path(file)));
                }
                std::vector<std::string> kept;
                for (const auto& entry : std::filesystem::directory_iterator(box.dir()))
                    if (entry.path().filename().string().rfind(file + ".damaged-", 0) == 0)
                        kept.push_back(entry.path().string());
                if (d.bytes) {
                    ASSERT_EQ(kept.size(), 1u);
                    EXPECT_EQ(readWholeFile(kept[0]), *d.bytes);
                    EXPECT_NE(errors[0].find(kept[0]), std::string::npos) << errors[0];
                    std::filesystem::remove(kept[0]);
                } else {
                    EXPECT_TRUE(kept.empty());
                }

                // The exit backup leaves a good copy as it was.
                RecordingProgress exit;
                store.backupTables(exit);
                if (withCopy) {
                    EXPECT_EQ(box.read("backup/" + file), copies[file]);
                }
            }
        }
    }
}

TEST_F(StoreTest, ADeclinedCopyLeavesTheDamagedFileAsItIs) {
    ASSERT_TRUE(tables.openStore());
    RecordingProgress progress;
    ASSERT_EQ(tables.backupTables(progress), 6);
    const std::string copy = box.read("backup/tbSearchEngines.xml");
    box.write("tbSearchEngines.xml", "<DATAPACKET");
    prompt.answer = false;
    TableStore store(box.dir(), lang);
    ASSERT_TRUE(store.openStore());
    EXPECT_EQ(box.read("tbSearchEngines.xml"), "<DATAPACKET");
    ASSERT_EQ(prompt.texts("error").size(), 1u);
    RecordingProgress exit;
    EXPECT_EQ(store.backupTables(exit), 5);
    EXPECT_EQ(box.read("backup/tbSearchEngines.xml"), copy);

    // Declined for a missing table: it is created empty alone.
    box.remove("tbSearchQuery.xml");
    TableStore again(box.dir(), lang);
    ASSERT_TRUE(again.openStore());
    EXPECT_TRUE(readsAsTable(box.path("tbSearchQuery.xml")));
}

// An older copy is taken when the newest cannot be read; each changed copy
// pushes the ones before it back a generation, and the oldest goes.
TEST_F(StoreTest, BackupKeepsGenerationsAndARestoreTakesTheNewestThatReads) {
    ASSERT_TRUE(tables.openStore());
    std::vector<std::string> generators;
    for (int i = 0; i < TableStore::kBackupGenerations + 2; ++i) {
        IdGenerator(tables).nextId();
        generators.push_back(box.read("tbGenerator.xml"));
        RecordingProgress progress;
        ASSERT_EQ(tables.backupTables(progress), 6);
        ASSERT_EQ(tables.backupTables(progress), 6); // unchanged: no generation spent
    }
    const auto copies = tables.backupCopies("tbGenerator.xml");
    ASSERT_EQ(copies.size(), 1u + TableStore::kBackupGenerations);
    for (size_t g = 0; g < copies.size(); ++g)
        EXPECT_EQ(readWholeFile(copies[g]), generators[generators.size() - 1 - g]) << g;

    box.write("backup/tbGenerator.xml", "cut");
    box.remove("tbGenerator.xml");
    TableStore store(box.dir(), lang);
    ASSERT_TRUE(store.openStore());
    EXPECT_EQ(box.read("tbGenerator.xml"), generators[generators.size() - 2]);
}

TEST_F(StoreTest, StoreErrorsAreShownWithTheirTexts) {
    IniFile(lang.textPath()).writeString("5000", "4", "Tables cannot be opened.");
    IniFile(lang.textPath()).writeString("5000", "95", "Tables cannot be created.");

    TableStore nowhere(box.dir() + "missing/", lang);
    EXPECT_FALSE(nowhere.openStore());

    // A folder where a table file should go makes creating the store fail.
    std::filesystem::create_directory(box.path("tbGenerator.xml"));
    EXPECT_FALSE(tables.openStore());

    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Tables cannot be opened.", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Tables cannot be created.", 0), 0u) << errors[1];
}

TEST_F(StoreTest, GeneratorHandsOutZeroOneTwo) {
    ASSERT_TRUE(tables.openStore());
    IdGenerator generator(tables);
    EXPECT_EQ(generator.nextId(), 0);
    EXPECT_EQ(generator.nextId(), 1);
    EXPECT_EQ(IdGenerator(tables).nextId(), 2); // the count lives in the file
    EXPECT_EQ(rowsOf("tbGenerator"), 1);
}

// Regression: a generator that could not count answered -1, which the search
// engine registry stored as an id. It now says why and hands out nothing.
TEST_F(StoreTest, GeneratorOnADamagedFileSaysWhyAndKeepsIt) {
    ASSERT_TRUE(tables.openStore());
    const std::string damaged = "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>";
    box.write("tbGenerator.xml", damaged);
    try {
        IdGenerator(tables).nextId();
        ADD_FAILURE() << "an id from a damaged table";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("tbGenerator.xml"), std::string::npos) << e.what();
    }
    EXPECT_EQ(box.read("tbGenerator.xml"), damaged);
}

TEST_F(StoreTest, BackupCopiesTheTablesAndSkipsWhatFails) {
    IniFile(lang.textPath()).writeString("6000", "153", "Saving tables");
    ASSERT_TRUE(tables.openStore());
    IdGenerator(tables).nextId();
    box.remove("tbLackSites.xml");
    box.write("backup/tbData.xml", "previous good copy");
    box.write("tbData.xml", "<DATAPACKET"); // damaged: must not replace the copy

    RecordingProgress progress;
    EXPECT_EQ(tables.backupTables(progress), 4);
    for (const char* f :
         {"tbGenerator.xml", "tbResearch.xml", "tbSearchEngines.xml", "tbSearchQuery.xml"})
        EXPECT_EQ(box.read(std::string("backup/") + f), box.read(f)) << f;
    EXPECT_FALSE(box.exists("backup/tbLackSites.xml"));
    EXPECT_EQ(box.read("backup/tbData.xml"), "previous good copy");
    EXPECT_EQ(progress.totalMax, 6);
    EXPECT_EQ(progress.total, 6);
    EXPECT_EQ(progress.texts, std::vector<std::string>{"Saving tables"});
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(progress.hidden, 1);
}

TEST_F(StoreTest, BackupRunsItsPreparationFirstAndGoesOnWhenItFails) {
    ASSERT_TRUE(tables.openStore());
    RecordingProgress progress;
    int filesWhenPrepared = -1;
    bool visibleWhenPrepared = false;
    EXPECT_EQ(tables.backupTables(progress,
                                  [&] {
                                      visibleWhenPrepared = progress.visible;
                                      filesWhenPrepared = progress.total;
                                      throw Error("compaction failed");
                                  }),
              6);
    EXPECT_TRUE(visibleWhenPrepared);
    EXPECT_EQ(filesWhenPrepared, 0);
    EXPECT_EQ(box.read("backup/tbResearch.xml"), box.read("tbResearch.xml"));
}

TEST_F(StoreTest, RestoreCopiesTheBackupOverTheTables) {
    IniFile(lang.textPath()).writeString("6000", "154", "Restoring tables");
    ASSERT_TRUE(tables.openStore());
    IdGenerator(tables).nextId();
    RecordingProgress progress;
    ASSERT_EQ(tables.backupTables(progress), 6);
    IdGenerator(tables).nextId();
    IdGenerator(tables).nextId();
    box.remove("backup/tbSearchQuery.xml");
    const std::string query = box.read("tbSearchQuery.xml");

    RecordingProgress restore;
    EXPECT_EQ(tables.restoreTables(restore), 5);
    EXPECT_EQ(IdGenerator(tables).nextId(), 1); // the generator is back to its backup
    EXPECT_EQ(box.read("tbSearchQuery.xml"), query);
    EXPECT_EQ(restore.total, 6);
    EXPECT_EQ(restore.texts, std::vector<std::string>{"Restoring tables"});
    EXPECT_FALSE(restore.visible);
}

class ThrowingProgress : public RecordingProgress {
public:
    void stepTotal(const std::string&) override { throw Error("gauge failed"); }
};

TEST_F(StoreTest, ProgressIsHiddenAlsoWhenAStepFails) {
    ASSERT_TRUE(tables.openStore());
    ThrowingProgress progress;
    EXPECT_THROW(tables.backupTables(progress), Error);
    EXPECT_FALSE(progress.visible);
}

TEST_F(StoreTest, ViewsComputeTheirFields) {
    IniFile(lang.textPath()).writeString("6000", "57", "Internal");
    IniFile(lang.textPath()).writeString("6000", "58", "External");
    ASSERT_TRUE(tables.openStore());
    {
        TableConnection connection;
        auto data = connection.newTable();
        data->setFileName(tables.fileName("tbData"));
        data->open();
        data->append(
            TableRecord().set("id_data", 1).set("url", std::string(300, 'a')).set("title", "b"));
        data->append(TableRecord().set("id_data", 2).set("url", "short").set("title", "a"));
        data->close();
        auto lack = connection.newTable();
        lack->setFileName(tables.fileName("tbLackSites"));
        lack->open();
        for (int type : {0, 1, 2})
            lack->append(TableRecord()
                             .set("id_research", 9)
                             .set("tipo_lack_site", type)
                             .set("lack_sites", "http://x/" + std::to_string(type)));
        lack->append(TableRecord().set("id_research", 8).set("tipo_lack_site", 1));
        lack->close();
    }
    TableViews views(box.dir(), lang);
    Table& data = views.tbData();
    data.setIndexName("titleDesc");
    data.open();
    ASSERT_EQ(data.recordCount(), 2);
    EXPECT_EQ(data.asString(0, "calcUrl"), std::string(255, 'a'));
    EXPECT_EQ(data.asString(1, "calcUrl"), "short");
    EXPECT_EQ(data.fieldLabel("title"), "Título");
    EXPECT_EQ(data.fieldLabel("calcUrl"), "URL");
    data.close();

    Table& lack = views.tbLackSites();
    lack.setFilter(TableFilter::parse("id_research = 9"));
    lack.open();
    ASSERT_EQ(lack.recordCount(), 3);
    EXPECT_EQ(lack.asString(0, "calcTipo"), "Internal");
    EXPECT_EQ(lack.asString(1, "calcTipo"), "External");
    EXPECT_EQ(lack.asString(2, "calcTipo"), "Internal");
    EXPECT_EQ(lack.asString(1, "calcURL"), "http://x/1");
    EXPECT_EQ(lack.fieldLabel("nivel"), "Nível");
    lack.close();
}

} // namespace
} // namespace varnel
