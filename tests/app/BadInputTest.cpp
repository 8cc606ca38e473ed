// Inputs a new user fed cityrun that once crashed or hung it, replayed byte
// for byte through cityrun's main: each is refused with a message naming the
// file (and line) and exit status 2, before the data directory is touched.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "support/CaseName.h"

namespace {

namespace fs = std::filesystem;

// What one in-process call of app::Main left behind: its return value and the text of the two
// streams it was given. Both streams are string streams, so a test can compare the whole output.
struct Outcome {
    int exitCode = 0;
    std::string out;
    std::string err;
};

class BadInput : public ::testing::Test {
  public:
    // Binary mode and a length-carrying string keep every byte as given, including ones that are
    // not text. The temporary stream closes at the end of its statement, so the file is complete
    // before the path is handed to cityrun.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    std::string Folder(const std::string& name) {
        fs::create_directories(dir / name);
        return dir / name;
    }
    // cityrun ARGS, with a data directory of the test's own and no default
    // scenario, so only the input under test differs from a plain run.
    Outcome Cityrun(std::vector<std::string> args) {
        // The fixed options come first and the case's own follow. For example {"--fps", "abc"}
        // becomes cityrun --quiet --data-dir DIR --scenario "" --fps abc.
        std::vector<std::string> all{"cityrun", "--quiet", "--data-dir", dataDir()};
        // Only the separate word --scenario is recognised. A case that used the joined form
        // --scenario=FILE would not be found here and would get the empty scenario as well.
        if (std::find(args.begin(), args.end(), "--scenario") == args.end()) {
            all.insert(all.end(), {"--scenario", ""});
        }
        all.insert(all.end(), args.begin(), args.end());
        // argv points into the strings of `all`, so `all` must be complete before this loop and
        // stay unchanged until Main returns.
        std::vector<const char*> argv;
        for (const std::string& a : all) argv.push_back(a.c_str());
        std::ostringstream out, err;
        Outcome o;
        o.exitCode = app::Main(static_cast<int>(argv.size()), argv.data(), out, err);
        o.out = out.str();
        o.err = err.str();
        return o;
    }
    // Only builds the path. The folder is not created here, so its presence after a run means that
    // the run, or the test itself, made it.
    std::string dataDir() const { return dir / "data"; }

    // Public because the case table's functions, which are not members, build paths from it. The
    // fixture is constructed anew for each test, so cases do not see one another's files.
    TempDir dir;
};

// One row of the table below. The input is a function rather than a ready argument list because
// the table is built outside any test, while the folder to write into exists only once a fixture
// does.
struct RefusedCase {
    const char* name;
    // Writes the input and gives the arguments that feed it to cityrun.
    std::function<std::vector<std::string>(BadInput&)> input;
    // Every piece must be in the message; "{dir}" stands for the test's folder.
    std::vector<std::string> says;
};

class Refused : public BadInput, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, ExitsWithTwoSayingWhyAndLeavesNoData) {
    const RefusedCase& c = GetParam();
    // The case writes its files first, inside input(), and only then does cityrun start.
    Outcome o = Cityrun(c.input(*this));
    EXPECT_EQ(o.exitCode, 2) << o.err;
    // Each piece is taken by copy because the placeholder is replaced in it, while the parameter
    // itself is const. Only the first "{dir}" of a piece is replaced; 5 is its length.
    for (std::string piece : c.says) {
        if (auto at = piece.find("{dir}"); at != std::string::npos)
            piece.replace(at, 5, dir.path());
        EXPECT_NE(o.err.find(piece), std::string::npos) << "missing \"" << piece << "\" in\n"
                                                        << o.err;
    }
    // Keeps the message readable however large the input is. The nested case feeds over 100000
    // bytes, so a message that quoted the whole value would fail here.
    EXPECT_LT(o.err.size(), 400u) << o.err;
    // Even a quiet run prints its summary, so empty output shows that the run did not get that
    // far.
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(dataDir())) << "a refused run must not create its data directory";
}

