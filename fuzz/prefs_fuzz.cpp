// Values of a damaged preference file: whatever bytes a row holds, the store
// opens, every value reads as something or is set aside, and the run's report
// (which prints every preference) can be written.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/Report.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace {

std::string Path() {
    // Memory-backed where there is one: a file on disk syncs on every write
    // and would hold the fuzzer to a few inputs a second.
    std::filesystem::path dir = std::filesystem::is_directory("/dev/shm")
                                    ? std::filesystem::path("/dev/shm")
                                    : std::filesystem::temp_directory_path();
    static const std::string path =
        (dir / ("prefs_fuzz_" + std::to_string(getpid()) + ".sqlite")).string();
    return path;
}

void RemoveAll(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".corrupt", ".corrupt.1"}) {
        std::remove((path + suffix).c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = Path();
    RemoveAll(path);
    {
        // The first bytes choose the type text and split key from value, so
        // the fuzzer reaches wrong types, non-UTF-8 keys and odd values.
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 0;
        sqlite3_exec(
            db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
            nullptr, nullptr, nullptr);
        static const char* const kTypes[] = {"int", "float", "string", "", "blob", "INT"};
        std::size_t pos = 0;
        while (pos + 2 <= size) {
            const char* type = kTypes[data[pos] % 6];
            const int form = data[pos] / 6 % 3;
            std::size_t keyLength = data[pos + 1] % 16;
            pos += 2;
            std::size_t valueLength = pos < size ? data[pos] % 32 : 0;
            ++pos;
            if (pos + keyLength + valueLength > size) break;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1, &st,
                               nullptr);
            sqlite3_bind_text(st, 1, reinterpret_cast<const char*>(data + pos),
                              static_cast<int>(keyLength), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, type, -1, SQLITE_STATIC);
            const auto* value = data + pos + keyLength;
            switch (form) {
                case 0:
                    sqlite3_bind_text(st, 3, reinterpret_cast<const char*>(value),
                                      static_cast<int>(valueLength), SQLITE_TRANSIENT);
                    break;
                case 1:
                    sqlite3_bind_blob(st, 3, value, static_cast<int>(valueLength),
                                      SQLITE_TRANSIENT);
                    break;
                default:
                    sqlite3_bind_int64(st, 3, static_cast<sqlite3_int64>(valueLength) - 16);
                    break;
            }
            sqlite3_step(st);
            sqlite3_finalize(st);
            pos += keyLength + valueLength;
        }
        sqlite3_close(db);
    }
    {
        engine::SqlitePreferenceStore store(path);
        app::RunSummary summary;
        (void)engine::DumpJson(app::BuildReport(summary, store), 2);
    }
    RemoveAll(path);
    return 0;
}
