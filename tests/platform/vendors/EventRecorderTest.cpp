/*
 * Runs firebase, bytebrew and appsflyer calls through the engine's services and checks what the
 * shared recorder makes of them, both as JSON lines on disk and as entries in memory. The fixture
 * gives a test its own file path, and the test decides whether to open it. Events are logged
 * first, then the file is read back while the recorder still has it open, so a line held in a
 * buffer would show up as a missing event.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/appsflyer/AdRevenue.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "platform/vendors/bytebrew/ByteBrew.h"
#include "platform/vendors/firebase/Analytics.h"
#include "support/EngineTest.h"

namespace {

class EventRecorderTest : public EngineTest {
  protected:
    // The process id and the test name are both in the file name, so tests running side by side in
    // separate processes don't write to the same file.
    EventRecorderTest()
        : path(std::filesystem::temp_directory_path() /
               ("cityrun-events-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl")) {}
    // A test that never opened the file leaves nothing at this path; remove then just returns
    // false.
    ~EventRecorderTest() override { std::filesystem::remove(path); }

    // Reads from the start of the file on each call. A missing file gives an empty vector, and a
    // line that isn't valid JSON makes parse throw, which fails the test.
    std::vector<nlohmann::json> ReadLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    vendors::EventRecorder& recorder() { return eng->Service<vendors::EventRecorder>(); }
    std::filesystem::path path;
};

TEST_F(EventRecorderTest, EveryServiceWritesOneTypedJsonLinePerEvent) {
    std::string error;
    ASSERT_TRUE(recorder().Open(path.string(), &error)) << error;
    StepSeconds(1.5);
    eng->Service<vendors::firebase::Analytics>().LogEvent(
        "AdPaid", {vendors::firebase::Parameter("Placeholder", "Reward"),
                   vendors::firebase::Parameter("LevelNo", std::int64_t{3}),
                   vendors::firebase::Parameter("value", 0.25)});
    eng->Service<vendors::bytebrew::ByteBrew>().NewCustomEvent("LevelStart", {{"LevelNo", "3"}});
    eng->Service<vendors::appsflyer::AppsFlyer>().sendEvent("af_ad_view",
                                                            {{"ad_type", "RewardedVideo"}});
    auto& revenue = eng->Service<vendors::appsflyer::AdRevenue>();
    revenue.start();
    revenue.logAdRevenue({"Admob", vendors::appsflyer::MediationNetwork::GoogleAdMob, "USD", 0.5},
                         {{"ad_type", "Banner"}});

    // Written as they happen: nothing waits for the file to be closed.
    const auto lines = ReadLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["service"], "firebase");
    EXPECT_EQ(lines[0]["time"].dump(), "1.5");  // to the microsecond, not 1.50000003
    // Rounding goes through whole microseconds: 1.50000003 * 1e6 rounds to 1500000, and dividing
    // by 1e6 gives 1.5.
    EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(),
                     std::round(eng->Time().realTime() * 1e6) / 1e6);
    EXPECT_EQ(lines[0]["frame"], eng->Time().frameCount());
    // Arrays compare in order, so this also pins the order of the parameters.
    EXPECT_EQ(lines[0]["params"], nlohmann::json::parse(R"([
        {"name":"Placeholder","type":"string","value":"Reward"},
        {"name":"LevelNo","type":"int","value":3},
        {"name":"value","type":"double","value":0.25}])"));
    EXPECT_EQ(lines[1]["service"], "bytebrew");
    // ByteBrew was handed the text "3", so it stays a string here, unlike the integer 3 in the
    // firebase event.
    EXPECT_EQ(lines[1]["params"][0]["value"], "3");
    EXPECT_EQ(lines[2]["service"], "appsflyer");
    EXPECT_EQ(lines[2]["name"], "af_ad_view");
    EXPECT_EQ(lines[3]["name"], "ad_revenue");
    EXPECT_EQ(lines[3]["params"][0],
              nlohmann::json::parse(R"({"name":"monetizationNetwork","type":"string",
                                        "value":"Admob"})"));
    EXPECT_EQ(lines[3]["params"][1]["value"], 1);
    // The four fields of the revenue record take indexes 0 to 3, so the caller's own parameters
    // start at 4.
    EXPECT_EQ(lines[3]["params"][4]["name"], "ad_type");
    EXPECT_EQ(recorder().entries().size(), 4u);
}

TEST_F(EventRecorderTest, WithoutAFileEventsAreStillKeptInMemory) {
    eng->Service<vendors::firebase::Analytics>().LogEvent("NoInternetConnection");
    ASSERT_EQ(recorder().entries().size(), 1u);
    EXPECT_FALSE(recorder().isOpen());
    EXPECT_EQ(recorder().entries()[0].name, "NoInternetConnection");
}

TEST_F(EventRecorderTest, AnUnwritableFileIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(recorder().Open("/nonexistent-dir/for/sure/events.jsonl", &error));
    EXPECT_NE(error.find("/nonexistent-dir/for/sure/events.jsonl"), std::string::npos);
}

TEST_F(EventRecorderTest, TextThatIsNotUtf8StillMakesAValidLine) {
    std::string error;
    ASSERT_TRUE(recorder().Open(path.string(), &error)) << error;
    // The byte 0xFF can't occur in UTF-8, and the JSON library refuses such text when parsing, so
    // reading the line back proves the recorder dealt with it.
    eng->Service<vendors::firebase::Analytics>().LogEvent("E", "p", std::string("bad \xFF byte"));
    const auto lines = ReadLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"][0]["type"], "string");
}

}  // namespace
