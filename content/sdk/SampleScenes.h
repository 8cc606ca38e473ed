#pragma once

namespace engine {
class Engine;
}

namespace content::sdk {

// The SDK's demonstration scenes, "QV_MainMenu" and "SampleSceneForAds".
void RegisterSampleScenes(engine::Engine& engine);

}  // namespace content::sdk
