/*
 * Checks a preference store that works in memory and writes to an SQLite file only on Save. Most
 * tests set values, save, and go through Restart, which drops the old store and loads the file
 * into a new one, so that only what reached the disk is seen. RawDb and direct byte writes change
 * the file behind the store's back to imitate damage, foreign files and other processes. ErrorLog
 * collects the errors reported meanwhile. A file the store cannot accept is expected to be moved
 * aside and replaced by an empty one.
 */
#include "engine/storage/PreferenceStore.h"

#include "StorageTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

using engine::PreferenceStore;
using storage_test::ErrorLog;
using storage_test::ReadFile;
using storage_test::TempDir;
using storage_test::WriteFile;

namespace {

// A second connection to the same file, as another process would have.
class RawDb {
public:
    // EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    explicit RawDb(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &h_), SQLITE_OK); }
    ~RawDb() { sqlite3_close(h_); }
    void Exec(const std::string& sql) {
        // A failure here ends only Exec; the calling test goes on.
        ASSERT_EQ(sqlite3_exec(h_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h_);
    }
    // The condition is pasted into the SQL as it stands. Returns -1 when no row comes back, so a
    // failed query cannot pass for a count of 0.
    int Count(const std::string& where) {
        sqlite3_stmt* s = nullptr;
        std::string sql = "SELECT count(*) FROM prefs WHERE " + where;
        EXPECT_EQ(sqlite3_prepare_v2(h_, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
        int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        // sqlite3_close refuses to close a connection that still has an open statement.
        sqlite3_finalize(s);
        return n;
    }

private:
    sqlite3* h_ = nullptr;
};

class PreferenceStoreTest : public ::testing::Test {
protected:
    // Declared before path, whose initializer uses it.
    TempDir dir;
    std::string path = (dir / "prefs.db").string();

    // Simulates the process going away and starting again.
    std::unique_ptr<PreferenceStore> Restart(std::unique_ptr<PreferenceStore> old = nullptr) {
        // The old store must be gone before the new one opens, so that its unsaved changes are
        // lost and two stores never share the file here.
        old.reset();
        auto s = std::make_unique<PreferenceStore>();
        EXPECT_TRUE(s->Open(path));
        return s;
    }
};

TEST_F(PreferenceStoreTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    auto s = Restart();
    s->SetInt("coins", 120);
    s->SetFloat("volume", 0.75f);
    s->SetString("name", "Ana");
    EXPECT_EQ(s->GetInt("coins"), 120);  // visible before any save
    ASSERT_TRUE(s->Save());

    // One unsaved change of each kind: an overwrite, a new key and a deletion. All three must be
    // undone by the restart.
    s->SetInt("coins", 999);
    s->SetString("fresh", "never saved");
    s->DeleteKey("name");
    s = Restart(std::move(s));

    EXPECT_EQ(s->GetInt("coins"), 120);
    EXPECT_EQ(s->GetFloat("volume"), 0.75f);
    EXPECT_EQ(s->GetString("name"), "Ana");
    EXPECT_FALSE(s->HasKey("fresh"));
}

TEST_F(PreferenceStoreTest, ValuesRoundTripExactly) {
    // Values that are easily lost on the way: SQLite stores a NaN bound as a double as NULL, and a
    // negative zero can come back as plain zero.
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::quiet_NaN()};
    const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::string strings[] = {"", std::string("a\0b", 3), "汉字 ünï 😀", std::string(100000, 'x')};

    auto s = Restart();
    for (std::size_t i = 0; i < std::size(floats); ++i) s->SetFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(ints); ++i) s->SetInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i) s->SetString("s" + std::to_string(i), strings[i]);
    // The empty key and a key with a NUL inside are ordinary keys.
    s->SetInt("", 5);
    s->SetInt(std::string("k\0ey", 4), 6);
    ASSERT_TRUE(s->Save());
    s = Restart(std::move(s));

