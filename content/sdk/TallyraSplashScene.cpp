#include "content/sdk/TallyraSplashScene.h"

#include "content/Scenes.h"
#include "content/sdk/SdkDialogs.h"
#include "content/sdk/SdkSettings.h"
#include "game/RemoteValues.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "sdk/Tallyra.h"
#include "sdk/ads/AdmobBanners.h"
#include "sdk/ads/AdmobRVInter.h"
#include "sdk/ads/InterestitialsManager.h"
#include "sdk/ads/MaxBanners.h"
#include "sdk/ads/OpenAdsManager.h"
#include "sdk/ads/RVManager.h"
#include "sdk/analytics/ByteBrewHelper.h"
#include "sdk/analytics/Tallyra_AppsFlyer.h"
#include "sdk/device/QualityAdjuster.h"

namespace content::sdk {
namespace {

// The SDK object's scene values. Keys and identifiers are not among them:
// they come from the app's settings when the scene is built.
constexpr const char* kMainMenuScene = "MainMenu";
constexpr bool kEnableByteBrew = true;
constexpr bool kEnableAppsflyer = true;
// The main menu's first visit starts the ad side, and its banner comes with it.
constexpr bool kEnableBannerOnInit = true;
constexpr bool kIsChildDirected = false;

engine::GameObject* Dialog(engine::Engine& e, const char* name, engine::GameObject* parent) {
    engine::GameObject* dialog = e.CreateObject(name, parent);
    dialog->AddComponent<ui::Canvas>();
    dialog->SetActive(false);
    return dialog;
}

}  // namespace

void BuildTallyraSplash(engine::Engine& e) {
    // The menu's play button goes through the loading screen.
    EnsureLoadingScreen(e);
    BuildTallyraPrefab(e, kTallyraSplashScene, kMainMenuScene);

    engine::GameObject* splash = e.CreateObject("SplashCanvas");
    splash->AddComponent<ui::Canvas>();
    e.CreateObject("Logo", splash)->AddComponent<ui::Image>();
}

Tallyra* BuildTallyraPrefab(engine::Engine& e, const std::string& splashScene,
                            const std::string& mainMenuScene) {
    engine::GameObject* root = e.CreateObject("Tallyra");
    Tallyra* sdk = root->AddComponent<Tallyra>();
    sdk->scene.SplashSceneName = splashScene;
    sdk->scene.MainMenuSceneName = mainMenuScene;
    sdk->scene.EnableByteBrew = kEnableByteBrew;
    sdk->scene.EnableAppsflyer = kEnableAppsflyer;
    sdk->scene.EnableBannerOnInit = kEnableBannerOnInit;
    sdk->scene.isChildDirected = kIsChildDirected;
    ApplySdkSettings(*sdk);

    // Children of the SDK object go wherever it goes: all of them are kept
    // across loads with it.
    e.CreateObject("OpenAdsManager", root)->AddComponent<OpenAdsManager>();
    e.CreateObject("InterestitialsManager", root)->AddComponent<InterestitialsManager>();
    e.CreateObject("RVManager", root)->AddComponent<RVManager>();
    e.CreateObject("AdmobBanners", root)->AddComponent<AdmobBanners>();
    e.CreateObject("MaxBanners", root)->AddComponent<MaxBanners>();
    e.CreateObject("QualityAdjuster", root)->AddComponent<QualityAdjuster>();
    e.CreateObject("RemoteValues", root)->AddComponent<RemoteValues>();

    engine::GameObject* byteBrew = e.CreateObject("ByteBrewHelper", root);
    byteBrew->AddComponent<ByteBrewHelper>();
    byteBrew->SetActive(false);
    sdk->scene.ByteBrewHelperObj = byteBrew;

    engine::GameObject* appsFlyer = e.CreateObject("AppsFlyer", root);
    appsFlyer->AddComponent<Tallyra_AppsFlyer>();
    appsFlyer->SetActive(false);
    sdk->scene.AppsFlyerObj = appsFlyer;

    engine::GameObject* openAdBg = Dialog(e, "OpenAdBG", root);
    openAdBg->AddComponent<ui::Image>();
    sdk->scene.OpenAdBG = openAdBg;
    BuildSdkDialogs(e, root, *sdk);
    // Switched on by the open-ad manager when AdMob carries rewarded
    // interstitials; its manager wakes with it.
    engine::GameObject* rvInter = e.CreateObject("RVInter", root);
    rvInter->AddComponent<AdmobRVInter>();
    rvInter->SetActive(false);
    sdk->scene.RVInterObj = rvInter;
    return sdk;
}

void RegisterTallyraSplash(engine::Engine& e) {
    e.Scenes().RegisterScene(kTallyraSplashScene,
                             [](engine::Engine& engine) { BuildTallyraSplash(engine); });
}

}  // namespace content::sdk
