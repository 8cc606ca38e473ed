#pragma once

namespace engine {
class Engine;
}
class AddsCalling;

namespace content {

// The gameplay scene's side of the ads: the ad break with its countdown panel
// and the facade the HUD, the phone and the cutscenes ask for ads through.
AddsCalling* BuildGamePlayAds(engine::Engine& engine);

}  // namespace content