// Brackets are balanced, as in Nested(2) giving "[[]]", so the text is well-formed JSON and depth
// is the only thing to object to.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Refused,
    ::testing::Values(
        RefusedCase{"scenario line not UTF-8",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--scenario",
                                t.Write("s.txt",
                                        "at 0 network none\n"
                                        "at 0 appsflyer conversion nonorganic \xff x\n")};
                    },
                    {"{dir}/s.txt:2: not UTF-8 text"}},
        RefusedCase{"device number beyond a double",
                    [](BadInput& t) -> std::vector<std::string> {
                        // A double ends near 1.8e308, so 1e400 has no finite value although its
                        // syntax is correct JSON.
                        return {"--device", t.Write("phone.json", R"({"batteryLevel": 1e400})")};
                    },
                    {"{dir}/phone.json", "number overflow parsing '1e400'"}},
        RefusedCase{"device bare number beyond a double",
                    [](BadInput& t) -> std::vector<std::string> {
                        // The same number as the whole document, with no object around it, must
                        // give the same message.
                        return {"--device", t.Write("phone.json", "1e400")};
                    },
                    {"{dir}/phone.json", "number overflow parsing '1e400'"}},
        RefusedCase{"remote value nested 50000 deep",
                    [](BadInput& t) -> std::vector<std::string> {
                        // Only the value under AdsConfig is deep; the objects around it are
                        // ordinary.
                        return {"--remote-config",
                                t.Write("rc.json",
                                        R"({"values": {"AdsConfig": )" + Nested(50000) + "}}")};
                    },
                    {"{dir}/rc.json", "nested deeper than 100 levels"}},
        RefusedCase{"missing remote config",
                    [](BadInput& t) -> std::vector<std::string> {
                        // The path is built but nothing is written there. Only the file name is
                        // required of the message.
                        return {"--remote-config", t.dir / "nowhere.json"};
                    },
                    {"{dir}/nowhere.json"}},
        RefusedCase{"scenario is a folder",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--scenario", t.Folder("scenarios")};
                    },
                    {"--scenario {dir}/scenarios: is a folder, not a file"}},
        RefusedCase{"device is a folder",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--device", t.Folder("phones")};
                    },
                    {"--device {dir}/phones: is a folder"}},
        RefusedCase{"remote config is a folder",
                    [](BadInput& t) -> std::vector<std::string> {
                        return {"--remote-config", t.Folder("rc")};
                    },
                    {"--remote-config {dir}/rc: is a folder"}},
        RefusedCase{"report is a folder",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            // The report is an output, yet a folder in its place
                                            // is refused up front, before any frame is simulated.
                                            return {"--report", t.Folder("reports")};
                                        },
                    {"--report {dir}/reports: is a folder"}},
        RefusedCase{"events is a folder",
                    [](BadInput& t) -> std::
                                        vector<std::string> {
                                            return {"--events", t.Folder("events")};
                                        },
                    {"--events {dir}/events: is a folder"}},
        RefusedCase{"seconds that never end",
                    [](BadInput&) -> std::
                                      vector<std::string> {
                                          // 1e12 s at the default 60 fps would be 6e13 frames. The
                                          // longest whole number of seconds comes from 100000000 /
                                          // 60 = 1666666.67, cut to 1666666.
                                          return {"--seconds", "1e12"};
                                      },
                    {"--seconds 1000000000000 at 60 fps is more than 100000000 frames",
                     "at most 1666666 s"}},
        RefusedCase{"seconds whose frames overflow",
                    [](BadInput&) -> std::
                                      vector<std::string> {
                                          // 2e17 s at 1000 fps is 2e20 frames, beyond a signed
                                          // 64-bit integer (about 9.2e18). The limit must be
                                          // tested before the product becomes an integer.
                                          return {"--seconds", "2e17", "--fps", "1000"};
                                      },
                    {"more than 100000000 frames"}},
        RefusedCase{"negative seconds",
                    [](BadInput&) -> std::
                                      vector<std::string> {
                                          // The value starts with a dash, as an option does, but
                                          // must still be read as the value of --seconds.
                                          return {"--seconds", "-5"};
                                      },
                    {"--seconds: \"-5\" is not a number of seconds of 0 or more"}},
        RefusedCase{
            "fps as text",
            [](BadInput&) -> std::vector<std::string> {
                return {"--fps", "abc"};
            },
            {"--fps: \"abc\" is not a whole number from 1 to 1000"}}),
    [](const auto& info) { return CaseName(info.param.name); });

// A corrupt store is absorbed, not refused: the run goes on, the unreadable
// value is logged, and the report (with everything else) is written.
TEST_F(BadInput, APreferenceThatIsNotUtf8IsLoggedAndTheReportIsStillWritten) {
    // The folder and store are made beforehand so that the run opens an existing file.
    fs::create_directories(dataDir());
    const std::string prefs = dataDir() + "/preferences.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &db), SQLITE_OK);
    // SQLite does not check text when it casts a blob, so the bad byte is stored as TEXT. The
    // sound Coins row shows that one unreadable value does not cost the others.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                           "NULL, value);"
                           "INSERT INTO prefs VALUES ('Coins', 'int', 75);"
                           "INSERT INTO prefs VALUES ('FirstSessionDate', 'string', "
                           "CAST(x'32303236ff' AS TEXT));",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the run, so this connection cannot hold the file while cityrun uses it.
    sqlite3_close(db);

    const std::string report = dir / "r.json";
    // Built by hand instead of through Cityrun(), which passes --quiet and would hide the log line
    // looked for below.
    std::vector<std::string> args{"cityrun", "--data-dir",    dataDir(),   "--scenario",
                                  "",        "--seconds",     "0.5",       "--report",
                                  report,    "--start-scene", "GameSplash"};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    EXPECT_EQ(app::Main(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("the value of 'FirstSessionDate' is not UTF-8 text"),
              std::string::npos)
        << out.str();

    std::ifstream file(report);
    // With exceptions off, a missing or broken file gives a discarded value, which fails the
    // is_object() check instead of throwing.
    nlohmann::json written = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(written.is_object()) << "the report is written and reads as JSON";
    EXPECT_EQ(written["preferences"]["Coins"], 75);
    // 0.5 s at the default 60 fps is 30 frames, so the run went its full length.
    EXPECT_EQ(written["frames"], 30);
}

}  // namespace
