#pragma once

#include <string>
#include <vector>

#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Preferences kept in an SQLite file. Reads come from memory; every change is
// written through at once, so a killed process keeps everything it had set.
//
// A file that cannot be used (not a database, not ours, damaged, unopenable) is
// renamed to "<path>.corrupt" (or ".corrupt.1", ".corrupt.2", ... so an earlier
// one is never replaced) and a fresh file is started. If that fails too the store
// carries on in memory only. Each case is logged as an error naming the file.
//
// A single value whose key or text is not UTF-8 is damage to that value only:
// it is logged, reads as unset, and stays in the file until it is set again.
class SqlitePreferenceStore final : public PreferenceStore {
  public:
    explicit SqlitePreferenceStore(std::string path);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::optional<PrefValue> Get(const std::string& key) const override;
    void Set(const std::string& key, PrefValue value) override;
    void Delete(const std::string& key) override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, PrefValue>> All() const override;

    // False once the store has fallen back to memory only.
    bool Persistent() const;
    // True when sets commit to SQLite's write-ahead log with normal syncs.
    bool JournalIsWriteAheadLog() const;

  private:
    bool Open(std::string* problem);
    bool Load(std::string* problem);
    void Close();
    void UseWriteAheadLog();
    bool MoveAside(std::string* movedTo, std::string* problem);
    void Run(sqlite3_stmt* statement, const char* what, const std::string* key);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    MemoryPreferenceStore memory_;
    // Keys passed over while loading: the key or its text is not UTF-8.
    std::vector<std::string> unreadable_;
};

}  // namespace engine
