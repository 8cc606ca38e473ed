/*
 * Runs the simulated ad market on a stepped engine clock and checks what its scripts, profile
 * rates, seed and presentations lead to. The usual path is to set a profile value or queue a
 * script, ask for an ad, step past the built-in load time of one second, and hand the received
 * creative to Present with callbacks that record what happened. Answers arrive through callbacks
 * while frames are stepped, so stepping has to come between asking and reading. Counters, event
 * entries and ledger entries are then read back from the engine's services.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/ScriptLedger.h"
#include "platform/vendors/market/AdMarket.h"
#include "platform/vendors/market/AdsFixture.h"

namespace {

using vendors::Reply;
using vendors::market::AdMarket;
using vendors::market::Creative;
using vendors::market::Format;
using vendors::market::MarketError;
using vendors::market::Network;
using vendors::market::Presentation;

class AdMarketTest : public AdsTest {
  protected:
    // A fill adds to times and creatives, a refusal to times and errors. So times holds one entry
    // per answer of either kind, and creatives[0] exists only after a fill.
    struct Answers {
        int fills = 0;
        int noFills = 0;
        std::vector<double> times;
        std::vector<std::string> errors;
        std::vector<Creative> creatives;
    };

    // Both callbacks hold the shared record by value, so it outlives this call and stays valid for
    // an answer that comes late or twice. They also read the fixture's clock through this, so they
    // must not run after the fixture is gone.
    std::shared_ptr<Answers> Ask(Network n = Network::Max, Format f = Format::Interstitial) {
        auto answers = std::make_shared<Answers>();
        market().Request(
            n, f, "unit",
            [this, answers](const Creative& c) {
                ++answers->fills;
                answers->times.push_back(eng->Time().realTime());
                answers->creatives.push_back(c);
            },
            [this, answers](const MarketError& e) {
                ++answers->noFills;
                answers->times.push_back(eng->Time().realTime());
                answers->errors.push_back(e.message);
            });
        return answers;
    }
};

// Scripted replies are answered exactly as scripted: never is never, twice
// is two answers and no third.
TEST_F(AdMarketTest, ScriptedLoadsAnswerExactlyAsScripted) {
    struct Case {
        const char* name;
        Reply reply;
        int fills;
        int noFills;
        double firstAt;  // seconds after the request; < 0: no answer
    };
    // Failing takes either a delay or a message. With the delay 3 the refusal comes after three
    // seconds, with only a message it comes without delay.
    const Case cases[] = {
        {"now", Reply::AtOnce(), 1, 0, 0},    {"late", Reply::After(7), 1, 0, 7},
        {"never", Reply::Never(), 0, 0, -1},  {"twice", Reply::Twice(2), 2, 0, 2},
        {"fail", Reply::Failing(3), 0, 1, 3}, {"error", Reply::Failing("busy"), 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted reply wins over a market that fills nothing.
        market().SetNoFill(Network::Max, Format::Interstitial, true);
        market().ScriptLoad(Network::Max, Format::Interstitial, c.reply);
        // The cases share one running clock, which each round moves on by 60 s, so the delay is
        // measured from the moment of asking.
        const double asked = eng->Time().realTime();
        auto answers = Ask();
        // Far longer than the longest scripted delay of 7 s, so a surplus answer, such as a third
        // one to "twice", would still be counted.
        StepSeconds(60);
        EXPECT_EQ(answers->fills, c.fills);
        EXPECT_EQ(answers->noFills, c.noFills);
        if (c.firstAt >= 0) {
            // Stops the test before times[0] is read from an empty vector.
            ASSERT_FALSE(answers->times.empty());
            // The tolerance allows for an answer that falls on a frame and not on the exact
            // second.
            EXPECT_NEAR(answers->times[0] - asked, c.firstAt, 0.02);
        }
    }
    // Each script serves one request; the next one is the market's again.
    auto after = Ask();
    // The no-fill set in the loop is still on, so a request without a script gets the market's own
    // refusal and its standard message.
    StepSeconds(2);
    EXPECT_EQ(after->noFills, 1);
    EXPECT_EQ(after->errors, (std::vector<std::string>{"No fill."}));
}

TEST_F(AdMarketTest, ScriptedErrorCarriesItsMessage) {
    market().ScriptLoad(Network::AdMob, Format::Rewarded, Reply::Failing("server busy"));
    auto answers = Ask(Network::AdMob, Format::Rewarded);
    // One frame is enough, because a reply scripted with just a message has no delay.
    StepFrames(1);
    EXPECT_EQ(answers->errors, (std::vector<std::string>{"server busy"}));
}

TEST_F(AdMarketTest, FillRateDecidesTheShareOfFilledRequests) {
    struct Case {
        double fillRate;
        int minFills;
        int maxFills;
    };
    // Rates 0 and 1 must be exact. At 0.5, a thousand independent draws average 500 fills with a
    // standard deviation of about 16, so 400 to 600 leaves more than six deviations on either
    // side.
    for (const Case& c : {Case{0, 0, 0}, Case{0.5, 400, 600}, Case{1, 1000, 1000}}) {
        SCOPED_TRACE(c.fillRate);
        // Profile returns a reference, so this changes the market's own settings for the requests
        // made below.
        Profile(Network::AdMob, Format::Banner).fillRate = c.fillRate;
        std::vector<std::shared_ptr<Answers>> all;
        for (int i = 0; i < 1000; ++i) all.push_back(Ask(Network::AdMob, Format::Banner));
        StepSeconds(1.1);
        int fills = 0;
        for (auto& a : all) fills += a->fills;
        EXPECT_GE(fills, c.minFills);
        EXPECT_LE(fills, c.maxFills);
    }
}

TEST_F(AdMarketTest, NoFillHoldsFromItsTimeOnForItsNetworkAndFormatOnly) {
    // Without a format the setting covers the whole network, as the interstitial and the banner
    // below both show.
    market().SetNoFill(Network::Max, std::nullopt, true);
    auto maxInter = Ask(Network::Max, Format::Interstitial);
    auto maxBanner = Ask(Network::Max, Format::Banner);
    auto admobInter = Ask(Network::AdMob, Format::Interstitial);
    StepSeconds(1.1);
    EXPECT_EQ(maxInter->noFills, 1);
    EXPECT_EQ(maxBanner->noFills, 1);
    EXPECT_EQ(admobInter->fills, 1);
    // Lifting it for one format leaves the rest of the network-wide setting in place: banners fill
    // again while interstitials stay refused.
    market().SetNoFill(Network::Max, Format::Banner, false);
    auto again = Ask(Network::Max, Format::Banner);
    StepSeconds(1.1);
    EXPECT_EQ(again->fills, 1);
    EXPECT_TRUE(market().noFill(Network::Max, Format::Interstitial));
}

// Two markets under one seed answer the same requests the same way, and a
// format's own traffic does not shift another format's outcomes.
TEST_F(AdMarketTest, OneSeedGivesTheSameMarket) {
    // Each call builds its own engine and market, so two runs have nothing in common but the
    // arguments. The callbacks refer to the local engine and list, which works because they run
    // inside StepSeconds below, before either goes out of scope.
    auto outcomes = [](std::uint64_t seed, int bannerNoise) {
        engine::Engine e(engine::Engine::Options{1.0 / 60.0, 7, 0.5});
        auto& m = e.Service<AdMarket>();
        m.Seed(seed);
        auto& p = m.Profile(Network::Max, Format::Rewarded);
        p.fillRate = 0.6;
        p.loadSeconds = {0.5, 4};
        p.revenue = {0.001, 0.05};
        p.sources = {"AppLovin", "Unity Ads", "Mintegral"};
        // The banner requests come first, so if the formats drew from one common sequence, the
        // very first rewarded draw would already be shifted.
        for (int i = 0; i < bannerNoise; ++i) m.Request(Network::Max, Format::Banner, "b", {}, {});
        std::vector<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            m.Request(
                Network::Max, Format::Rewarded, "rv",
                [&seen, &e](const Creative& c) {
                    // Frame, source and revenue go into one string, so comparing the lists
                    // compares timing, choice of source and price together.
                    seen.push_back(std::to_string(e.Time().frameCount()) + " " + c.source + " " +
                                   std::to_string(c.revenue));
                },
                [&seen, &e](const MarketError&) {
                    seen.push_back(std::to_string(e.Time().frameCount()) + " none");
                });
        }
        // The longest load is 4 s, so after 5 s all 40 requests have been answered.
        e.StepSeconds(5);
        return seen;
    };
    const auto first = outcomes(42, 0);
    // Without this, two empty lists would count as equal outcomes.
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(outcomes(42, 0), first);
    EXPECT_EQ(outcomes(42, 25), first) << "banner requests must not shift rewarded outcomes";
    EXPECT_NE(outcomes(43, 0), first);
}

TEST_F(AdMarketTest, RequestsAndPaymentsAreCountedAndWrittenToTheEventsRecord) {
    // With equal ends the range leaves one possible price, so the payment can be compared with a
    // fixed number.
    Profile(Network::Max, Format::Interstitial).revenue = {0.004, 0.004};
    auto answers = Ask();
    StepSeconds(1.1);
    ASSERT_EQ(answers->fills, 1);
    double paid = 0;
    Presentation p;
    p.onPaid = [&](double revenue) { paid = revenue; };
    market().Present(answers->creatives[0], p);
    // Outlasts the built-in 5 s on screen, so the ad also finishes and counts as a completion.
    StepSeconds(6);
    EXPECT_DOUBLE_EQ(paid, 0.004);
    const auto& entries = eng->Service<vendors::EventRecorder>().entries();
    ASSERT_EQ(entries.size(), 2u);
    // The request with its unit, then the payment.
    EXPECT_EQ(entries[0].service, "max");
    EXPECT_EQ(entries[0].name, "request");
    ASSERT_EQ(entries[0].params.size(), 2u);
    // std::get throws if the value holds another type, so these lines check each parameter's type
    // along with its content.
    EXPECT_EQ(std::get<std::string>(entries[0].params[0].value), "interstitial");
    EXPECT_EQ(entries[0].params[1].name, "unit");
    EXPECT_EQ(std::get<std::string>(entries[0].params[1].value), "unit");
    EXPECT_EQ(entries[1].service, "max");
    EXPECT_EQ(entries[1].name, "paid");
    ASSERT_EQ(entries[1].params.size(), 5u);
    EXPECT_EQ(entries[1].params[0].name, "format");
    EXPECT_EQ(std::get<std::string>(entries[1].params[0].value), "interstitial");
    EXPECT_DOUBLE_EQ(std::get<double>(entries[1].params[2].value), 0.004);
    const auto& c = market().counters(Network::Max, Format::Interstitial);
    EXPECT_EQ(c.requests, 1);
    EXPECT_EQ(c.fills, 1);
    EXPECT_EQ(c.shows, 1);
    EXPECT_EQ(c.impressions, 1);
    EXPECT_EQ(c.completions, 1);
    EXPECT_DOUBLE_EQ(market().revenueTotal(), 0.004);
}

TEST_F(AdMarketTest, ClicksComeFromTheRateOrTheScriptAndAreCountedOnce) {
    Profile(Network::Max, Format::Interstitial).clickRate = 1;
    auto answers = Ask();
    StepSeconds(1.1);
    int clicks = 0;
    Presentation p;
    p.onClicked = [&] { ++clicks; };
    market().Present(answers->creatives[0], p);
    // The ad has to be on screen before the click is scripted, otherwise the script would wait for
    // a later ad.
    StepFrames(1);
    // A click scripted on top of a drawn one hits the same ad: one click.
    market().ScriptClick(Network::Max, Format::Interstitial);
    StepSeconds(6);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(market().counters(Network::Max, Format::Interstitial).clicks, 1);
}

TEST_F(AdMarketTest, AScriptedClickWithNothingOnScreenWaitsForTheNextAd) {
    market().ScriptClick(Network::Max, Format::Rewarded);
    auto answers = Ask(Network::Max, Format::Rewarded);
    StepSeconds(1.1);
    std::vector<std::string> seen;
    Presentation p;
    p.onDisplayed = [&] { seen.push_back("displayed"); };
    p.onClicked = [&] { seen.push_back("clicked"); };
    p.onRewarded = [&] { seen.push_back("rewarded"); };
    p.onClosed = [&] { seen.push_back("closed"); };
    market().Present(answers->creatives[0], p);
    StepSeconds(6);
    // The waiting click lands after the display and before the reward, and the viewer still gets
    // the reward.
    EXPECT_EQ(seen, (std::vector<std::string>{"displayed", "clicked", "rewarded", "closed"}));
}

TEST_F(AdMarketTest, FocusStaysAwayUntilTheLastReasonEnds) {
    auto answers = Ask(Network::AdMob, Format::Interstitial);
    StepSeconds(1.1);
    // A copy relabelled as a banner gives ClickAway an ad other than the full-screen one without a
    // second request.
    Creative banner = answers->creatives[0];
    banner.format = Format::Banner;
    market().Present(answers->creatives[0], {});
    StepFrames(1);
    market().ClickAway(banner);  // 5 s away, ends with the full-screen ad
    StepSeconds(2);
    market().ClickAway(banner);  // ends 2 s after it
    // About 5.1 s after the show, the ad and the first click, both due at 5 s, are over. The
    // second click began at 2 s and lasts until about 7 s, so it alone keeps the app away.
    StepSeconds(3.1);
    EXPECT_EQ(probe->lost, 1);
    EXPECT_EQ(probe->gained, 0);
    EXPECT_TRUE(market().appAway());
    // Now at about 7.1 s. Three overlapping reasons have produced a single loss and a single gain
    // of focus.
    StepSeconds(2);
    EXPECT_EQ(probe->gained, 1);
    EXPECT_FALSE(market().appAway());
}

TEST_F(AdMarketTest, ADisplayFailureDrawnFromTheRateTakesNoFocus) {
    Profile(Network::AdMob, Format::AppOpen).displayFailureRate = 1;
    auto answers = Ask(Network::AdMob, Format::AppOpen);
    StepSeconds(1.1);
    std::string failed;
    Presentation p;
    p.onDisplayFailed = [&](const MarketError& e) { failed = e.message; };
    // Fails the test from inside the callback if the ad is displayed after all.
    p.onDisplayed = [&] { ADD_FAILURE() << "displayed"; };
    market().Present(answers->creatives[0], p);
    StepSeconds(6);
    EXPECT_EQ(failed, "The ad failed to show.");
    EXPECT_EQ(probe->lost, 0);
    EXPECT_FALSE(market().fullScreenShowing());
}

}  // namespace

namespace {

// A scripted display failure or viewer is the fault of a show that reaches
// the viewer: a show refused because another ad is on screen leaves it for
// the next one, and the ledger names the show that spent it.
TEST_F(AdMarketTest, AScriptedFaultWaitsForAShowThatReachesTheViewer) {
    // Two seconds on screen make the second show collide with the first, while the 2.5 s stepped
    // later clear the screen for the third.
    Profile(Network::Max, Format::Rewarded).onScreenSeconds = {2, 2};
    auto& ledger = eng->Service<vendors::ScriptLedger>();
    // Add returns the number that ties a script to its ledger entry. The entries are read below in
    // the order they were added: 0 is the display failure, 1 the viewer.
    const int failure = ledger.Add("test:1", "displayfail");
    const int viewer = ledger.Add("test:2", "skip");
    auto first = Ask(Network::Max, Format::Rewarded);
    auto second = Ask(Network::Max, Format::Rewarded);
    auto third = Ask(Network::Max, Format::Rewarded);
    StepSeconds(1.1);
    ASSERT_EQ(third->fills, 1);
    market().Present(first->creatives[0], {});  // on screen for 2 s
    StepFrames(1);
    market().ScriptDisplayFailure(Network::Max, Format::Rewarded, "scripted", failure);
    market().ScriptRewardedViewer(Network::Max, Format::Rewarded, false, viewer);
    std::vector<std::string> failed;
    Presentation p;
    p.onDisplayFailed = [&](const MarketError& e) { failed.push_back(e.message); };
    market().Present(second->creatives[0], p);  // refused: the first is on screen
    StepFrames(1);
    EXPECT_EQ(ledger.entries()[0].uses, 0);
    StepSeconds(2.5);
    market().Present(third->creatives[0], p);
    StepFrames(1);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0], "Another full-screen ad is already showing.");
    EXPECT_EQ(failed[1], "scripted");
    // The entry names network, format and creative, which proves that the third show spent the
    // script and not the refused second one.
    EXPECT_EQ(ledger.entries()[0].request,
              "max rewarded show of " + third->creatives[0].creativeId);
    // The viewer waits for an ad that is shown at all.
    EXPECT_EQ(ledger.entries()[1].uses, 0);
}

}  // namespace
