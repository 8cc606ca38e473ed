/*
 * Sends the SDK's ad requests while the device is offline and checks the dialog that opens in
 * place of the ad. Offline brings the SDK to the common starting point, a request opens the
 * dialog, and Tap presses its buttons. The outcome is read from the objects shown, the events
 * sent, the log, the toasts and the game speed. The network is cut only after the SDK has had its
 * frames to initialise, so start-up itself runs online.
 */
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vendors/admob/AdPosition.h"
#include "platform/vendors/android/JavaBridge.h"
#include "platform/vendors/max/BannerPosition.h"
#include "sdk/device/SdkDialogsFixture.h"

namespace {

class NoInternetDialogTest : public SdkDialogsFixture {
  protected:
    // Started and initialised, with the no-internet check on, then offline.
    Tallyra* Offline() {
        Tallyra* sdk = Started();
        sdk->initTallyra(vendors::admob::AdPosition::Top, vendors::max::BannerPosition::TopCenter,
                         false);
        sdk->switches.EnableNoInternetCheck = true;
        StepFrames(2);
        eng->app().SetReachability(engine::Reachability::None);
        // Cleared last, so the lines a test reads later come from its own requests and not from
        // start-up.
        log.Clear();
        return sdk;
    }
    // Steps two frames before reading, so toasts from the latest taps are included. A call
    // therefore also moves the test's clock on.
    std::vector<std::string> Toasts() {
        StepFrames(2);
        std::vector<std::string> texts;
        for (const auto& t : eng->Service<vendors::android::JavaBridge>().toasts())
            texts.push_back(t.text);
        return texts;
    }
};

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and needs each one to be unique.
struct GatedCall {
    const char* name;
    std::function<void(Tallyra&)> call;
};

// GoogleTest prints the parameter with this operator. It must stand in the same namespace as
// GatedCall to be found.
std::ostream& operator<<(std::ostream& os, const GatedCall& c) {
    return os << c.name;
}

class NoInternetGatedTest : public NoInternetDialogTest,
                            public ::testing::WithParamInterface<GatedCall> {};

TEST_P(NoInternetGatedTest, EveryGatedRequestOpensTheDialogAtATenthOfTheSpeed) {
    Tallyra* sdk = Offline();
    GetParam().call(*sdk);
    EXPECT_TRUE(Shown("NoInternetDialog"));
    EXPECT_TRUE(Shown("NoInternetPortrait"));
    EXPECT_FALSE(Shown("NoInternetLandscape"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.1f);
    StepFrames(2);
    EXPECT_EQ(Sent("NoInternetConnection"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NoInternetGatedTest,
    ::testing::Values(
        GatedCall{"ShowInterestitial",
                  [](Tallyra& s) {
                      // This call also answers its caller, and must say false when the dialog
                      // opens and no ad is shown.
                      EXPECT_FALSE(s.ShowInterestitial(Tallyra::Placeholders::Menu, "m", {}));
                  }},
        GatedCall{
            "showRewardedVideoAds",
            [](Tallyra& s) { s.showRewardedVideoAds(Tallyra::Placeholders::Menu, "m", {}, {}); }},
        GatedCall{"showRVInter",
                  [](Tallyra& s) { s.showRVInter(Tallyra::Placeholders::Menu, "m", {}, {}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoInternetDialogTest, TheVariantFollowsTheScreen) {
    // Only LandscapeLeft gets the landscape variant. LandscapeRight gets the portrait one,
    // although that screen is wide too.
    for (auto [orientation, landscape] :
         {std::pair{engine::Device::Orientation::LandscapeLeft, true},
          std::pair{engine::Device::Orientation::LandscapeRight, false},
          std::pair{engine::Device::Orientation::Portrait, false}}) {
        Tallyra* sdk = Offline();
        eng->device().orientation = orientation;
        sdk->ShowInterestitial(Tallyra::Placeholders::Menu, "m", {});
        EXPECT_EQ(Shown("NoInternetLandscape"), landscape);
        EXPECT_EQ(Shown("NoInternetPortrait"), !landscape);
        // Offline starts the SDK again at the top of the loop, so each round ends with a relaunch
        // and not with its dialog still open.
        Relaunch(1);
    }
}

TEST_F(NoInternetDialogTest, RetryWithoutANetworkKeepsItOpenAndSaysSoEachTime) {
    Tallyra* sdk = Offline();
    sdk->ShowInterestitial(Tallyra::Placeholders::Menu, "m", {});
    ASSERT_TRUE(Tap("RetryButton"));
    ASSERT_TRUE(Tap("RetryButton"));
    StepFrames(2);
    // Every failed retry is reported, logged and shown as a toast, so two taps give two of each.
    EXPECT_EQ(Sent("RetryInternetCheck"), 2);
    EXPECT_EQ(LoggedCount(T("There is No Network Connection.")), 2);
    const auto toasts = Toasts();
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(),
                         "Please Check Your Internet Connection Before Retrying."),
              2);
    EXPECT_TRUE(Shown("NoInternetDialog"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.1f);
}

TEST_F(NoInternetDialogTest, RetryWithTheNetworkBackClosesItAndRestoresTheSpeed) {
    Tallyra* sdk = Offline();
    sdk->ShowInterestitial(Tallyra::Placeholders::Menu, "m", {});
    eng->app().SetReachability(engine::Reachability::Carrier);
    ASSERT_TRUE(Tap("RetryButton"));
    EXPECT_FALSE(Shown("NoInternetDialog"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
    // The event belongs to a retry that finds no network. A successful one closes the dialog
    // without sending it.
    EXPECT_EQ(Sent("RetryInternetCheck"), 0);
}

// The dialog gives back the speed it found: a game paused by a panel stays
// paused, and a second request while the dialog is open does not make 0.1
// the speed to go back to.
TEST_F(NoInternetDialogTest, TheSpeedFoundIsTheSpeedRestored) {
    Tallyra* sdk = Offline();
    eng->Time().SetTimeScale(0.f);
    sdk->ShowInterestitial(Tallyra::Placeholders::Menu, "m", {});
    // The speed is 0.1 by now. Were it saved again here, it would replace the stored 0, and the
    // retry below would set the paused game running at 0.1.
    sdk->showRewardedVideoAds(Tallyra::Placeholders::Menu, "m", {}, {});
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.1f);
    eng->app().SetReachability(engine::Reachability::LocalArea);
    ASSERT_TRUE(Tap("RetryButton"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 0.f);
}

TEST_F(NoInternetDialogTest, QuitReportsAndEndsTheApp) {
    Tallyra* sdk = Offline();
    sdk->ShowInterestitial(Tallyra::Placeholders::Menu, "m", {});
    ASSERT_TRUE(Tap("QuitButton"));
    StepFrames(1);
    EXPECT_EQ(Sent("AppQuitNoInternet"), 1);
    EXPECT_TRUE(eng->app().quitRequested());
}

// With the SDK's log switched off, its panels print nothing but the one
// notice that logs are off.
TEST_F(NoInternetDialogTest, WithLogsOffThePanelsPrintNothingOfTheirOwn) {
    Tallyra* sdk = Offline();
    sdk->switches.EnableLogs = false;
    sdk->ShowInterestitial(Tallyra::Placeholders::Menu, "m", {});
    ASSERT_TRUE(Tap("RetryButton"));
    StepFrames(2);
    for (const std::string& line : log.Texts()) {
        // rfind from position 0 matches only at the start of the line, so this picks the lines
        // with the SDK's prefix and passes over those of other parts.
        if (line.rfind("Tallyra", 0) == 0) {
            EXPECT_EQ(line, "Tallyra: All Logs are Disabled");
        }
    }
    // The switch silences the log but not the events: the failed retry is still reported.
    EXPECT_EQ(Sent("RetryInternetCheck"), 1);
}

TEST_F(NoInternetDialogTest, WithTheCheckOffTheRequestGoesOnWithoutADialog) {
    Tallyra* sdk = Offline();
    // The device is still offline, so the switch alone decides that no dialog opens and the speed
    // stays at 1.
    sdk->switches.EnableNoInternetCheck = false;
    sdk->ShowInterestitial(Tallyra::Placeholders::Menu, "m", {});
    EXPECT_FALSE(Shown("NoInternetDialog"));
    EXPECT_FLOAT_EQ(eng->Time().timeScale(), 1.f);
}

}  // namespace
