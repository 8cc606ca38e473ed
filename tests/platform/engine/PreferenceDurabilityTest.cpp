// A process that is killed while it writes preferences must leave a store that
// opens, passes SQLite's own integrity check, and holds every value whose set
// had returned before the kill. A child writes in a loop and publishes, after
// each set returns, how many it has finished; the parent kills it with SIGKILL
// at a random moment and then checks the file.
//
// The number of kills is CITYRUN_KILL_ROUNDS (50 by default, a thousand for
// the long form).

#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

int Rounds() {
    if (const char* text = std::getenv("CITYRUN_KILL_ROUNDS")) {
        int n = std::atoi(text);
        if (n > 0) return n;
    }
    return 50;
}

// What the writer has finished, in memory that both processes see.
struct Shared {
    std::atomic<long> returned{0};
};

std::string Key(long i) {
    return "k" + std::to_string(i % 97);
}

// Every value tells which write it was, so the parent can tell the newest
// write to each key and compare.
engine::PrefValue ValueOf(long i) {
    switch (i % 3) {
        case 0:
            return static_cast<int>(i);
        case 1:
            return static_cast<float>(i) + 0.5f;
        default:
            return "write " + std::to_string(i);
    }
}

[[noreturn]] void WriteForever(const std::string& path, Shared* shared, long start) {
    engine::SqlitePreferenceStore store(path);
    for (long i = start;; ++i) {
        store.Set(Key(i), ValueOf(i));
        shared->returned.store(i + 1, std::memory_order_release);
    }
}

std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string problem = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return problem;
    }
    std::string result;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

TEST(PreferenceDurabilityTest, AKilledWriterLosesNothingWhoseSetHadReturned) {
    TempDir dir;
    const std::string path = dir / "preferences.sqlite";
    void* memory =
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared;

    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> delayMicros(200, 20000);
    long finished = 0;  // writes known to have returned, over all rounds
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        shared->returned.store(finished);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteForever(path, shared, finished);

        // Most kills land while writes are flowing; every fifth may land while
        // the child is still opening the file.
        if (round % 5 != 0) {
            auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (shared->returned.load(std::memory_order_acquire) == finished &&
                   std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended by itself";
        long returned = shared->returned.load(std::memory_order_acquire);

        // A kill that lands before the child has made the file (a busy
        // machine may not run it at all within the delay) has nothing to lose.
        if (!fs::exists(path)) {
            ASSERT_EQ(returned, finished) << "round " << round << ": writes returned, no file";
            ASSERT_FALSE(fs::exists(path + ".corrupt")) << "round " << round << ": moved aside";
            continue;
        }
        ASSERT_EQ(IntegrityOf(path), "ok") << "round " << round;
        engine::SqlitePreferenceStore store(path);
        ASSERT_TRUE(store.Persistent()) << "round " << round << ": the file was moved aside";
        EXPECT_FALSE(fs::exists(path + ".corrupt")) << "round " << round;
        // The newest returned write to each key must be there; a write that
        // was under way at the kill may or may not have landed.
        for (long i = std::max(0L, returned - 97); i < returned; ++i) {
            auto got = store.Get(Key(i));
            ASSERT_TRUE(got.has_value()) << "round " << round << ": " << Key(i) << " lost";
            bool newest = *got == ValueOf(i);
            bool later = *got == ValueOf(i + 97);  // the write under way at the kill
            ASSERT_TRUE(newest || (later && i + 97 == returned))
                << "round " << round << ": " << Key(i) << " does not hold write " << i;
        }
        finished = returned;
    }
    EXPECT_GT(finished, rounds / 2) << "the writer hardly wrote anything between kills";
    munmap(memory, sizeof(Shared));
}

}  // namespace
