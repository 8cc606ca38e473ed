/*
 * Runs the store's load-or-bake path against real files in a temporary folder and reads from the
 * origin string where the mesh came from: shipped, cached or built. The fixture points
 * CITYRUN_CACHE_DIR at a folder of the running test, so Get reads and writes there. The cases
 * spoil, outdate or block the cached file and call Get again, because a second call shows what the
 * first one left on disk.
 */
#include "platform/nav/NavMeshStore.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/engine/LogCapture.h"
#include "support/EnvVar.h"

namespace {

namespace fs = std::filesystem;
using nav::NavGeometry;
using nav::NavMeshStore;

NavGeometry Square(float side) {
    NavGeometry g;
    g.AddQuad({0, 0}, {side, side}, 0);
    return g;
}

// Each case in a folder of its own, named as the cache folder for its span.
class NavMeshStoreTest : public ::testing::Test {
  protected:
    // The process id and the test's name keep runs side by side out of one another's folder.
    // Clearing it first drops what an earlier run with the same id may have left.
    NavMeshStoreTest()
        : folder(fs::temp_directory_path() /
                 ("cityrun-navstore-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          cacheAt("CITYRUN_CACHE_DIR", folder.c_str()) {
        fs::remove_all(folder);
    }
    ~NavMeshStoreTest() override { fs::remove_all(folder); }
    std::shared_ptr<nav::NavMesh> Get(const NavGeometry& g, const std::string& shipped = "") {
        // Cleared so that an origin left by the previous call cannot pass for the answer of this
        // one.
        origin.clear();
        return NavMeshStore::LoadOrBake(shipped, "yard.navmesh", g, {}, &origin);
    }
    fs::path cached() const { return folder / "yard.navmesh"; }
    // Must stay above cacheAt: members are set up in the order they are declared, and cacheAt
    // takes its value from folder.
    fs::path folder;
    EnvVar cacheAt;
    std::string origin;
    engine::LogCapture log;
};

TEST_F(NavMeshStoreTest, BakesIntoTheCacheOnceThenLoadsIt) {
    EXPECT_EQ(NavMeshStore::CacheFolder(), folder.string());
    auto first = Get(Square(20));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(origin, "built");
    ASSERT_TRUE(fs::exists(cached()));
    auto second = Get(Square(20));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(origin, "cached");
    EXPECT_EQ(second->polygonCount(), first->polygonCount());
    nav::NavMeshHit hit;
    // (5, 5) lies inside the 20 m square, so a hit shows that the mesh read from disk answers
    // queries, beyond having the right polygon count.
    EXPECT_TRUE(second->SamplePosition({5, 0, 5}, 1.f, hit));
    // Nothing is left behind but the file itself.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(NavMeshStoreTest, AStaleOrDamagedFileIsBakedAgainAndWrittenOver) {
    ASSERT_NE(Get(Square(20)), nullptr);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture anything; the path is
        // handed to them.
        void (*spoil)(const fs::path&);
        const char* reason;
    };
    const Case cases[] = {
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); },
         "not used ("},
        {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }, "not used ("},
        {"a byte flipped in the middle",
         [](const fs::path& p) {
             // Opened for both reading and writing, which keeps the contents; output alone would
             // cut the file to nothing.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             const auto at = static_cast<std::streamoff>(fs::file_size(p) / 2);
             f.seekg(at);
             const char was = static_cast<char>(f.get());
             // Reading the byte moved the position, which a file stream shares between get and
             // put, one further on. Without this seek the changed byte would land on its
             // neighbour.
             f.seekp(at);
             f.put(static_cast<char>(was ^ 0x5a));
         },
         "not used ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is good at this point in every round: the call before the loop baked it, and
        // each round ends by loading it from the cache.
        c.spoil(cached());
        ASSERT_NE(Get(Square(20)), nullptr);
        EXPECT_EQ(origin, "built");
        EXPECT_TRUE(log.ContainsSubstring(c.reason));
        // The second call proves that the new bake replaced the spoiled file.
        ASSERT_NE(Get(Square(20)), nullptr);
        EXPECT_EQ(origin, "cached");
    }
    // Other geometry: the old file is stale.
    ASSERT_NE(Get(Square(30)), nullptr);
    EXPECT_EQ(origin, "built");
    EXPECT_TRUE(log.ContainsSubstring("baked from other geometry"));
    auto again = Get(Square(30));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(origin, "cached");
    nav::NavMeshHit hit;
    // (25, 25) is outside the 20 m square but inside the 30 m one, so this hit can come only from
    // the new mesh.
    EXPECT_TRUE(again->SamplePosition({25, 0, 25}, 1.f, hit));
}

TEST_F(NavMeshStoreTest, AShippedFileThatMatchesIsTakenAndAStaleOneIsPassedBy) {
    // Kept in a subfolder, apart from cached(), so the two files can be told apart and the
    // destructor still removes both.
    const fs::path shipped = folder / "shipped" / "yard.navmesh";
    auto mesh = nav::NavMesh::Build(Square(20), {});
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(NavMeshStore::Write(shipped.string(), *mesh));
    ASSERT_NE(Get(Square(20), shipped.string()), nullptr);
    EXPECT_EQ(origin, "shipped");
    // Taking the shipped file leaves no copy in the cache.
    EXPECT_FALSE(fs::exists(cached()));
    ASSERT_NE(Get(Square(30), shipped.string()), nullptr);
    EXPECT_EQ(origin, "built");
    EXPECT_TRUE(fs::exists(cached()));
}

TEST_F(NavMeshStoreTest, ACacheThatCannotBeWrittenStillGivesAMesh) {
    // The cache folder's place is taken by a file.
    fs::create_directories(folder.parent_path());
    // The unnamed stream closes at the end of the statement, so the file is on disk before Get
    // looks for its folder.
    std::ofstream(folder) << "not a folder";
    ASSERT_NE(Get(Square(20)), nullptr);
    EXPECT_EQ(origin, "built");
    EXPECT_TRUE(log.ContainsSubstring("NavMesh: not kept: cannot make"));
    fs::remove(folder);
}

TEST_F(NavMeshStoreTest, TheCacheFolderFollowsTheEnvironment) {
    // The override wins and is used as it stands. XDG_CACHE_HOME comes next and gains one level,
    // /x becoming /x/cityrun; HOME comes last, /h becoming /h/.cache/cityrun.
    struct Env {
        const char* over;
        const char* xdg;
        const char* home;
        std::string want;
    };
    const Env envs[] = {
        {"/scratch/c", "/x", "/h", "/scratch/c"},
        {"", "/x", "/h", "/x/cityrun"},
        {"", "", "/h", "/h/.cache/cityrun"},
        {"", "", "", ""},
    };
    for (const Env& e : envs) {
        // The fixture has already set CITYRUN_CACHE_DIR to its own folder, so every row has to set
        // it anew.
        const EnvVar over("CITYRUN_CACHE_DIR", e.over), xdg("XDG_CACHE_HOME", e.xdg),
            home("HOME", e.home);
        EXPECT_EQ(NavMeshStore::CacheFolder(), e.want) << e.over << " " << e.xdg << " " << e.home;
    }
}

}  // namespace
