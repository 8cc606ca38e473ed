/*
 * Gives the ad tests a common starting state and the counters to judge them by. The constructor
 * fills in the ad unit keys, creates the managers under one root, readies the analytics connectors
 * and marks the SDK as initialised. A test then switches placements on through Configure and
 * steers fills and viewers through the market. What the managers did is read back from the calls
 * and events that the vendor services recorded.
 */
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/vendors/EventRecorder.h"
#include "platform/vendors/admob/AdMobNetwork.h"
#include "platform/vendors/admob/MobileAds.h"
#include "platform/vendors/bytebrew/ByteBrew.h"
#include "platform/vendors/market/AdMarket.h"
#include "platform/vendors/max/MaxSdk.h"
#include "sdk/ads/AdmobBanners.h"
#include "sdk/ads/AdmobRVInter.h"
#include "sdk/ads/InterestitialsManager.h"
#include "sdk/ads/MaxBanners.h"
#include "sdk/ads/RVManager.h"
#include "sdk/ads/SdkAdsFixture.h"
#include "sdk/analytics/ByteBrewHelper.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"

// The SDK object with every format manager beside it, both networks
// initialised on the built-in market (every request filled after 1 s, a
// full-screen ad on screen for 5 s, every rewarded viewer watching to the
// end), the SDK initialised, and the analytics connectors ready.
class AdManagersFixture : public SdkAdsFixture {
  protected:
    using Network = vendors::market::Network;
    using MarketFormat = vendors::market::Format;

    // Named because MaxCalls counts by unit, and the two interstitial units have to be told apart.
    static constexpr const char* kMaxInter1 = "max-inter-1";
    static constexpr const char* kMaxInter2 = "max-inter-2";
    static constexpr const char* kMaxRewarded = "max-rewarded";

    // initNetworks false leaves both networks for the open-ad manager to start.
    explicit AdManagersFixture(bool initNetworks = true) {
        // The keys are in place before any manager is created, and each has its own text, so a
        // recorded unit points to one network and format.
        sdk->keys.AdmobInterID = "admob-inter";
        sdk->keys.AdmobRVideoID = "admob-rewarded";
        sdk->keys.AdmobRVInterID = "admob-rvinter";
        sdk->keys.AdmobBannerID = "admob-banner";
        sdk->keys.AdmobBigBannerID = "admob-mrec";
        sdk->keys.AdmobOpenAdID = "admob-appopen";
        sdk->keys.ApplovoinInterestitialUnitID = kMaxInter1;
        sdk->keys.ApplovoinInterestitialUnitIDWithoutAdmob = kMaxInter2;
        sdk->keys.ApplovoinRewardedVideoUnitID = kMaxRewarded;
        sdk->keys.ApplovinBannerUnitID = "max-banner";
        sdk->keys.ApplovinBigBannerUnitID = "max-mrec";
        sdk->keys.ApplovinOpenAdID = "max-appopen";

        inters =
            eng->CreateObject("InterestitialsManager", root)->AddComponent<InterestitialsManager>();
        rv = eng->CreateObject("RVManager", root)->AddComponent<RVManager>();
        admobBanners = eng->CreateObject("AdmobBanners", root)->AddComponent<AdmobBanners>();
        maxBanners = eng->CreateObject("MaxBanners", root)->AddComponent<MaxBanners>();
        rvInter = eng->CreateObject("RVInter", root)->AddComponent<AdmobRVInter>();

        engine::GameObject* appsFlyer = eng->CreateObject("AppsFlyer", root);
        appsFlyer->AddComponent<Tallyra_AppsFlyer>()->initAppsFlyer();
        // Set before the helper is added, so that its start doesn't have to wait for ByteBrew.
        eng->Service<vendors::bytebrew::ByteBrew>().initialiseAfterSeconds = 0;
        sdk->scene.EnableByteBrew = true;
        eng->CreateObject("ByteBrew", root)->AddComponent<ByteBrewHelper>();

        // Raised by hand, also when initNetworks is false, so the managers see a finished SDK
        // start in either case.
        sdk->session.AdsSDKInitialized = true;
        sdk->session.SDKInitCallSent = true;
        if (initNetworks) {
            max().InitializeSdk();
            eng->Service<vendors::admob::MobileAds>().Initialize({});
        }
        // Lets the new components start and the initialisations get through before the test body
        // runs.
        StepFrames(3);
        // Moves the last ad an hour back, so that the spacing between full-screen ads doesn't hold
        // up a test's first request.
        sdk->fullScreen.lastAdShownTime -= std::chrono::hours(1);
    }

