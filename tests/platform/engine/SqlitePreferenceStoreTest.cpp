#include "platform/engine/SqlitePreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/engine/LogCapture.h"
#include "support/FailingDisk.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SqlitePreferenceStoreTest : public ::testing::Test {
  protected:
    SqlitePreferenceStoreTest() {
        // mkdtemp writes the final name over the X characters, so it needs a writable string and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "prefsXXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        // The two inner directories do not exist yet, so a store opened on this path has to create
        // them.
        path_ = (dir_ / "nested" / "dir" / "prefs.db").string();
    }
    ~SqlitePreferenceStoreTest() override { fs::remove_all(dir_); }

    static void WriteFile(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Coins 1 in the main file and 2 only in the write-ahead log of a
    // session killed before it closed, with no shared-memory index left.
    void LeaveTheLogOfAKilledSession() {
        SqlitePreferenceStore(path_).Set("Coins", 1);
        const pid_t killed = fork();
        ASSERT_GE(killed, 0);
        if (killed == 0) {
            auto* store = new SqlitePreferenceStore(path_);
            store->Set("Coins", 2);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(killed, &status, 0), killed);
        ASSERT_TRUE(fs::exists(path_ + "-wal"));
        fs::remove(path_ + "-shm");
    }
    // The store's file and folder read-only to everyone, and the folders
    // above it open to others, so a child running as nobody can read it
    // (root ignores the permissions).
    void MakeReadOnly() {
        const fs::path folder = fs::path(path_).parent_path();
        fs::permissions(path_,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        for (fs::path up = folder.parent_path(); up != dir_.parent_path(); up = up.parent_path()) {
            fs::permissions(up, fs::perms::others_exec | fs::perms::others_read,
                            fs::perm_options::add);
        }
    }
    void MakeWritable() {
        fs::permissions(fs::path(path_).parent_path(), fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
    }
    // Builds a database by hand, as another program (or an older build) would.
    void MakeDatabase(const std::string& sql) {
        fs::create_directories(fs::path(path_).parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << sql;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(SqlitePreferenceStoreTest, EverythingSetSurvivesReopening) {
    // Listed in byte order of the keys, because All() is compared as a sequence. "Key" comes well
    // before "key", and the two must stay separate entries.
    const std::vector<std::pair<std::string, PrefValue>> values{
        {"", std::string("empty key")},
        {"'; DROP TABLE prefs; --", std::string("Robert'); DELETE FROM prefs; --")},
        {"?1", 1},
        {"Key", std::string("upper")},
        {std::string("embedded\0nul", 12), std::string("a\0b", 3)},
        {"float.inf", std::numeric_limits<float>::infinity()},
        {"float.small", 1e-30f},
        {"float.tenth", 0.1f},
        {"int.max", std::numeric_limits<int>::max()},
        {"int.min", std::numeric_limits<int>::min()},
        {"key", std::string("lower")},
        {"quote\"s", std::string("")},
        {"unicode \xE2\x9C\x93", std::string("caf\xC3\xA9")},
    };
    {
        // The inner scope closes the store, so the values compared below come from the file and
        // not from its memory.
        LogCapture capture;
        SqlitePreferenceStore store(path_);
        EXPECT_TRUE(store.Persistent());
        for (const auto& [key, value] : values) store.Set(key, value);
        store.Set("deleted", 5);
        store.Delete("deleted");
        EXPECT_TRUE(capture.Lines().empty());
    }
    SqlitePreferenceStore reopened(path_);
    EXPECT_EQ(reopened.All(), values);

    reopened.DeleteAll();
    // The store that deleted everything is still open here, so the deletion must already have been
    // written.
    EXPECT_TRUE(SqlitePreferenceStore(path_).All().empty());
}

// Kept apart from the other values because NaN is not equal to itself, so comparing lists would
// fail even on a correct result. SQLite also turns a NaN bound as a double into NULL.
TEST_F(SqlitePreferenceStoreTest, NaNSurvivesReopening) {
    SqlitePreferenceStore(path_).Set("nan", std::numeric_limits<float>::quiet_NaN());
    SqlitePreferenceStore reopened(path_);
    const std::optional<PrefValue> value = reopened.Get("nan");
    ASSERT_TRUE(value && std::holds_alternative<float>(*value));
    EXPECT_TRUE(std::isnan(std::get<float>(*value)));
}

TEST_F(SqlitePreferenceStoreTest, UnusableFilesAreMovedAsideUntouched) {
    const struct {
        const char* name;
        const char* sql;  // builds the file; nullptr writes garbage bytes instead
    } cases[] = {
        {"garbage", nullptr},
        {"someone else's table", "CREATE TABLE scores (name TEXT, points INT)"},
        {"extra table",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
         "value); CREATE TABLE other (x)"},
        {"wrong columns", "CREATE TABLE prefs (name TEXT PRIMARY KEY, value)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "nested");
        if (c.sql) {
            MakeDatabase(c.sql);
        } else {
            WriteFile(path_, "this is not a database, just some bytes \x01\x02\xff");
        }
        const std::string original = ReadFile(path_);

        LogCapture capture;
        {
            SqlitePreferenceStore store(path_);
            EXPECT_TRUE(store.Persistent());
            EXPECT_TRUE(store.All().empty());
            store.Set("fresh", 1);
        }
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(capture.ContainsSubstring("'" + path_ + "'"));
        EXPECT_TRUE(capture.ContainsSubstring("'" + path_ + ".corrupt'"));
        EXPECT_EQ(ReadFile(path_ + ".corrupt"), original);
        EXPECT_EQ(SqlitePreferenceStore(path_).Get("fresh"), PrefValue(1));
    }
}

TEST_F(SqlitePreferenceStoreTest, DamageOnlyTheIntegrityCheckSeesIsMovedAside) {
    MakeDatabase(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO prefs SELECT 'key' || i, 'string', 'x' FROM n");
    // Wreck the key index, which reading every row never touches.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // SQLite builds this index by itself for the text primary key. The query asks for its root
    // page and the page size, which together locate it in the file.
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                       "sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'",
                       -1, &query, nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    const auto page = static_cast<std::size_t>(sqlite3_column_int(query, 0));
    const auto pageSize = static_cast<std::size_t>(sqlite3_column_int(query, 1));
    sqlite3_finalize(query);
    sqlite3_close(db);
    std::string bytes = ReadFile(path_);
    ASSERT_GE(bytes.size(), page * pageSize);
    // Pages are numbered from 1, so page 3 with a size of 4096 covers bytes 8192 to 12287. The
    // pattern puts a 0 in the page's first byte, which is not a valid b-tree page type.
    for (std::size_t i = (page - 1) * pageSize; i < page * pageSize; ++i) {
        bytes[i] = static_cast<char>(i * 37);
    }
    WriteFile(path_, bytes);

    LogCapture capture;
    SqlitePreferenceStore store(path_);
    EXPECT_TRUE(store.Persistent());
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(capture.ContainsSubstring("integrity check failed"));
    EXPECT_TRUE(capture.ContainsSubstring("moved it to '" + path_ + ".corrupt'"));
    // Compared with the damaged bytes, since that is the file the store was given.
    EXPECT_EQ(ReadFile(path_ + ".corrupt"), bytes);
}

TEST_F(SqlitePreferenceStoreTest, EarlierCorruptCopiesAreNeverReplaced) {
    WriteFile(path_ + ".corrupt", "first");
    WriteFile(path_ + ".corrupt.1", "second");
    WriteFile(path_, "third");

    LogCapture capture;
    SqlitePreferenceStore store(path_);
    EXPECT_TRUE(store.Persistent());
    EXPECT_EQ(ReadFile(path_ + ".corrupt"), "first");
    EXPECT_EQ(ReadFile(path_ + ".corrupt.1"), "second");
    // The plain suffix and ".1" are taken, so the search for a free name goes on to ".2".
    EXPECT_EQ(ReadFile(path_ + ".corrupt.2"), "third");
    EXPECT_TRUE(capture.ContainsSubstring(path_ + ".corrupt.2"));
}

TEST_F(SqlitePreferenceStoreTest, FallsBackToMemoryWhenNoFileCanBeMade) {
    // A regular file where a directory should be: nothing can be created below it.
    WriteFile((dir_ / "blocker").string(), "x");
    const std::string path = (dir_ / "blocker" / "prefs.db").string();

    LogCapture capture;
    SqlitePreferenceStore store(path);
    EXPECT_FALSE(store.Persistent());
    // The failure is logged once on opening. The count is checked again after the Set and Delete
    // below, which must work in memory without adding a line.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.ContainsSubstring("'" + path + "'"));
    EXPECT_TRUE(capture.ContainsSubstring("will not be saved"));

    store.Set("k", 3);
    EXPECT_EQ(store.Get("k"), PrefValue(3));
    store.Delete("k");
    EXPECT_FALSE(store.Get("k"));
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(ReadFile((dir_ / "blocker").string()), "x");
}

// A value another program wrote in some other encoding is damage to that
// value alone: the rest loads, the file stays where it is, and the value is
// only replaced when the game sets it again.
TEST_F(SqlitePreferenceStoreTest, AValueThatIsNotUtf8ReadsAsUnsetAndIsLogged) {
    // The byte FF cannot occur in UTF-8. One row has it in the value and another in the key, so
    // both kinds of bad text are tried beside a good row.
    MakeDatabase(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
        "INSERT INTO prefs VALUES ('good', 'string', 'fine');"
        "INSERT INTO prefs VALUES ('bad', 'string', CAST(x'6361ff' AS TEXT));"
        "INSERT INTO prefs VALUES (CAST(x'ff' AS TEXT), 'int', 3);");
    {
        LogCapture capture;
        SqlitePreferenceStore store(path_);
        EXPECT_TRUE(store.Persistent());
        EXPECT_EQ(store.All(),
                  (std::vector<std::pair<std::string, PrefValue>>{{"good", std::string("fine")}}));
        EXPECT_TRUE(capture.ContainsSubstring("the value of 'bad' is not UTF-8 text"));
        // The unreadable key is logged in escaped form, which keeps the log line itself valid
        // text.
        EXPECT_TRUE(capture.ContainsSubstring("the value of '\\xFF' is not UTF-8 text"));
        EXPECT_EQ(capture.Lines().size(), 2u);
        EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
    }
    {
        LogCapture capture;
        SqlitePreferenceStore store(path_);
        EXPECT_EQ(capture.Lines().size(), 2u) << "the rows are still in the file";
        store.Set("bad", std::string("mended"));
    }
    LogCapture capture;
    SqlitePreferenceStore store(path_);
    EXPECT_EQ(store.Get("bad"), PrefValue(std::string("mended")));
    // Setting 'bad' replaced its row, so only the row with the unreadable key is still reported.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

// One value that cannot be read is damage to that value alone, like text that
// is not UTF-8: the others load and the file stays where it is.
TEST_F(SqlitePreferenceStoreTest, AValueOfTheWrongTypeOrRangeIsSkippedAndTheRestKept) {
    MakeDatabase(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
        "INSERT INTO prefs VALUES ('Coins', 'int', 'lots');"
        "INSERT INTO prefs VALUES ('Big', 'int', 4294967296);"
        "INSERT INTO prefs VALUES ('Number', 'string', 3);"
        "INSERT INTO prefs VALUES ('Blob', 'blob', x'00');"
        "INSERT INTO prefs VALUES ('UnlockedLevels', 'int', 4);"
        "INSERT INTO prefs VALUES ('Name', 'string', 'Vinnie');");
    LogCapture capture;
    SqlitePreferenceStore store(path_);
    EXPECT_TRUE(store.Persistent());
    EXPECT_EQ(store.All(), (std::vector<std::pair<std::string, PrefValue>>{
                               {"Name", std::string("Vinnie")}, {"UnlockedLevels", 4}}));
    EXPECT_TRUE(capture.ContainsSubstring(
        "the value of 'Coins' cannot be read (type 'int', stored as text)"));
    EXPECT_TRUE(capture.ContainsSubstring("the value of 'Big' (4294967296) is out of range"));
    EXPECT_TRUE(capture.ContainsSubstring("the value of 'Number' cannot be read"));
    EXPECT_TRUE(capture.ContainsSubstring("the value of 'Blob' cannot be read"));
    EXPECT_EQ(capture.Lines().size(), 4u);
    EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
    store.Set("Coins", 70);
    EXPECT_EQ(SqlitePreferenceStore(path_).Get("Coins"), PrefValue(70));
}

// Another connection holding the write lock for longer than the busy wait
// leaves the file as it is: nothing moved aside, nothing read or written.
TEST_F(SqlitePreferenceStoreTest, AFileLockedByAnotherConnectionIsLeftInPlace) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an existing store" : "a new file");
        fs::remove_all(dir_ / "nested");
        if (existing) {
            SqlitePreferenceStore(path_).Set("Coins", 900);
        } else {
            MakeDatabase("");
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            LogCapture capture;
            SqlitePreferenceStore store(path_, 50);
            EXPECT_TRUE(store.Busy());
            EXPECT_FALSE(store.Persistent());
            store.Set("Coins", 1);
            ASSERT_EQ(capture.Lines().size(), 1u);
            EXPECT_TRUE(capture.ContainsSubstring("is held by another program"));
            EXPECT_TRUE(capture.ContainsSubstring("left as it is"));
        }
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
        SqlitePreferenceStore after(path_);
        EXPECT_FALSE(after.Busy());
        EXPECT_EQ(after.Get("Coins"), existing ? std::optional<PrefValue>(900) : std::nullopt);
    }
}

// A store in a folder that cannot be written (and a file that cannot): its
// values are read and used, one line says changes will not last, and the
// file is left as it was. Checked in a child that gives up root, since root
// writes anywhere.
TEST_F(SqlitePreferenceStoreTest, AReadOnlyStoreIsReadAndLeftAsItIs) {
    {
        SqlitePreferenceStore store(path_);
        store.Set("Coins", 1234);
        store.Set("Name", std::string("Vinnie"));
    }
    MakeReadOnly();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        LogCapture capture;
        SqlitePreferenceStore store(path_);
        int failures = 0;
        failures += store.Get("Coins") != std::optional<PrefValue>(1234);
        failures += store.Get("Name") != std::optional<PrefValue>(std::string("Vinnie"));
        failures += store.Persistent();
        failures += capture.Lines().size() != 1u;
        failures += !capture.ContainsSubstring(
            "its saved values are used, but changes will not "
            "be saved");
        store.Set("Coins", 5);
        failures += store.Get("Coins") != std::optional<PrefValue>(5);
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    MakeWritable();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
    EXPECT_EQ(SqlitePreferenceStore(path_).Get("Coins"), PrefValue(1234));
}

// A session killed before its log was merged leaves its last sets in the
// log; in a folder that cannot be written, and without the log's
// shared-memory index, only the main file can be read, and a line says the
// values may be a session old.
TEST_F(SqlitePreferenceStoreTest, AReadOnlyStoreWhoseLogCannotBeReadSaysItsValuesMayBeOld) {
    ASSERT_NO_FATAL_FAILURE(LeaveTheLogOfAKilledSession());

    MakeReadOnly();
    int status = 0;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        LogCapture capture;
        SqlitePreferenceStore store(path_);
        int failures = 0;
        failures += store.Get("Coins") != std::optional<PrefValue>(1);
        failures += capture.Lines().size() != 2u;
        failures += !capture.Contains(
            "Preferences file '" + path_ + "': its write-ahead log '" + path_ +
            "-wal' was not read (it needs a shared-memory index '" + path_ +
            "-shm', which this read-only folder cannot hold); the values used are those of the "
            "main file and may be a session old");
        _exit(failures);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    MakeWritable();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Nothing was lost: writable again, the log is read.
    EXPECT_EQ(SqlitePreferenceStore(path_).Get("Coins"), PrefValue(2));
}

// The same fall-back forced by a full disk, in a folder that may be written:
// the line blames the disk, in its own words, and not a read-only folder.
TEST_F(SqlitePreferenceStoreTest, AFullDiskThatKeepsTheLogFromBeingReadIsNamedNotTheFolder) {
    ASSERT_NO_FATAL_FAILURE(LeaveTheLogOfAKilledSession());

    failing_disk::Install();
    {
        failing_disk::Scope full(failing_disk::Failure::FullIndexToo);
        LogCapture capture;
        SqlitePreferenceStore store(path_);
        EXPECT_EQ(store.Get("Coins"), std::optional<PrefValue>(1));
        EXPECT_TRUE(capture.Contains(
            "Preferences file '" + path_ + "': its write-ahead log '" + path_ +
            "-wal' was not read (it needs a shared-memory index '" + path_ +
            "-shm', which cannot be made: the disk is full); the values used are those of the "
            "main file and may be a session old"))
            << ::testing::PrintToString(capture.Texts());
        EXPECT_FALSE(capture.ContainsSubstring("read-only"))
            << ::testing::PrintToString(capture.Texts());
    }
    // Nothing was lost: with room again, the log is read.
    EXPECT_EQ(SqlitePreferenceStore(path_).Get("Coins"), PrefValue(2));
}

TEST_F(SqlitePreferenceStoreTest, SetsGoThroughTheWriteAheadLog) {
    SqlitePreferenceStore store(path_);
    EXPECT_TRUE(store.JournalIsWriteAheadLog());
    store.Set("k", 1);
    // The mode belongs to the file: another connection sees it too.
    sqlite3* db = nullptr;
    // Opened while the store still has the file open.
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &query, nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "wal");
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// Without a sync on every set, a set that returned must still be in the file
// when the process dies on the spot, with no destructor and no checkpoint.
TEST_F(SqlitePreferenceStoreTest, AKilledProcessKeepsEverySetThatReturned) {
    // This temporary store is closed before the fork, because an SQLite connection must not be
    // carried into a child process.
    SqlitePreferenceStore(path_).Set("before", 1);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Allocated and not deleted, and _exit skips destructors and exit handlers, so the
        // connection is not closed in the normal way.
        auto* store = new SqlitePreferenceStore(path_);
        store->Set("during", 2);
        store->Set("before", 3);
        _exit(0);
    }
    int status = 0;
    // Waiting for the child comes first, so that its writes are finished before the files are
    // examined.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Closing the last connection normally merges the log and removes it. Its presence shows that
    // the reopened store has to recover both values from the log.
    ASSERT_TRUE(fs::exists(path_ + "-wal")) << "the child left its log unmerged";
    SqlitePreferenceStore reopened(path_);
    EXPECT_EQ(reopened.Get("during"), PrefValue(2));
    EXPECT_EQ(reopened.Get("before"), PrefValue(3));
}

// A full disk (or one that fails) in the middle of a session: the game
// keeps its changes in memory, one line says why in words, every change that
// did not reach the file is counted, and what was saved before is kept.
TEST_F(SqlitePreferenceStoreTest, ASaveTheDiskRefusesIsLoggedOnceAndCounted) {
    failing_disk::Install();
    struct Case {
        const char* what;
        failing_disk::Failure failure;
        std::string says;
    };
    const Case cases[] = {
        {"full", failing_disk::Failure::Full, ": the disk is full;"},
        {"a failing disk", failing_disk::Failure::IoErrorEio,
         ": the disk failed to read or write; SQLite: \"disk I/O error\";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(fs::path(path_).parent_path());
        LogCapture capture;
        {
            SqlitePreferenceStore store(path_);
            ASSERT_TRUE(store.Persistent());
            store.Set("Coins", 10);
            store.Set("Name", std::string("Vinnie"));
            {
                failing_disk::Scope full(c.failure);
                store.Set("Coins", 20);
                store.Set("Level", 3);
                store.Delete("Name");
            }
            EXPECT_EQ(store.FailedSaves(), 3);
            EXPECT_EQ(": " + store.SaveFailure() + ";",
                      c.says.substr(0, store.SaveFailure().size() + 3))
                << store.SaveFailure();
            EXPECT_EQ(store.Get("Coins"), PrefValue(20)) << "the game goes on with its changes";
            ASSERT_EQ(capture.Lines().size(), 1u) << "logged once, not once a save";
            EXPECT_TRUE(capture.ContainsSubstring("Could not save 'Coins' in preferences file '" +
                                                  path_ + "'" + c.says))
                << capture.Texts()[0];
        }
        SqlitePreferenceStore reopened(path_);
        EXPECT_EQ(reopened.Get("Coins"), PrefValue(10)) << "what was saved before is kept";
        EXPECT_FALSE(reopened.Get("Level"));
        EXPECT_EQ(reopened.Get("Name"), PrefValue(std::string("Vinnie")));
    }
}

// No room even to make the store: the message says the disk is full, not
// only "disk I/O error", and every change of the session counts as unsaved.
TEST_F(SqlitePreferenceStoreTest, AStoreTheDiskKeepsFromBeingMadeSaysSoAndCountsEveryChange) {
    failing_disk::Install();
    LogCapture capture;
    failing_disk::Scope full(failing_disk::Failure::Full);
    SqlitePreferenceStore store(path_);
    EXPECT_FALSE(store.Persistent());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.ContainsSubstring("'" + path_ + "' cannot be written (the disk is full"))
        << capture.Texts()[0];
    store.Set("Coins", 5);
    store.DeleteAll();
    EXPECT_EQ(store.FailedSaves(), 2);
    EXPECT_EQ(store.SaveFailure().rfind("the disk is full", 0), 0u) << store.SaveFailure();
    EXPECT_EQ(capture.Lines().size(), 1u);
}

}  // namespace
}  // namespace engine
