#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/vendors/appsflyer/AdRevenue.h"
#include "platform/vendors/appsflyer/AppsFlyer.h"
#include "platform/vendors/bytebrew/ByteBrew.h"
#include "platform/vendors/firebase/Analytics.h"
#include "platform/vendors/firebase/App.h"
#include "platform/vendors/firebase/Messaging.h"
#include "platform/vendors/firebase/RemoteConfig.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/ByteBrewHelper.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "sdk/config/PlaceholderReader.h"
#include "sdk/config/TextResources.h"
#include "support/EngineTest.h"

// The analytics side on its own: an SDK object that holds the settings but
// does not run its start-up (so each test starts Firebase itself), the app's
// ads configuration as a text a test may rewrite, and the vendor stand-ins.
class AnalyticsTest : public EngineTest {
  protected:
    using AdFormats = FirebaseManager::AdFormats;
    using AdStatus = FirebaseManager::AdStatus;
    using LevelStatus = FirebaseManager::LevelStatus;
    using LevelType = FirebaseManager::LevelType;
    using LevelFailReason = FirebaseManager::LevelFailReason;
    using PowerUpNames = FirebaseManager::PowerUpNames;
    using Placeholders = Tallyra::Placeholders;

    AnalyticsTest() { BuildSdk(); }

    void BuildSdk() {
        eng->Objects().BeginBuild();
        sdkObject = eng->CreateObject("Tallyra");
        sdk = sdkObject->AddComponent<Tallyra>();
        // Settings only: the start-up sequence is the SDK object's own subject.
        sdk->SetEnabled(false);
        eng->Objects().EndBuild();
        sdk->session.UserDayPlayingTheGame = 2;
        SetLocalAdsConfig(LocalAdsDoc());
    }

    // A new run inside one test, for tables of whole runs.
    void FreshRun() {
        eng.reset();
        prefs.DeleteAll();
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{1.0 / 60.0, 1234, 0.5});
        BuildSdk();
        log.Clear();
    }

    // ---- the app's ads configuration
    static nlohmann::ordered_json LocalAdsDoc() {
        std::ifstream in(std::string(CITYRUN_SOURCE_ASSETS) + "/AdsConfig.json");
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::ordered_json::parse(text.str());
    }
    void SetLocalAdsConfig(const nlohmann::ordered_json& doc) {
        TextResources::Current()->SetText("AdsConfig", doc.dump());
    }
    // As the SDK's start step does: the local document becomes current.
    void ReadLocalAdsConfig() { PlaceholderReader::Instance()->getfromFile(); }

    // ---- services
    FirebaseManager& firebase() { return *FirebaseManager::Instance(); }
    vendors::firebase::Analytics& analytics() {
        return eng->Service<vendors::firebase::Analytics>();
    }
    vendors::firebase::RemoteConfig& remote() {
        return eng->Service<vendors::firebase::RemoteConfig>();
    }
    vendors::firebase::App& firebaseApp() { return eng->Service<vendors::firebase::App>(); }
    vendors::bytebrew::ByteBrew& bytebrew() { return eng->Service<vendors::bytebrew::ByteBrew>(); }
    vendors::appsflyer::AppsFlyer& appsflyer() {
        return eng->Service<vendors::appsflyer::AppsFlyer>();
    }
    vendors::appsflyer::AdRevenue& adRevenue() {
        return eng->Service<vendors::appsflyer::AdRevenue>();
    }

    // Starts the chain and waits until Firebase takes events.
    void BringFirebaseUp() {
        firebase().InitializeFirebase();
        ASSERT_TRUE(StepUntil([&] { return firebase().isFirebaseOkToUse(); }, 2));
    }
    bool RemoteApplied() const { return log.ContainsSubstring("FirebaseFetchData RM :Complete: "); }

    // ---- connectors, on their own objects as the SDK's scene has them
    ByteBrewHelper* AddByteBrewConnector() {
        sdk->scene.EnableByteBrew = true;
        engine::GameObject* o = eng->CreateObject("ByteBrew");
        return o->AddComponent<ByteBrewHelper>();
    }
    // ByteBrew registered and initialised, ready to take reports.
    ByteBrewHelper* ReadyByteBrew() {
        bytebrew().initialiseAfterSeconds = 0;
        ByteBrewHelper* helper = AddByteBrewConnector();
        StepFrames(2);
        log.Clear();
        return helper;
    }
    Tallyra_AppsFlyer* ReadyAppsFlyer() {
        engine::GameObject* o = eng->CreateObject("AppsFlyer");
        auto* connector = o->AddComponent<Tallyra_AppsFlyer>();
        connector->initAppsFlyer();
        return connector;
    }

    static vendors::admob::AdValue Paid(std::int64_t micros, std::string currency = "USD") {
        vendors::admob::AdValue v;
        v.Value = micros;
        v.CurrencyCode = std::move(currency);
        return v;
    }
    static vendors::max::AdInfo MaxInfo(double revenue = 0.0125) {
        vendors::max::AdInfo info;
        info.AdUnitIdentifier = "max-unit-1";
        info.AdFormat = "INTER";
        info.NetworkName = "AppLovin";
        info.Revenue = revenue;
        return info;
    }

    engine::GameObject* sdkObject = nullptr;
    Tallyra* sdk = nullptr;
};

// A typed parameter as a test writes it down.
struct Param {
    std::string name;
    vendors::firebase::Parameter::Value value;
};

inline std::string Describe(const vendors::firebase::Parameter::Value& v) {
    struct V {
        std::string operator()(const std::string& s) const { return "string \"" + s + "\""; }
        std::string operator()(std::int64_t i) const { return "int " + std::to_string(i); }
        std::string operator()(double d) const {
            std::ostringstream o;
            o.precision(17);
            o << "double " << d;
            return o.str();
        }
    };
    return std::visit(V{}, v);
}

// Every parameter, in order, with its type and value.
inline void ExpectParams(const std::vector<vendors::firebase::Parameter>& actual,
                         const std::vector<Param>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << "parameter " << i;
        EXPECT_EQ(Describe(actual[i].value), Describe(expected[i].value))
            << "parameter " << i << " (" << expected[i].name << ")";
    }
}

inline std::vector<std::string> Keys(const vendors::bytebrew::EventParams& params) {
    std::vector<std::string> out;
    for (auto& p : params) out.push_back(p.first);
    return out;
}