    // A configuration with the given placements switched on; `config` edits
    // the document before it is used.
    void Configure(const std::function<void(nlohmann::ordered_json&)>& config) {
        nlohmann::ordered_json doc = Document(0);
        config(doc);
        UseAdsConfig(doc);
        // Set after the configuration is applied, so it holds whatever that did to the switch.
        FirebaseManager::Instance()->SendRevDataToBB = true;
    }

  public:
    // Documents for tables of cases written outside the fixture.
    static void SetInter(nlohmann::ordered_json& doc, const std::string& placement, int network,
                         bool doubleAds = false, int startFromSession = 0) {
        // Replaces the placement's whole Inter entry, so a second call leaves nothing of the
        // first; a placement the document lacks is created.
        doc[placement]["Inter"] = {{"Enabled", true},
                                   {"Network", network},
                                   {"DoubleAds", doubleAds},
                                   {"StartFromSession", startFromSession}};
    }
    static void SetRV(nlohmann::ordered_json& doc, const std::string& placement, int network) {
        // Touches only the RV entry, so one placement can carry both kinds. The library reads a
        // list of pairs that each begin with a string as an object.
        doc[placement]["RV"] = {{"Enabled", true}, {"Network", network}};
    }

  protected:
    vendors::max::MaxSdk& max() { return eng->Service<vendors::max::MaxSdk>(); }
    vendors::admob::AdMobNetwork& admobAds() {
        return eng->Service<vendors::admob::AdMobNetwork>();
    }
    vendors::market::AdMarket& market() { return eng->Service<vendors::market::AdMarket>(); }
    // Returns a reference: a value written to the profile changes the market itself.
    vendors::market::FormatProfile& Profile(Network n, MarketFormat f) {
        return market().Profile(n, f);
    }
    const vendors::RecordLog<vendors::EventRecorder::Entry>& recorded() {
        return eng->Service<vendors::EventRecorder>().entries();
    }
    // "service:name" of every recorded event from `from` on.
    std::vector<std::string> RecordedSince(std::size_t from) {
        // Take the size of recorded() before the action and pass it as `from`. With from 5 and
        // seven events, entries 5 and 6 are returned; with nothing new, the list is empty.
        std::vector<std::string> out;
        const auto& all = recorded();
        for (std::size_t i = from; i < all.size(); ++i)
            out.push_back(all[i].service + ":" + all[i].name);
        return out;
    }
    int MaxCalls(const std::string& name, const std::string& unit) {
        int n = 0;
        // Name and unit must both match, so a call for the other unit isn't counted.
        for (const auto& call : max().calls())
            if (call.name == name && call.unit == unit) ++n;
        return n;
    }
    int AdmobCalls(const std::string& name) { return admobAds().CallCount(name); }
    int EventCount(const std::string& name) {
        return static_cast<int>(analytics().EventsNamed(name).size());
    }

    // Filled in by the constructor. The engine objects under root hold the components; these only
    // point to them.
    InterestitialsManager* inters = nullptr;
    RVManager* rv = nullptr;
    AdmobBanners* admobBanners = nullptr;
    MaxBanners* maxBanners = nullptr;
    AdmobRVInter* rvInter = nullptr;
};