    // Compared as bits, because NaN differs from itself and -0.0f equals 0.0f under ==. The
    // defaults 1.0f, 7 and "?" are not among the stored values, so a lost key shows.
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s->GetFloat("f" + std::to_string(i), 1.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << "float #" << i;
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(s->GetInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(s->GetString("s" + std::to_string(i), "?"), strings[i]);
    EXPECT_EQ(s->GetInt(""), 5);
    EXPECT_EQ(s->GetInt(std::string("k\0ey", 4)), 6);
    // The key with the NUL must not have been cut short to "k".
    EXPECT_FALSE(s->HasKey("k"));
}

TEST_F(PreferenceStoreTest, ReadingAnotherTypeConvertsIntToFloatOnly) {
    // Expected results of the three getters for one key. A getter of another type returns the
    // caller's default, except that an int can be read as a float: 3 gives 3.0f. The string "7" is
    // not parsed into a number.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults used below: int -1, float -2.5, string "dflt".
    const Case cases[] = {
        {"int", 3, 3.0f, "dflt"},         {"float", -1, 3.5f, "dflt"},
        {"wholeFloat", -1, 4.0f, "dflt"},  // an integral float is still a float
        {"string", -1, -2.5f, "7"},       {"missing", -1, -2.5f, "dflt"},
    };
    auto s = Restart();
    s->SetInt("int", 3);
    s->SetFloat("float", 3.5f);
    s->SetFloat("wholeFloat", 4.0f);
    s->SetString("string", "7");
    ASSERT_TRUE(s->Save());

    for (int pass = 0; pass < 2; ++pass) {  // in memory, then as loaded from the file
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (pass ? " after restart" : ""));
            EXPECT_EQ(s->GetInt(c.key, -1), c.asInt);
            EXPECT_EQ(s->GetFloat(c.key, -2.5f), c.asFloat);
            EXPECT_EQ(s->GetString(c.key, "dflt"), c.asString);
        }
        // Also runs after the second pass, so the lines below work on a freshly loaded store.
        s = Restart(std::move(s));
    }

