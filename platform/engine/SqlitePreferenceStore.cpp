#include "platform/engine/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreate =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

// Finalizes on every path out of a query.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// On failure the connection's message is copied at once, since later calls on the same connection
// can replace it.
bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out, std::string* problem) {
    if (sqlite3_prepare_v2(db, sql, -1, out, nullptr) == SQLITE_OK) return true;
    *problem = sqlite3_errmsg(db);
    return false;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its byte count, because fetching may convert the value and the
    // count must describe the converted form. Building the string from the count keeps any NUL
    // bytes inside it. A NULL column gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// Less room than this on the store's disk, and a write that failed there
// failed for want of room: SQLite needs a few pages for a commit.
constexpr unsigned long long kFullBelowBytes = 64 * 1024;

// Whether the disk that holds `path` has (almost) no room left.
bool DiskFull(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    struct statvfs room {};
    if (::statvfs(folder.c_str(), &room) != 0) return false;
    // Root may write into the blocks kept back from everyone else.
    const unsigned long long blocks = ::geteuid() == 0 ? room.f_bfree : room.f_bavail;
    return blocks * room.f_frsize < kFullBelowBytes;
}

// What kept a write from the file, in words, when the disk was to blame.
// SQLite says "database or disk is full" for some writes, and only "disk I/O
// error" for others (a log or journal that cannot grow, a shared-memory
// index that cannot be mapped), with the system's error not always kept; the
// room left on the disk then says which. Empty when something else failed.
std::string DiskTrouble(sqlite3* db, const std::string& path) {
    const int code = sqlite3_errcode(db) & 0xFF;
    const int system = sqlite3_system_errno(db);
    const bool disk = code == SQLITE_IOERR || code == SQLITE_CANTOPEN;
    std::string words;
    // The system's error is the connection's last, which may be an older
    // call's: it speaks only for a failure of the disk itself.
    if (code == SQLITE_FULL || (disk && (system == ENOSPC || DiskFull(path)))) {
        words = "the disk is full";
    } else if (disk && system == EDQUOT) {
        words = "the disk quota is used up";
    } else if (code == SQLITE_IOERR) {
        words = "the disk failed to read or write";
        if (system != 0) words += std::string(" (") + std::strerror(system) + ")";
    } else {
        return {};
    }
    const std::string said = sqlite3_errmsg(db);
    if (said != "database or disk is full") words += "; SQLite: \"" + said + "\"";
    return words;
}

bool Exists(const fs::path& path) {
    std::error_code ignored;
    // symlink_status so a dangling link still counts as taken.
    return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, int busyMillis)
    : path_(std::move(path)), busyMillis_(busyMillis) {
    std::string problem;
    const Outcome opened = Open(&problem);
    if (opened == Outcome::Ok) {
        LogUnreadable();
        return;
    }
    Close();
    const std::string prefix = "Preferences file '" + path_ + "' ";
    if (opened == Outcome::Busy) {
        busy_ = true;
        Log::Error(prefix + "is held by another program (" + problem + ") for longer than " +
                   std::to_string(busyMillis_) +
                   " ms; it is left as it is and preferences will not be saved");
        return;
    }
    if (opened == Outcome::OutOfReach) {
        // The disk, not the file's permissions, kept it from being written:
        // every change is a save that fails.
        unsavable_ = diskFailure_;
        std::string why;
        const Outcome read = OpenReadOnly(&why);
        sqlite3_close(db_);
        db_ = nullptr;
        if (read == Outcome::Ok) {
            Log::Error(prefix + "cannot be written (" + problem +
                       "); its saved values are used, but changes will not be saved");
            if (logSkipped_) {
                // The disk's own words when the disk kept the index from
                // being made, not a folder's permissions it never lacked.
                const std::string index =
                    unsavable_.empty()
                        ? std::string("which this read-only folder cannot hold")
                        : "which cannot be made: " + unsavable_.substr(0, unsavable_.find("; "));
                Log::Error("Preferences file '" + path_ + "': its write-ahead log '" + path_ +
                           "-wal' was not read (it needs a shared-memory index '" + path_ +
                           "-shm', " + index +
                           "); the values used are those of the main file and may be a session "
                           "old");
            }
            LogUnreadable();
            return;
        }
        memory_.DeleteAll();
        unreadable_.clear();
        if (read == Outcome::Busy) busy_ = true;
        Log::Error(prefix + "cannot be used (" + problem +
                   "); it is left as it is and preferences will not be saved");
        return;
    }

    std::string movedTo;
    std::string why;
    const bool fresh = MoveAside(&movedTo, &why) && Open(&why) == Outcome::Ok;
    std::string line = prefix + "is unusable (" + problem + ")";
    if (!movedTo.empty()) line += "; moved it to '" + movedTo + "'";
    if (fresh) {
        Log::Error(line + " and started with empty preferences");
        return;
    }
    Close();
    if (why != problem) line += "; " + why;
    Log::Error(line + "; preferences will not be saved");
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    Close();
}

void SqlitePreferenceStore::LogUnreadable() const {
    for (const auto& [key, why] : unreadable_) {
        Log::Error("Preferences file '" + path_ + "': the value of '" + Printable(key) + "' " +
                   why + "; it reads as unset and stays in the file until it is set again");
    }
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::Failed(std::string* problem) {
    *problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (db_) {
        diskFailure_ = DiskTrouble(db_, path_);
        if (!diskFailure_.empty()) *problem = diskFailure_;
    }
    switch (db_ ? sqlite3_errcode(db_) & 0xFF : SQLITE_NOMEM) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Outcome::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        default:
            // Read-only, cannot open, out of memory or disk, an I/O error:
            // nothing says the file itself is bad.
            return Outcome::OutOfReach;
    }
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::Open(std::string* problem) {
    diskFailure_.clear();
    const fs::path parent = fs::path(path_).parent_path();
    std::error_code error;
    if (!parent.empty() && !fs::is_directory(parent, error) &&
        !fs::create_directories(parent, error)) {
        *problem = "cannot create directory '" + parent.string() + "': " + error.message();
        return Outcome::OutOfReach;
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        return Failed(problem);
    }
    sqlite3_busy_timeout(db_, busyMillis_);
    // SQLite opens a file it may not write read-only without a word.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        *problem = "the file is read-only";
        return Outcome::OutOfReach;
    }
    if (const Outcome loaded = Load(true, problem); loaded != Outcome::Ok) return loaded;
    UseWriteAheadLog();
    if (Prepare(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)",
                &upsert_, problem) &&
        Prepare(db_, "DELETE FROM prefs WHERE key = ?1", &delete_, problem) &&
        Prepare(db_, "DELETE FROM prefs", &deleteAll_, problem)) {
        return Outcome::Ok;
    }
    return Failed(problem);
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::OpenReadOnly(std::string* problem) {
    // A file in write-ahead-log mode needs its shared-memory index, which a
    // read-only folder may not have and cannot get; "immutable" reads the
    // main file alone (what a clean close left there).
    for (const char* mode : {"mode=ro", "immutable=1"}) {
        sqlite3_close(db_);
        db_ = nullptr;
        memory_.DeleteAll();
        unreadable_.clear();
        std::string uri = "file:";
        for (const char c : path_) {
            if (c == '?' || c == '#' || c == '%') {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                uri += escaped;
            } else {
                uri += c;
            }
        }
        uri += std::string("?") + mode;
        if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK) {
            Failed(problem);
            continue;
        }
        sqlite3_busy_timeout(db_, busyMillis_);
        if (Load(false, problem) == Outcome::Ok) {
            // What a session that did not close left in the log is not in
            // the main file.
            std::error_code ignored;
            logSkipped_ = std::string(mode) == "immutable=1" &&
                          fs::file_size(path_ + "-wal", ignored) > 0 && !ignored;
            return Outcome::Ok;
        }
    }
    return Failed(problem);
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::Load(bool writable, std::string* problem) {
    // The whole load is one transaction, taken for writing where the file
    // may be written: another connection's write lock makes it wait (up to
    // the busy timeout) rather than read half a change.
    if (sqlite3_exec(db_, writable ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        return Failed(problem);
    }
    const Outcome loaded = LoadRows(writable, problem);
    if (loaded != Outcome::Ok) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return loaded;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return Failed(problem);
    return Outcome::Ok;
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::LoadRows(bool writable,
                                                               std::string* problem) {
    if (const Outcome checked = CheckIntegrity(problem); checked != Outcome::Ok) return checked;
    bool empty = false;
    if (const Outcome found = FindTable(&empty, problem); found != Outcome::Ok) return found;
    if (empty) {
        if (!writable || sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK) {
            return Outcome::Ok;
        }
        return Failed(problem);
    }
    if (const Outcome laid = CheckLayout(problem); laid != Outcome::Ok) return laid;
    return ReadRows(problem);
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::CheckIntegrity(std::string* problem) {
    // A file that is not a database fails here, at the first read.
    Statement check;
    if (!Prepare(db_, "PRAGMA integrity_check(3)", &check.handle, problem)) {
        return Failed(problem);
    }
    std::string verdict;
    int step;
    while ((step = sqlite3_step(check.handle)) == SQLITE_ROW) {
        if (!verdict.empty()) verdict += "; ";
        verdict += ColumnText(check.handle, 0);
    }
    if (step != SQLITE_DONE) return Failed(problem);
    if (verdict != "ok") {
        // The report spans lines; a log line must not.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        *problem = "integrity check failed: " + verdict;
        return Outcome::Damaged;
    }
    return Outcome::Ok;
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::FindTable(bool* empty, std::string* problem) {
    int tables = 0;
    bool ours = false;
    {
        Statement list;
        if (!Prepare(db_,
                     "SELECT name FROM sqlite_master WHERE type = 'table' "
                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                     &list.handle, problem)) {
            return Failed(problem);
        }
        while (sqlite3_step(list.handle) == SQLITE_ROW) {
            ++tables;
            ours = ours || ColumnText(list.handle, 0) == "prefs";
        }
    }
    *empty = tables == 0;
    if (tables != 0 && (tables != 1 || !ours)) {
        *problem = "not a preferences database";
        return Outcome::Damaged;
    }
    return Outcome::Ok;
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::CheckLayout(std::string* problem) {
    Statement columns;
    if (!Prepare(db_, "PRAGMA table_info(prefs)", &columns.handle, problem)) {
        return Failed(problem);
    }
    std::string names;
    while (sqlite3_step(columns.handle) == SQLITE_ROW) {
        names += ColumnText(columns.handle, 1);
        names += sqlite3_column_int(columns.handle, 5) ? "*," : ",";
    }
    if (names != "key*,type,value,") {
        *problem = "unexpected preferences table layout";
        return Outcome::Damaged;
    }
    return Outcome::Ok;
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::ReadRows(std::string* problem) {
    Statement rows;
    if (!Prepare(db_, "SELECT key, type, value FROM prefs", &rows.handle, problem)) {
        return Failed(problem);
    }
    int step;
    while ((step = sqlite3_step(rows.handle)) == SQLITE_ROW) ReadRow(rows.handle);
    if (step != SQLITE_DONE) return Failed(problem);
    return Outcome::Ok;
}

void SqlitePreferenceStore::ReadRow(sqlite3_stmt* row) {
    const std::string key = ColumnText(row, 0);
    if (!IsUtf8(key)) {
        unreadable_.emplace_back(key, "is not UTF-8 text");
        return;
    }
    const std::string type = ColumnText(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    if (type == "int" && storage == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            unreadable_.emplace_back(key,
                                     "(" + std::to_string(value) + ") is out of range for an int");
            return;
        }
        memory_.Set(key, static_cast<int>(value));
    } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        memory_.Set(key, static_cast<float>(sqlite3_column_double(row, 2)));
    } else if (type == "float" && storage == SQLITE_NULL) {
        // SQLite stores a bound NaN as NULL.
        memory_.Set(key, std::numeric_limits<float>::quiet_NaN());
    } else if (type == "string" && storage == SQLITE_TEXT) {
        std::string text = ColumnText(row, 2);
        // Every reader of a preference (logs, reports, the game's texts)
        // takes UTF-8; anything else is damage to this one value, not
        // to the file, so only the value is passed over.
        if (!IsUtf8(text)) {
            unreadable_.emplace_back(key, "is not UTF-8 text");
            return;
        }
        memory_.Set(key, std::move(text));
    } else {
        static constexpr const char* kStorage[] = {"",     "an integer", "a real number",
                                                   "text", "a blob",     "null"};
        const std::string typeName = IsUtf8(type) ? type : Printable(type);
        unreadable_.emplace_back(key, "cannot be read (type '" + typeName + "', stored as " +
                                          kStorage[storage >= 1 && storage <= 5 ? storage : 0] +
                                          ")");
    }
}

void SqlitePreferenceStore::UseWriteAheadLog() {
    // Each set is still its own committed transaction, so a killed process
    // loses nothing whose set returned; what the log saves is the sync of the
    // disk on every set (several fdatasync calls each in the default rollback
    // journal). A power cut can lose the last commits since the log was last
    // synced (at a checkpoint), never the file's consistency. Where the log
    // cannot be used the default journal stays, with its full syncs.
    Statement mode;
    std::string ignored;
    if (!Prepare(db_, "PRAGMA journal_mode=WAL", &mode.handle, &ignored)) return;
    if (sqlite3_step(mode.handle) != SQLITE_ROW || ColumnText(mode.handle, 0) != "wal") return;
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

bool SqlitePreferenceStore::JournalIsWriteAheadLog() const {
    if (!db_) return false;
    Statement mode;
    std::string ignored;
    if (!Prepare(db_, "PRAGMA journal_mode", &mode.handle, &ignored)) return false;
    return sqlite3_step(mode.handle) == SQLITE_ROW && ColumnText(mode.handle, 0) == "wal";
}

// Statements go before the connection, because sqlite3_close refuses while any is left. SQLite
// accepts null handles here, so this works after an Open that stopped at any step, and the
// constructor may call it twice.
void SqlitePreferenceStore::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    sqlite3_close(db_);
    upsert_ = delete_ = deleteAll_ = nullptr;
    db_ = nullptr;
    memory_.DeleteAll();
    unreadable_.clear();
}

// Also true when there is nothing to move, with movedTo left empty. movedTo is filled as soon as
// the main file has moved, so the log line can name it even if a companion then fails.
bool SqlitePreferenceStore::MoveAside(std::string* movedTo, std::string* problem) {
    if (!Exists(path_)) return true;
    std::string target = path_ + ".corrupt";
    // Takes the first free name: prefs.db.corrupt, then prefs.db.corrupt.1 and so on, so files set
    // aside earlier are not replaced.
    for (int n = 1; Exists(target); ++n) target = path_ + ".corrupt." + std::to_string(n);
    std::error_code error;
    fs::rename(path_, target, error);
    if (error) {
        *problem = "cannot rename to '" + target + "': " + error.message();
        return false;
    }
    *movedTo = target;
    // The write-ahead log and its index belong to the old file; left behind,
    // they would be replayed into the fresh one.
    for (const char* companion : {"-wal", "-shm"}) {
        if (!Exists(path_ + companion)) continue;
        // The suffix stays at the end, so prefs.db-wal becomes prefs.db.corrupt-wal, where SQLite
        // looks for it if the old database is opened under its new name.
        fs::rename(path_ + companion, target + companion, error);
        if (error) {
            *problem = "cannot rename '" + path_ + companion + "': " + error.message();
            return false;
        }
    }
    return true;
}

void SqlitePreferenceStore::Run(sqlite3_stmt* statement, const char* what, const std::string* key) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        // Built only on failure: a set is otherwise free of heap traffic.
        std::string action = what;
        if (key) action += " '" + Printable(*key) + "'";
        const std::string disk = DiskTrouble(db_, path_);
        SaveFailed(action, disk.empty() ? std::string(sqlite3_errmsg(db_)) : disk);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

void SqlitePreferenceStore::SaveFailed(const std::string& action, const std::string& why) {
    if (failedSaves_++ > 0) return;
    saveFailure_ = why;
    // Once: a full disk fails every change after it, many a second.
    Log::Error("Could not " + action + " in preferences file '" + path_ + "': " + why +
               "; the game goes on with its changes in memory, and those that cannot be saved "
               "from now on are counted, not logged");
}

std::optional<PrefValue> SqlitePreferenceStore::Get(const std::string& key) const {
    return memory_.Get(key);
}

void SqlitePreferenceStore::Set(const std::string& key, PrefValue value) {
    if (db_) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(upsert_, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        Run(upsert_, "save", &key);
    } else if (!unsavable_.empty()) {
        ++failedSaves_;
        saveFailure_ = unsavable_;
    }
    memory_.Set(key, std::move(value));
}

void SqlitePreferenceStore::Delete(const std::string& key) {
    if (db_) {
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        Run(delete_, "delete", &key);
    } else if (!unsavable_.empty()) {
        ++failedSaves_;
        saveFailure_ = unsavable_;
    }
    memory_.Delete(key);
}

void SqlitePreferenceStore::DeleteAll() {
    if (db_) {
        Run(deleteAll_, "delete all preferences", nullptr);
    } else if (!unsavable_.empty()) {
        ++failedSaves_;
        saveFailure_ = unsavable_;
    }
    memory_.DeleteAll();
}

std::vector<std::pair<std::string, PrefValue>> SqlitePreferenceStore::All() const {
    return memory_.All();
}

// Tells whether the file is open, not whether writes succeed: a failed save leaves db_ set.
bool SqlitePreferenceStore::Persistent() const {
    return db_ != nullptr;
}

}  // namespace engine
