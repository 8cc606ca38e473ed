/*
 * Runs the same tests against the in-memory and the SQLite store, so both must give the same
 * answers. The fixture creates the store chosen by the type parameter, and the tests reach it only
 * through the PreferenceStore interface.
 */
#include "platform/engine/PreferenceStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/SqlitePreferenceStore.h"

namespace engine {
namespace {

// Every store must behave the same to the game, whatever it keeps its data in.
template <class Store>
class PreferenceStoreTest : public ::testing::Test {
  protected:
    PreferenceStoreTest() {
        // The two constructors take different arguments, so the branch that does not fit must be
        // dropped at compile time.
        if constexpr (std::is_same_v<Store, SqlitePreferenceStore>) {
            // mkdtemp replaces the six X characters in place and so needs a buffer it can write
            // to.
            std::string pattern = (std::filesystem::temp_directory_path() / "prefsXXXXXX").string();
            dir_ = mkdtemp(pattern.data());
            store_ = std::make_unique<Store>((dir_ / "prefs.db").string());
        } else {
            store_ = std::make_unique<Store>();
        }
    }
    ~PreferenceStoreTest() override {
        // The store goes first, so its database is closed before the directory is removed. For the
        // in-memory store dir_ stays empty.
        store_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::unique_ptr<PreferenceStore> store_;
};

using Stores = ::testing::Types<MemoryPreferenceStore, SqlitePreferenceStore>;
TYPED_TEST_SUITE(PreferenceStoreTest, Stores);

TYPED_TEST(PreferenceStoreTest, KeepsEachTypeAndReplacesAcrossTypes) {
    PreferenceStore& store = *this->store_;
    EXPECT_FALSE(store.Get("missing"));

    store.Set("i", 7);
    store.Set("f", 2.5f);
    store.Set("s", std::string("text"));
    EXPECT_EQ(store.Get("i"), PrefValue(7));
    EXPECT_EQ(store.Get("f"), PrefValue(2.5f));
    EXPECT_EQ(store.Get("s"), PrefValue(std::string("text")));

    store.Set("i", std::string("now a string"));
    EXPECT_EQ(store.Get("i"), PrefValue(std::string("now a string")));
}

TYPED_TEST(PreferenceStoreTest, KeysAreCaseSensitiveAndListedInOrder) {
    PreferenceStore& store = *this->store_;
    store.Set("b", 2);
    store.Set("B", 1);
    store.Set("a", 3);
    // Keys sort by character code: B is 66, a is 97 and b is 98.
    const std::vector<std::pair<std::string, PrefValue>> expected{{"B", 1}, {"a", 3}, {"b", 2}};
    EXPECT_EQ(store.All(), expected);
}

TYPED_TEST(PreferenceStoreTest, DeleteRemovesOneKeyAndDeleteAllRemovesEverything) {
    PreferenceStore& store = *this->store_;
    store.Set("a", 1);
    store.Set("b", 2);
    store.Delete("a");
    // Deleting an unknown key must leave the others as they are.
    store.Delete("never set");
    EXPECT_FALSE(store.Get("a"));
    EXPECT_EQ(store.Get("b"), PrefValue(2));

    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
}

}  // namespace
}  // namespace engine
