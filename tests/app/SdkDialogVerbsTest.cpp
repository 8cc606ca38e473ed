// The scenario verbs of the store review, the notifications and the SDK's
// own panels: read as cityrun reads them, then played through whole runs.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/TempDir.h"
#include "app/lib/Runner.h"
#include "app/lib/Scenario.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LogCapture.h"
#include "platform/vendors/notifications/Notifications.h"
#include "platform/vendors/play/ReviewManager.h"

namespace {

// Parsing alone is tested here. The good lines are given without a line break at the end, so the
// parser must also accept a last line that lacks one.
TEST(SdkDialogVerbs, LinesAreReadAndBadOnesNamed) {
    const struct {
        const char* line;
        bool good;
    } cases[] = {
        {"at 0 review refuses", true},
        {"at 0 review request never", true},
        {"at 0 review launch fail 2", true},
        {"at 0 review stars 0", true},
        {"at 0 notifications permission denies", true},
        {"at 0 notifications permissionreply late 3", true},
        {"at 5 nointernet retry", true},
        {"at 5 nointernet quit", true},
        {"at 5 rate 4", true},
        {"at 5 rate 0", true},
        {"at 5 choose PlaceholdersDropdown Menu", true},
        {"at 0 review", false},
        {"at 0 review stars 6", false},
        {"at 0 review launch sometimes", false},
        {"at 0 notifications permission maybe", false},
        {"at 5 nointernet close", false},
        {"at 5 rate many", false},
        {"at 5 rate -1", false},
        {"at 5 choose PlaceholdersDropdown", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        auto scenario = app::ParseScenario(c.line, "panels.txt", error);
        // The parser's result counts as true when the line was read. The cast is needed to compare
        // that truth with the expected one.
        EXPECT_EQ(static_cast<bool>(scenario), c.good) << error;
        if (!c.good) {
            EXPECT_NE(error.find("panels.txt:1"), std::string::npos) << error;
        }
    }
}

class SdkDialogVerbsRun : public ::testing::Test {
  protected:
    SdkDialogVerbsRun() {
        options = app::DefaultRunOptions();
        options.dataDir = dir / "data";
        options.quiet = true;
        options.seconds = 30;
        env.out = &out;
        env.err = &err;
    }
    // Must be called before app::Run, which finds the file through options.scenario. The file is
    // closed when the statement that writes it ends, so the run reads it whole.
    void Scenario(const std::string& text) {
        options.scenario = dir / "scenario.txt";
        std::ofstream(options.scenario) << text;
    }
    TempDir dir;
    app::RunOptions options;
    app::RunEnvironment env;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SdkDialogVerbsRun, ARefusedReviewAndADeniedPermissionTakeTheirRoads) {
    options.startScene = "QV_MainMenu";
    Scenario(
        "at 0 review refuses\n"
        "at 0 notifications permission denies\n"
        "at 3 tap InitAdsButton\n"
        "at 5 tap RateUsButton\n"
        "at 6 rate 5\n");
    // No run can show -1 launches, so this start value tells "atEnd was not called" apart from the
    // 0 expected below.
    int shown = -1;
    std::string permission;
    std::size_t pending = 0;
    // Runs while the engine still exists and copies what is needed into the locals, since the
    // services are reached through the engine and not through the run's result.
    env.atEnd = [&](engine::Engine& e) {
        shown = e.Service<vendors::play::ReviewManager>().launchesShown();
        auto& phone = e.Service<vendors::notifications::Notifications>();
        permission = vendors::notifications::ToString(phone.permissionStatus());
        pending = phone.pending().size();
    };
    // Has to exist before the run starts, or the lines logged during it would be missed.
    engine::LogCapture log;
    auto result = app::Run(options, env);
    // A run that went wrong ends the test here, with the reason printed, before its log and values
    // are judged.
    ASSERT_EQ(result.exitCode, 0) << err.str() << result.problem;
    EXPECT_TRUE(log.Contains("Tallyra: inAppReviewDialog Error While Loading.: ErrorUnknown"));
    EXPECT_TRUE(log.Contains("Tallyra: [Firebase] Event Logged: GoodRatingGiven"));
    EXPECT_TRUE(
        log.Contains("Tallyra: inAppReviewDialog: Review Manager is Null or "
                     "_playReviewInfo is Null because it has Failed or Shown once."));
    // Five stars lead to the store review, yet the scripted refusal keeps it from being shown.
    EXPECT_EQ(shown, 0);
    // Denied, the reminder is scheduled all the same.
    EXPECT_EQ(permission, "Denied");
    EXPECT_EQ(pending, 1u);
}

}  // namespace
