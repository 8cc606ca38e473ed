// The SDK's demonstration scenes: "QV_MainMenu" carries the SDK object (it is
// the demonstration's start-up scene, which leaves for "SampleSceneForAds"),
// and both show the sample buttons, one per public call of the SDK.

#include <string>

#include "content/sdk/SampleScenes.h"

#include "content/sdk/TallyraSplashScene.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/QV_SampleScript.h"
#include "sdk/SetFirebaseDefaults.h"

namespace content::sdk {
namespace {

constexpr const char* kSampleMainMenu = "QV_MainMenu";
constexpr const char* kSampleAds = "SampleSceneForAds";

void SampleCanvas(engine::Engine& e) {
    engine::GameObject* canvas = e.CreateObject("SampleCanvas");
    canvas->AddComponent<ui::Canvas>();
    QV_SampleScript* script = canvas->AddComponent<QV_SampleScript>();
    engine::Ref<QV_SampleScript> ref(script);

    script->logText = e.CreateObject("LogText", canvas)->AddComponent<ui::Text>();
    ui::Dropdown* dropdown =
        e.CreateObject("PlaceholdersDropdown", canvas)->AddComponent<ui::Dropdown>();
    // "Selection1" is offered but maps to nothing: choosing it keeps the
    // placement chosen before.
    dropdown->options = {"Default",     "Menu",     "Selection", "Selection1", "LevelComplete",
                         "LevelFailed", "GamePlay", "AdBreak",   "Revive"};
    script->placeholders_DropDown = dropdown;

    // The buttons in the order the demonstration is meant to be tapped.
    const struct {
        const char* name;
        void (QV_SampleScript::*handler)();
    } buttons[] = {
        {"InitAdsButton", &QV_SampleScript::initAds},
        {"ShowBannerButton", &QV_SampleScript::showBanner},
        {"ShowBigBannerButton", &QV_SampleScript::showBigBanner},
        {"ShowInterButton", &QV_SampleScript::showInter},
        {"ShowRewardedButton", &QV_SampleScript::showRewardedAd},
        {"ShowRVInterButton", &QV_SampleScript::showRewardedInterestitial},
        {"HideBannerButton", &QV_SampleScript::hideBanner},
        {"HideBigBannerButton", &QV_SampleScript::hideBigBanner},
        {"RateUsButton", &QV_SampleScript::showRateUS},
        {"ChangeSceneButton", &QV_SampleScript::changeScene},
        {"BackToMainButton", &QV_SampleScript::backtoMainScene},
    };
    for (const auto& b : buttons) {
        engine::GameObject* o = e.CreateObject(b.name, canvas);
        o->AddComponent<ui::Image>();
        o->AddComponent<ui::Button>()->onClick.Add([ref, handler = b.handler] {
            if (QV_SampleScript* s = ref.get()) (s->*handler)();
        });
    }
}

void BuildSampleMainMenu(engine::Engine& e) {
    BuildTallyraPrefab(e, kSampleMainMenu, kSampleAds);
    // Before the SDK builds its remote defaults, so its hook is among them.
    e.CreateObject("SetFirebaseDefaults")->AddComponent<SetFirebaseDefaults>();
    SampleCanvas(e);
}

}  // namespace

void RegisterSampleScenes(engine::Engine& e) {
    e.Scenes().RegisterScene(kSampleMainMenu, [](engine::Engine& en) { BuildSampleMainMenu(en); });
    e.Scenes().RegisterScene(kSampleAds, [](engine::Engine& en) { SampleCanvas(en); });
}
}  // namespace content::sdk
