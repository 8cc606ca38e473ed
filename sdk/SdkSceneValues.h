#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// What the app's authors set on the SDK's scene object: scene names, the
// connectors' switches, and the scene objects the SDK activates.
// The objects belong to the scene; these are weak handles to them.
struct SdkSceneValues {
    std::string SplashSceneName;
    std::string MainMenuSceneName;
    bool EnableByteBrew = false;
    bool EnableAppsflyer = true;
    bool EnableBannerOnInit = false;
    bool isChildDirected = false;  // the consent request is tagged as under the age of consent
    engine::Ref<engine::GameObject> ByteBrewHelperObj;
    engine::Ref<engine::GameObject> AppsFlyerObj;
    engine::Ref<engine::GameObject> OpenAdBG;
    engine::Ref<engine::GameObject> RateUsDialog;
    engine::Ref<engine::GameObject> NoInternetDialog;
    engine::Ref<engine::GameObject> RVInterObj;
};