    s->SetString("int", "now text");  // a set replaces the type too
    EXPECT_EQ(s->GetInt("int", -1), -1);
    EXPECT_EQ(s->GetString("int"), "now text");
}

TEST_F(PreferenceStoreTest, DeletionsAreSavedLikeAnyOtherChange) {
    auto s = Restart();
    s->SetInt("a", 1);
    s->SetInt("b", 2);
    s->SetInt("c", 3);
    ASSERT_TRUE(s->Save());

    // Removing a key takes effect in memory at once but needs a Save, like a set.
    s->DeleteKey("a");
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_EQ(s->GetInt("a", -1), -1);
    ASSERT_TRUE(s->Save());
    s = Restart(std::move(s));
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_TRUE(s->HasKey("b"));

    s->DeleteAll();
    EXPECT_FALSE(s->HasKey("b"));
    s = Restart(std::move(s));  // not saved: nothing deleted
    EXPECT_EQ(s->GetInt("b"), 2);
    EXPECT_EQ(s->GetInt("c"), 3);

    s->DeleteAll();
    s->SetInt("d", 4);  // set after DeleteAll must survive the save of the DeleteAll
    ASSERT_TRUE(s->Save());
    s = Restart(std::move(s));
    EXPECT_FALSE(s->HasKey("b"));
    EXPECT_FALSE(s->HasKey("c"));
    EXPECT_EQ(s->GetInt("d"), 4);
}

TEST_F(PreferenceStoreTest, UnreadableDatabaseIsKeptAsideAndAFreshOneIsUsed) {
    // 4096 equal bytes, without the header that marks an SQLite file.
    auto makeGarbage = [&] { WriteFile(path, std::string(4096, '\x5a')); };
    auto makeForeignTable = [&] {
        RawDb db(path);
        db.Exec("CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('x', 'y');");
    };
    auto makeDamagedPages = [&] {
        {
            PreferenceStore good;
            ASSERT_TRUE(good.Open(path));
            for (int i = 0; i < 2000; ++i) good.SetString("key" + std::to_string(i), std::string(50, 'v'));
            ASSERT_TRUE(good.Save());
        }
        std::string bytes = ReadFile(path);
        // Makes sure the range overwritten below, bytes 4096 to 12287, lies inside the file.
        ASSERT_GT(bytes.size(), 3 * 4096u);
        for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);  // header intact
        WriteFile(path, bytes);
    };
    // Loading scans the table only, so damage to the key index shows in the integrity check alone;
    // missing it would leave a store whose every later Save fails.
    auto makeDamagedIndex = [&] {
        {
            PreferenceStore good;
            ASSERT_TRUE(good.Open(path));
            for (int i = 0; i < 2000; ++i) good.SetString("key" + std::to_string(i), "v");
            ASSERT_TRUE(good.Save());
        }
        int root = 0, pageSize = 0;
        {
            sqlite3* h = nullptr;
            sqlite3_open(path.c_str(), &h);
            // Finds the page where the index that SQLite keeps for the key column begins. The
            // callback copies the number out and returns 0, since any other value would abort the
            // query.
            sqlite3_exec(
                h, "SELECT rootpage FROM sqlite_master WHERE type = 'index'",
                [](void* out, int, char** v, char**) {
                    *static_cast<int*>(out) = std::atoi(v[0]);
                    return 0;
                },
                &root, nullptr);
            sqlite3_exec(
                h, "PRAGMA page_size",
                [](void* out, int, char** v, char**) {
                    *static_cast<int*>(out) = std::atoi(v[0]);
                    return 0;
                },
                &pageSize, nullptr);
            sqlite3_close(h);
        }
        // Page 1 holds the file header and schema, and 0 would mean the query found no index.
        ASSERT_GT(root, 1);
        std::string bytes = ReadFile(path);
        // SQLite numbers pages from 1, so with 4096-byte pages root page 3 covers bytes 8192 to
        // 12287.
        for (int i = 0; i < pageSize; ++i)
            bytes[static_cast<std::size_t>((root - 1) * pageSize + i)] = static_cast<char>(i * 13);
        WriteFile(path, bytes);
    };
    // Files made to look like a store: a view would hand Open endless rows, an index in the table's
    // place would make every Open fail, a trigger would run on every Save.
    auto crafted = [&](const char* sql, bool withStore = false) {
        // Captures by value, because the returned function runs after crafted's own parameters are
        // gone. With withStore it first saves a valid store, so the SQL spoils an otherwise good
        // file.
        return [this, sql, withStore] {
            if (withStore) {
                PreferenceStore good;
                ASSERT_TRUE(good.Open(path));
                good.SetString("key1", "v");
                ASSERT_TRUE(good.Save());
            }
            // The temporary connection closes at the end of this statement, before the test reads
            // the file.
            RawDb(path).Exec(sql);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // In the size cases hex() writes two characters per byte, so 8388609 bytes become a text of
    // 16777218, and the key has 16777217 bytes. Both are just over 16 MiB.
    const Case cases[] = {
        {"garbage bytes", makeGarbage},
        {"foreign table", makeForeignTable},
        {"damaged pages", makeDamagedPages},
        {"damaged key index", makeDamagedIndex},
        {"view named prefs",
         crafted("CREATE VIEW prefs(key, kind, value) AS WITH RECURSIVE n(i) AS "
                 "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT 'key' || i, 0, i FROM n")},
        {"index named prefs", crafted("CREATE TABLE t(a); CREATE INDEX prefs ON t(a)")},
        {"trigger", crafted("CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END", true)},
        {"view beside the table", crafted("CREATE VIEW v AS SELECT 1", true)},
        {"extra table", crafted("CREATE TABLE other(x)", true)},
        {"extra index", crafted("CREATE INDEX byKind ON prefs(kind)", true)},
        {"table of another shape", crafted("CREATE TABLE prefs(key TEXT COLLATE NOCASE PRIMARY KEY NOT NULL, "
                                           "kind INTEGER NOT NULL, value)")},
        {"value over the size limit",
         crafted("INSERT INTO prefs VALUES('big', 2, hex(zeroblob(8388609)))", true)},
        {"key over the size limit",
         crafted("INSERT INTO prefs VALUES(CAST(zeroblob(16777217) AS BLOB), 2, 'v')", true)},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files set aside by the case before would otherwise satisfy the search for a kept file
        // below.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        c.make();
        // Taken before Open, which is expected to move the file.
        const std::string before = ReadFile(path);

        ErrorLog log;
        PreferenceStore s;
        // Open still succeeds, because it carries on with a fresh database.
        EXPECT_TRUE(s.Open(path));
        EXPECT_TRUE(s.IsOpen());
        EXPECT_TRUE(log.Mentions(path)) << "the error names the file";
        // Several makers put a key1 in the file, so finding it would mean that bad data was taken
        // over.
        EXPECT_FALSE(s.HasKey("key1"));

        auto names = dir.Names();
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        auto aside = std::find_if(names.begin(), names.end(),
                                  [](auto& n) { return n.rfind("prefs.db.corrupt-", 0) == 0; });
        ASSERT_NE(aside, names.end());
        EXPECT_EQ(ReadFile(dir / *aside), before) << "the bad file is kept byte for byte";

        // The replacement must be a working store: it saves, and a second store reads it without
        // reporting an error.
        s.SetInt("after", 1);
        ASSERT_TRUE(s.Save());
        PreferenceStore again;
        ErrorLog quiet;
        ASSERT_TRUE(again.Open(path));
        EXPECT_EQ(again.GetInt("after"), 1);
        EXPECT_TRUE(quiet.errors.empty());
    }
}

TEST_F(PreferenceStoreTest, TwoCorruptionsInOneSecondKeepBothFiles) {
    for (char fill : {'a', 'b'}) {
        // The second round writes over the fresh database left by the first, so Open has to find
        // another free name for it.
        WriteFile(path, std::string(2048, fill));
        ErrorLog log;
        PreferenceStore s;
        EXPECT_TRUE(s.Open(path));
    }
    auto names = dir.Names();
    int aside = 0;
    for (auto& n : names) aside += n.rfind("prefs.db.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 2);
}

TEST_F(PreferenceStoreTest, FailedSaveWritesNothingAndKeepsChangesForTheNextSave) {
    auto s = Restart();
    s->SetInt("kept", 1);
    ASSERT_TRUE(s->Save());

    // Another process swaps the table for one that refuses the key "b" (and later swaps it back).
    RawDb other(path);
    // SQLite cannot add a CHECK to an existing table, so the rows are copied into a new one that
    // takes over the name. The check text goes in after the last column.
    auto swapTable = [&](const std::string& check) {
        other.Exec(
            "ALTER TABLE prefs RENAME TO old; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER "
            "NOT "
            "NULL, value" +
            check + "); INSERT INTO prefs SELECT * FROM old; DROP TABLE old;");
    };
    swapTable(", CHECK (key <> 'b')");
    // One change the table accepts, one it refuses and a deletion, so a save applied in part would
    // show in the counts below.
    s->SetInt("a", 10);
    s->SetInt("b", 20);
    s->DeleteKey("kept");
    {
        ErrorLog log;
        EXPECT_FALSE(s->Save());
        EXPECT_TRUE(log.Mentions("CHECK constraint failed")) << log.All();
    }
    EXPECT_EQ(s->GetInt("a"), 10);
    EXPECT_EQ(s->GetInt("b"), 20);
    EXPECT_EQ(other.Count("key = 'a'"), 0) << "one transaction: nothing of the failed save is stored";
    EXPECT_EQ(other.Count("key = 'kept'"), 1);

    swapTable("");
    // Nothing is set again after the failure: this Save must still hold all three changes.
    ASSERT_TRUE(s->Save());
    s = Restart(std::move(s));
    EXPECT_EQ(s->GetInt("a"), 10);
    EXPECT_EQ(s->GetInt("b"), 20);
    EXPECT_FALSE(s->HasKey("kept"));
}

TEST_F(PreferenceStoreTest, TriggersAddedWhileOpenNeverRun) {
    auto s = Restart();
    s->SetInt("kept", 1);
    ASSERT_TRUE(s->Save());
    RawDb other(path);
    other.Exec("CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
    s->SetInt("a", 2);
    ASSERT_TRUE(s->Save());
    // Had the trigger fired, the insert would have emptied the table. Counting through the other
    // connection only reads, so it cannot set the trigger off.
    EXPECT_EQ(other.Count("key IN ('kept', 'a')"), 2);
}

TEST_F(PreferenceStoreTest, OversizedKeysAndTextsAreRefusedSoTheFileStaysReadable) {
    const std::size_t limit = PreferenceStore::kMaxBytes;
    auto s = Restart();
    s->SetString("big", "old");
    {
        ErrorLog log;
        // One byte over the limit, first as a value and then as a key. Each refused set reports
        // one error and leaves the stored value as it was.
        s->SetString("big", std::string(limit + 1, 'x'));
        s->SetInt(std::string(limit + 1, 'k'), 1);
        EXPECT_EQ(log.errors.size(), 2u) << log.All();
    }
    EXPECT_EQ(s->GetString("big"), "old");
    // Exactly at the limit is accepted for both.
    s->SetString("big", std::string(limit, 'x'));
    s->SetString(std::string(limit, 'k'), "v");
    ASSERT_TRUE(s->Save());
    ErrorLog log;
    // Loading must allow the same sizes as setting, or a file the store wrote itself would be
    // rejected on the next start.
    s = Restart(std::move(s));
    EXPECT_TRUE(log.errors.empty()) << log.All();
    EXPECT_EQ(s->GetString("big").size(), limit);
    EXPECT_EQ(s->GetString(std::string(limit, 'k')), "v");
}

TEST_F(PreferenceStoreTest, WorksInMemoryBeforeOpenAndKeepsThoseChangesUnsaved) {
    {
        auto s = Restart();
        s->SetInt("stored", 1);
        s->SetInt("removedEarly", 2);
        ASSERT_TRUE(s->Save());
    }
    PreferenceStore s;
    // Changes made before Open wait in memory and are laid over the loaded rows: early stays 5,
    // stored comes from the file as 1, and the deletion wins over the stored 2.
    s.SetInt("early", 5);
    s.DeleteKey("removedEarly");
    EXPECT_EQ(s.GetInt("early"), 5);
    {
        ErrorLog log;
        // With no file open, Save reports failure but keeps the changes.
        EXPECT_FALSE(s.Save());
        EXPECT_FALSE(log.errors.empty());
    }
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("early"), 5);
    EXPECT_EQ(s.GetInt("stored"), 1);
    EXPECT_FALSE(s.HasKey("removedEarly"));
    ASSERT_TRUE(s.Save());
    s.Close();
    // Close empties the memory as well, so even a saved key is gone until the next Open.
    EXPECT_FALSE(s.HasKey("early"));
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("early"), 5);
    EXPECT_FALSE(s.HasKey("removedEarly"));
}

TEST_F(PreferenceStoreTest, UnopenableLocationFailsLoudlyAndStaysInMemory) {
    ErrorLog log;
    PreferenceStore s;
    const std::string nowhere = (dir / "missing" / "prefs.db").string();
    // The parent folder does not exist, and neither Open nor Save may create it.
    EXPECT_FALSE(s.Open(nowhere));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_TRUE(log.Mentions(nowhere));
    s.SetString("k", "v");
    EXPECT_EQ(s.GetString("k"), "v");
    EXPECT_FALSE(s.Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(PreferenceStoreTest, StaticFrontUsesOneStore) {
    // The store behind Prefs is shared by the whole process, so the test starts by closing
    // whatever may be open.
    engine::Prefs::Close();
    ASSERT_TRUE(engine::Prefs::Open(path));
    engine::Prefs::SetFloat("volume", 0.5f);
    EXPECT_EQ(engine::Prefs::Store().GetFloat("volume"), 0.5f);
    ASSERT_TRUE(engine::Prefs::Save());
    engine::Prefs::Close();
    EXPECT_FALSE(engine::Prefs::HasKey("volume"));
    ASSERT_TRUE(engine::Prefs::Open(path));
    EXPECT_EQ(engine::Prefs::GetFloat("volume"), 0.5f);
    // Leaves the shared store closed, as it outlives this test and its folder.
    engine::Prefs::Close();
}

}  // namespace
