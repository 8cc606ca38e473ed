/*
 * Drives a NativeAdHolder through simulated time and checks what it raises, as text lines in the
 * timeline shared with the fixture. MakeHolder builds the component on its own object and turns
 * its four events into notes. Each test then steps the clock, switches the object on or off, or
 * scripts the market, and compares the timeline or the market's counters with what it expects.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/vendors/market/AdsFixture.h"
#include "platform/vendors/nativeads/NativeAdHolder.h"

namespace {

using vendors::market::Format;
using vendors::market::Network;
using vendors::nativeads::NativeAdHolder;

class NativeAdHolderTest : public AdsTest {
  protected:
    NativeAdHolder* MakeHolder(bool active = true) {
        // The active state is set before the component is added, so with active false the holder
        // has no moment on an active object until a test switches it on.
        engine::GameObject* object = eng->CreateObject("native ad");
        object->SetActive(active);
        NativeAdHolder* holder = object->AddComponent<NativeAdHolder>();
        holder->adUnitId = "native-unit";
        holder->OnAdLoaded.Subscribe([this] { Note("loaded"); });
        holder->OnAdFailedToLoad.Subscribe(
            [this](const vendors::admob::LoadAdError& e) { Note("failed " + e.GetMessage()); });
        holder->OnAdPaid.Subscribe([this](const vendors::admob::AdValue& v) {
            Note("paid " + std::to_string(v.Value) + " " + v.CurrencyCode);
        });
        holder->OnAdClicked.Subscribe([this] { Note("clicked"); });
        return holder;
    }
};

TEST_F(NativeAdHolderTest, AnActiveHolderLoadsAndIsPaidForEachAd) {
    // Revenue is given in whole currency units, while the paid event counts millionths: 0.0015 x
    // 1,000,000 = 1500.
    Profile(Network::AdMob, Format::Native).revenue = {0.0015, 0.0015};
    NativeAdHolder* holder = MakeHolder();
    StepSeconds(1.1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"loaded", "paid 1500 USD"}));
    EXPECT_TRUE(holder->IsLoaded());
    EXPECT_EQ(market().counters(Network::AdMob, Format::Native).impressions, 1);
}

TEST_F(NativeAdHolderTest, AnInactiveHolderLoadsNothingUntilSwitchedOn) {
    NativeAdHolder* holder = MakeHolder(false);
    StepSeconds(2);
    EXPECT_TRUE(timeline.empty());
    holder->gameObject().SetActive(true);
    StepSeconds(1.1);
    EXPECT_EQ(timeline.front(), "loaded");
}

TEST_F(NativeAdHolderTest, SwitchingOffDropsTheAnswerOnItsWay) {
    NativeAdHolder* holder = MakeHolder();
    // Half a second is enough for the request to leave and too short for its answer. The request
    // count of 1 below proves that it was sent, so the empty timeline means the answer was
    // dropped.
    StepSeconds(0.5);
    holder->gameObject().SetActive(false);
    StepSeconds(2);
    EXPECT_TRUE(timeline.empty());
    EXPECT_EQ(market().counters(Network::AdMob, Format::Native).requests, 1);
}

TEST_F(NativeAdHolderTest, NoFillRaisesFailedAndTheRefreshTriesAgain) {
    Profile(Network::AdMob, Format::Native).refreshSeconds = 60;
    market().SetNoFill(Network::AdMob, Format::Native, true);
    MakeHolder();
    StepSeconds(1.1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"failed No fill."}));
    market().SetNoFill(Network::AdMob, Format::Native, false);
    // The clock ends at 62.1 s, which covers the 60-second refresh and a load of about a second.
    // No revenue is set in this test, so the 10000 is the profile's own 0.01.
    StepSeconds(61);
    EXPECT_EQ(timeline, (std::vector<std::string>{"failed No fill.", "loaded", "paid 10000 USD"}));
}

TEST_F(NativeAdHolderTest, AClickTakesTheAppsFocusUntilThePlayerReturns) {
    MakeHolder();
    StepSeconds(1.1);
    // Removes the load and payment notes, leaving just what the click causes.
    timeline.clear();
    market().ScriptClick(Network::AdMob, Format::Native);
    EXPECT_EQ(timeline, (std::vector<std::string>{"clicked", "focus lost"}));
    StepSeconds(5.1);
    EXPECT_EQ(timeline.back(), "focus gained");
}

TEST_F(NativeAdHolderTest, AHolderSwitchedOffAsItStartsAsksForNothing) {
    NativeAdHolder* holder = MakeHolder();
    // No frame has run since the holder was made, so not even the request goes out.
    holder->gameObject().SetActive(false);
    StepSeconds(2);
    EXPECT_EQ(market().counters(Network::AdMob, Format::Native).requests, 0);
}

}  // namespace
