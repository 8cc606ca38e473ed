#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/vendors/consent/ConsentInformation.h"
#include "sdk/Tallyra.h"
#include "sdk/ads/OpenAdsManager.h"
#include "sdk/analytics/ByteBrewHelper.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "sdk/config/TextResources.h"
#include "support/EngineTest.h"

// A splash scene holding the SDK object and its connector objects the way the
// app's scene holds them, and a main menu to leave it for. A run can be
// started again on the same preference store, as a second launch of the app.
class TallyraSplashFixture : public EngineTest {
  protected:
    struct Scene {
        bool enableByteBrew = true;
        bool enableAppsflyer = true;
        bool connectorsStartActive = false;
        bool enableLogs = true;
    };

    // 2025-03-10 09:00 UTC, one hour east of UTC.
    static engine::Clock::TimePoint T0() {
        using namespace std::chrono;
        return sys_days{year{2025} / 3 / 10} + hours{9};
    }
    static constexpr int kOffsetMinutes = 60;

    TallyraSplashFixture() { Prepare(T0()); }

    void Prepare(engine::Clock::TimePoint utc) {
        eng->clock().Set(utc, kOffsetMinutes);
        if (TextResources* texts = TextResources::Current())
            texts->SetDirectory(CITYRUN_SOURCE_ASSETS);
        eng->Scenes().RegisterScene("TallyraSplash", [this](engine::Engine& e) { BuildSplash(e); });
        eng->Scenes().RegisterScene("MainMenu",
                                    [](engine::Engine& e) { e.CreateObject("MenuRoot"); });
    }

    // A second launch on the same device, `hoursLater` after the first.
    void Relaunch(double hoursLater) {
        const auto utc = eng->clock().UtcNow() +
                         std::chrono::duration_cast<engine::Clock::TimePoint::duration>(
                             std::chrono::duration<double, std::ratio<3600>>(hoursLater));
        eng.reset();
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{1.0 / 60.0, 1234, 0.5});
        Prepare(utc);
    }

    void BuildSplash(engine::Engine& e) {
        engine::GameObject* root = e.CreateObject("Tallyra");
        Tallyra* sdk = root->AddComponent<Tallyra>();
        sdk->scene.SplashSceneName = "TallyraSplash";
        sdk->scene.MainMenuSceneName = "MainMenu";
        sdk->scene.EnableByteBrew = scene.enableByteBrew;
        sdk->scene.EnableAppsflyer = scene.enableAppsflyer;

        e.CreateObject("OpenAdsManager", root)->AddComponent<OpenAdsManager>();

        engine::GameObject* byteBrew = e.CreateObject("ByteBrewHelper", root);
        byteBrew->AddComponent<ByteBrewHelper>();
        byteBrew->SetActive(scene.connectorsStartActive);
        sdk->scene.ByteBrewHelperObj = byteBrew;

        engine::GameObject* appsFlyer = e.CreateObject("AppsFlyer", root);
        appsFlyer->AddComponent<Tallyra_AppsFlyer>();
        appsFlyer->SetActive(scene.connectorsStartActive);
        sdk->scene.AppsFlyerObj = appsFlyer;
        AddToSplash(e, *root);
    }

    // What a test adds to the SDK object's tree before anything wakes.
    virtual void AddToSplash(engine::Engine& /*e*/, engine::GameObject& /*root*/) {}

    Tallyra* Launch() {
        eng->Scenes().LoadSceneNow("TallyraSplash");
        return Tallyra::Instance();
    }

    vendors::consent::ConsentInformation& consent() {
        return eng->Service<vendors::consent::ConsentInformation>();
    }

    static std::string T(const std::string& line) { return "Tallyra: " + line; }

    Scene scene;
};
