#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/vendors/admob/AdPosition.h"
#include "platform/vendors/admob/AdSize.h"
#include "platform/vendors/android/JavaBridge.h"
#include "platform/vendors/firebase/Analytics.h"
#include "platform/vendors/max/BannerPosition.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/config/AdsConfigDocuments.h"
#include "sdk/config/PlaceholderReader.h"
#include "sdk/config/TextResources.h"
#include "sdk/device/QualityAdjuster.h"
#include "support/EngineTest.h"

// An SDK object whose own start-up is held back (its component is disabled
// before its first frame), so a test sets the state a public call meets and
// looks only at what that call does. The ads configuration, the device grade
// and the network are set per test.
class SdkAdsFixture : public EngineTest {
  protected:
    SdkAdsFixture() {
        using namespace std::chrono;
        eng->clock().Set(sys_days{year{2025} / 3 / 10} + hours{9}, 0);
        if (TextResources* texts = TextResources::Current())
            texts->SetDirectory(CITYRUN_SOURCE_ASSETS);
        eng->Scenes().RegisterScene("TallyraSplash",
                                    [](engine::Engine& e) { e.CreateObject("SplashRoot"); });
        eng->Scenes().RegisterScene("MainMenu",
                                    [](engine::Engine& e) { e.CreateObject("MenuRoot"); });
        eng->Scenes().LoadSceneNow("TallyraSplash");

        root = eng->CreateObject("Tallyra");
        sdk = root->AddComponent<Tallyra>();
        sdk->SetEnabled(false);
        sdk->scene.SplashSceneName = "TallyraSplash";
        sdk->scene.MainMenuSceneName = "MainMenu";
        sdk->session.currentActiveSceneName = "TallyraSplash";
        sdk->session.SDKsessionNumber = 1;

        noInternetDialog = eng->CreateObject("NoInternetDialog", root);
        noInternetDialog->SetActive(false);
        sdk->scene.NoInternetDialog = noInternetDialog;
    }

    // A document with every format off on every network, the starting point
    // each test switches on what it needs.
    static nlohmann::ordered_json Document(int network = 1) { return UniformAdsConfig(network); }

    static void SetFormat(nlohmann::ordered_json& doc, const std::string& section,
                          const std::string& format, bool enabled, int network,
                          int startFromSession = 0) {
        doc[section][format] = {{"Enabled", enabled},
                                {"Network", network},
                                {"DoubleAds", false},
                                {"StartFromSession", startFromSession}};
    }

    void UseAdsConfig(const nlohmann::ordered_json& doc) {
        ASSERT_TRUE(PlaceholderReader::Instance()->setRemoteJson(doc.dump()));
    }

    void GoOffline() { eng->app().SetReachability(engine::Reachability::None); }

    // Graded Poor from free memory, with both switches of the poor-device gate on.
    void MakeDevicePoor() {
        eng->device().availableMemoryMB = 100;
        eng->CreateObject("QualityAdjuster")->AddComponent<QualityAdjuster>();
        StepFrames(1);
        ASSERT_NE(QualityAdjuster::Instance(), nullptr);
        ASSERT_EQ(QualityAdjuster::Instance()->getDeviceQuality(),
                  QualityAdjuster::DeviceQualityLevel::Poor);
        FirebaseManager::Instance()->EnableQualityAdjuster = true;
        FirebaseManager::Instance()->DisableSDKOnLowMemory = true;
    }

    // Firebase started online and ready for events. Its own hand-over to the
    // open-ad logic is refused, so a test decides when that happens; what its
    // start-up wrote into the SDK object is left for the test to overwrite.
    void MakeFirebaseReady() {
        FirebaseManager::Instance()->canCallStartUpScene = false;
        FirebaseManager::Instance()->InitializeFirebase();
        ASSERT_TRUE(StepUntil([] { return FirebaseManager::Instance()->isFirebaseOkToUse(); }, 5));
        StepSeconds(1);
        analytics().ClearEvents();
    }

    void Initialise() {
        sdk->initTallyra(vendors::admob::AdPosition::TopRight,
                         vendors::max::BannerPosition::TopRight, false);
    }

    vendors::firebase::Analytics& analytics() {
        return eng->Service<vendors::firebase::Analytics>();
    }
    vendors::android::JavaBridge& bridge() { return eng->Service<vendors::android::JavaBridge>(); }

    // Toasts appear from the activity's UI thread, a frame or so later.
    std::vector<std::string> Toasts() {
        StepFrames(2);
        std::vector<std::string> texts;
        for (const auto& toast : bridge().toasts()) texts.push_back(toast.text);
        return texts;
    }

    static std::string T(const std::string& line) { return "Tallyra: " + line; }

    engine::GameObject* root = nullptr;
    engine::GameObject* noInternetDialog = nullptr;
    Tallyra* sdk = nullptr;
};
