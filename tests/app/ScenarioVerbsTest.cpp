// Every verb a scenario may use, walked through the whole of its usage: each
// alternative the usage names is accepted as written, and each range it
// states is taken at its bound and refused just past it.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/lib/Scenario.h"
#include "app/lib/ScenarioVerbs.h"

namespace {

// One line for each alternative of each verb's usage (cityrun --list verbs).
const std::vector<std::string>& EveryUsage() {
    // The list is built on the first call and kept for the rest of the program. An entry leaves
    // out the "at TIME " in front and the line break behind, which the test adds itself. The text
    // up to the first space is taken as the verb, so an entry must start with the verb and hold no
    // leading space. A new verb needs at least one entry here or the comparison of names fails;
    // the order of entries and the number per verb do not matter to it.
    static const std::vector<std::string> lines{
        "action",
        "admarket nofill",
        "admarket fill",
        "admarket nofill banner",
        "admarket fill all",
        "admarket nofill mrec",
        "admarket fill native",
        "admob init atonce",
        "admob init never",
        "admob init fail",
        "admob init fail 3",
        "admob init late 2",
        "admob init twice",
        "admob init twice 1",
        "admob nofill",
        "admob banner nofill",
        "admob fill",
        "admob interstitial fill",
        "admob interstitial load now",
        "admob interstitial load atonce",
        "admob rewarded load never",
        "admob rewardedinterstitial load late 2",
        "admob appopen load twice",
        "admob appopen load twice 1",
        "admob interstitial load fail",
        "admob interstitial load fail 1",
        "admob interstitial load error \"no fill here\"",
        "admob interstitial displayfail",
        "admob interstitial displayfail \"Internal error\"",
        "admob rewarded skip",
        "admob rewarded watch",
        "admob banner click",
        "admob init late 86400",
        "android fail com.unity3d.player.UnityPlayer.currentActivity \"boom\"",
        "android fail com.unity3d.player.UnityPlayer.currentActivity \"boom\" 3",
        "android heal",
        "android activity on",
        "android activity off",
        "android class com.unity3d.player.UnityPlayer on",
        "android class com.unity3d.player.UnityPlayer off",
        "appsflyer conversion organic",
        "appsflyer conversion nonorganic facebook summer",
        "appsflyer conversion none",
        "appsflyer conversion error timeout",
        "appsflyer response 200",
        "appupdate available",
        "appupdate available 3",
        "appupdate available 3 4",
        "appupdate none",
        "appupdate error ErrorUnknown",
        "appupdate decline",
        "appupdate installfail",
        "attack pedestrian",
        "attack police",
        "battery 0.5 charging",
        "battery 0 discharging",
        "battery 1 notcharging",
        "battery 0% full",
        "battery 100% unknown",
        "brake on",
        "brake off",
        "bytebrew init now",
        "bytebrew init never",
        "bytebrew init late 2",
        "bytebrew remote never",
        "bytebrew remote late 2",
        "bytebrew fail 3",
        "checkpoint",
        "choose QualityDropdown High",
        "clock +2",
        "clock -3",
        "clock set 2026-12-24T09:00:00+01:00",
        "consent info now",
        "consent info never",
        "consent formreply late 2",
        "consent formreply error nope",
        "consent form required",
        "consent form notrequired",
        "consent user accepts",
        "consent user declines",
        "consent ads allowed",
        "consent ads refused",
        "dial 7861",
        "drive 600 700",
        "enter car",
        "enter bike",
        "facade inter GamePlay \"MobileBackBtn\"",
        "facade rv GamePlay \"CheatCodeActivation\"",
        "firebase dependencies available",
        "firebase dependencies disabled",
        "firebase dependencies invalid",
        "firebase dependencies missing",
        "firebase dependencies permission",
        "firebase dependencies updaterequired",
        "firebase dependencies updating",
        "firebase dependencies other",
        "firebase defaults now",
        "firebase fetch never",
        "firebase activate late 2",
        "firebase value AdBreakTime 60",
        "firebase token abc",
        "focus lost",
        "focus gained",
        "fps 30",
        "hurt Player 10",
        "key W down",
        "key W up",
        "leave after fullscreen 0.5",
        "leave after interstitial 1",
        "leave after appopen 0 0.1",
        "leave after rewardedinterstitial 0.2 0.1 7",
        "lowmemory",
        "max init atonce",
        "max init never",
        "max init fail 2",
        "max init late 2",
        "max init twice",
        "max userid ok",
        "max userid fail \"no id\"",
        "max nofill",
        "max interstitial nofill",
        "max fill",
        "max banner fill",
        "max interstitial load now",
        "max rewarded displayfail",
        "max rewarded displayfail \"oops\"",
        "max rewarded skip",
        "max rewarded watch",
        "max mrec click",
        "memory 512",
        "memory 512 4096",
        "mission accept",
        "mission reject",
        "mission continue",
        "mission double",
        "mission close",
        "network none",
        "network carrier",
        "network wifi",
        "nointernet retry",
        "nointernet quit",
        "notifications permission allows",
        "notifications permission denies",
        "notifications permissionreply now",
        "notifications permissionreply atonce",
        "notifications permissionreply never",
        "notifications permissionreply late 2",
        "notifications permissionreply twice",
        "notifications permissionreply twice 1",
        "notifications permissionreply fail",
        "notifications permissionreply fail 1",
        "notifications permissionreply error denied",
        "offer cash watch",
        "offer cash decline",
        "offer health watch",
        "offer health coins",
        "offer health decline",
        "offer gun watch",
        "offer gun coins",
        "offer gun decline",
        "phone open",
        "phone close",
        "phone tutorial",
        "pickup GunPickUp0",
        "ram pedestrian",
        "ram police",
        "rate 0",
        "rate 5",
        "review refuses",
        "review request now",
        "review request never",
        "review launch late 2",
        "review launch fail",
        "review launch error nope",
        "review stars 0",
        "review stars 5",
        "skip free",
        "skip video",
        "steer -1",
        "steer 1",
        "stop",
        "tap PlayButton",
        "throttle -1",
        "throttle 1",
        "tune MissionAskTime 10",
        "tutorial close",
        "van arrive",
        "vehicle",
        "walk 600 700",
        "zone enter CashPickUp1",
        "zone leave CashPickUp1",
    };
    // Returned by reference to the static list, so a caller can loop over it without a copy and
    // the reference stays good after the return.
    return lines;
}

// Works in two directions. Parsing each entry shows that the listed usages are accepted, and
// comparing the collected verbs with the parser's own names shows that the list leaves no verb
// out. The lines are parsed but no run is started, so this says nothing of what a verb does when
// it is played.
TEST(ScenarioVerbsUsage, EveryAlternativeOfEveryVerbIsAccepted) {
    std::set<std::string> walked;
    // The checks inside are EXPECTs, so one refused entry does not end the walk and a single run
    // of the test shows all the refusals.
    for (const std::string& line : EveryUsage()) {
        SCOPED_TRACE(line);
        std::string error;
        // The entry is made into a one-line scenario: "rate 5" is parsed as "at 1 rate 5" with a
        // line break. The parser's message is printed when the line is refused.
        EXPECT_TRUE(app::ParseScenario("at 1 " + line + "\n", "s.txt", error)) << error;
        // For "admob init late 2" the space is at 5, so "admob" is kept. A verb that stands alone,
        // such as "lowmemory", has no space: find gives npos and substr then takes the whole line.
        // The set folds the many admob entries into one name. The verb is noted even if its line
        // was refused, so a refusal is not reported a second time as a missing verb.
        walked.insert(line.substr(0, line.find(' ')));
    }
    const std::vector<std::string> names = app::ScenarioVerbs::Names();
    // The set hands its names over sorted and without repeats, and vectors are compared place by
    // place, so Names() has to return its verbs in that same ascending order, each once.
    EXPECT_EQ(std::vector<std::string>(walked.begin(), walked.end()), names)
        << "a verb with no line in the walk, or a line of a verb that is not there";
}

// The ranges the usages state: the bound is taken, just past it is refused
// with the verb named.
TEST(ScenarioVerbsUsage, EveryStatedRangeIsTakenAtItsBoundAndRefusedJustPast) {
    // A row holds a line at the bound, the same verb just outside it, and a piece of the message
    // the second must give. The step past the bound fits the kind of value: 5 to 6 for whole
    // numbers, 1 to 1.01 for fractions, 100% to 101% for a battery level in percent. Some ranges
    // are tried at both ends and some at one, as with "appupdate available", where just the upper
    // end 5 is tried.
    const struct {
        const char* taken;
        const char* refused;
        const char* says;
    } cases[] = {
        {"admob init late 86400", "admob init late 86401",
         "SECONDS must be a number from 0 to 86400"},
        {"max interstitial load late 0", "max interstitial load late -0.5",
         "SECONDS must be a number from 0 to 86400"},
        {"notifications permissionreply late 86400", "notifications permissionreply late 86401",
         "86400"},
        {"review launch late 86400", "review launch late 86401", "86400"},
        {"rate 5", "rate 6", "takes a number of stars, 0 (none) to 5"},
        {"rate 0", "rate -1", "takes a number of stars, 0 (none) to 5"},
        {"review stars 5", "review stars 6", "stars takes 0 to 5"},
        {"steer 1", "steer 1.01", "expected a number from -1 to 1"},
        {"steer -1", "steer -1.01", "expected a number from -1 to 1"},
        {"throttle 1", "throttle 1.01", "expected a number from -1 to 1"},
        {"throttle -1", "throttle -1.01", "expected a number from -1 to 1"},
        {"battery 1 full", "battery 1.01 full", "battery level must be 0..1"},
        {"battery 0 full", "battery -0.01 full", "battery level must be 0..1"},
        {"battery 100% full", "battery 101% full", "battery level must be 0..1"},
        {"leave after interstitial 1", "leave after interstitial 1.01", "CHANCE is from 0 to 1"},
        {"leave after interstitial 0", "leave after interstitial -0.01", "CHANCE is from 0 to 1"},
        {"fps 1000", "fps 1001", "fps must be a frame rate from 1 to 1000"},
        {"fps 1", "fps 0", "fps must be a frame rate from 1 to 1000"},
        {"appupdate available 3 5", "appupdate available 3 6",
         "available takes a PRIORITY from 0 to 5"},
    };
    for (const auto& c : cases) {
        // The refused line names the row in a failure, also when it is the accepted half that went
        // wrong.
        SCOPED_TRACE(c.refused);
        std::string error;
        // The row holds plain C strings, so the prefix has to become a std::string first; two
        // character pointers cannot be added.
        EXPECT_TRUE(app::ParseScenario(std::string("at 1 ") + c.taken + "\n", "s.txt", error))
            << error;
        // Both parses share one error string. The refused line goes second because the two checks
        // below read the message it leaves.
        EXPECT_FALSE(app::ParseScenario(std::string("at 1 ") + c.refused + "\n", "s.txt", error));
        EXPECT_EQ(error.rfind("s.txt:1: ", 0), 0u) << error;
        // The piece may stand anywhere in the message, so the words around it are free to change.
        // Where the piece is just "86400", an echo of the refused 86401 does not satisfy it; the
        // message has to state the bound.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
