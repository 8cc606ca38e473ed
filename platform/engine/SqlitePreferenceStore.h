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
// Only a file SQLite itself calls damaged or foreign (the integrity check
// fails, not a database, not our table) is renamed to "<path>.corrupt" (or
// ".corrupt.1", ".corrupt.2", ... so an earlier one is never replaced) and a
// fresh file is started; if that fails too the store carries on in memory
// only. A file that is merely out of reach is never moved:
//  - held by another connection for longer than the busy wait: nothing is
//    read or written, the store is memory only and Busy();
//  - read-only (the file or its folder): its values are read and used, one
//    line says changes will not be saved, and the store is memory only; a
//    write-ahead log left beside it that cannot be read (its shared-memory
//    index is missing and cannot be made) is told in a line of its own, as
//    the values are then the main file's and may be a session old;
//  - cannot be opened at all: memory only.
// Each case is logged as an error naming the file.
//
// A change that cannot be written (a full disk, an I/O error) is kept in
// memory and the game goes on; the first is logged with the reason in words
// ("the disk is full"), the rest only counted. A store that could not be
// opened for writing because of the disk counts every change the same way.
//
// A single value that cannot be read (key or text not UTF-8, a type that does
// not match what is stored, an int past 32 bits, an unknown type) is damage
// to that value only: it is logged, reads as unset, and stays in the file
// until it is set again.
class SqlitePreferenceStore final : public PreferenceStore {
  public:
    // How long an open waits for another connection's lock.
    static constexpr int kBusyMillis = 2000;

    explicit SqlitePreferenceStore(std::string path, int busyMillis = kBusyMillis);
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
    // True when another connection held the file for the whole busy wait.
    bool Busy() const { return busy_; }
    // True when sets commit to SQLite's write-ahead log with normal syncs.
    bool JournalIsWriteAheadLog() const;
    // The changes (sets and deletes) that did not reach the file because of
    // the disk, and why the first did not, in words; 0 and empty while every
    // change was saved, and for a store that is read-only or held elsewhere.
    int FailedSaves() const { return failedSaves_; }
    const std::string& SaveFailure() const { return saveFailure_; }

  private:
    // How an open ended; only Damaged moves the file aside.
    enum class Outcome { Ok, Damaged, Busy, OutOfReach };

    Outcome Open(std::string* problem);
    Outcome OpenReadOnly(std::string* problem);
    Outcome Load(bool writable, std::string* problem);
    Outcome LoadRows(bool writable, std::string* problem);
    // The stages of a load, in order; each fails the whole load.
    Outcome CheckIntegrity(std::string* problem);
    // Finds our one table, or none at all (`empty`: a new file).
    Outcome FindTable(bool* empty, std::string* problem);
    Outcome CheckLayout(std::string* problem);
    Outcome ReadRows(std::string* problem);
    // One saved value into memory, or into the unreadable ones.
    void ReadRow(sqlite3_stmt* row);
    Outcome Failed(std::string* problem);
    // A change that did not reach the file, for `why`; logged when first.
    void SaveFailed(const std::string& action, const std::string& why);
    void LogUnreadable() const;
    void Close();
    void UseWriteAheadLog();
    bool MoveAside(std::string* movedTo, std::string* problem);
    void Run(sqlite3_stmt* statement, const char* what, const std::string* key);

    std::string path_;
    int busyMillis_;
    bool busy_ = false;
    // Read without the write-ahead log that was there: its values may be a
    // session old.
    bool logSkipped_ = false;
    // Set by Failed when the disk was to blame (full, an I/O error).
    std::string diskFailure_;
    // Why every change goes unsaved, when the disk kept the file from
    // being opened for writing.
    std::string unsavable_;
    int failedSaves_ = 0;
    std::string saveFailure_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    MemoryPreferenceStore memory_;
    // Values passed over while loading: the key and why it was not read.
    std::vector<std::pair<std::string, std::string>> unreadable_;
};

}  // namespace engine
