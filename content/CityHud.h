#pragma once

namespace engine {
class Engine;
}
class UiManager;

namespace content {

// The gameplay HUD: touch controls, coin display, police stars, the busted
// slider and every panel, with the buttons bound to the HUD's operations.
// Buttons are found by their object names (a scenario taps them so).
UiManager* BuildHud(engine::Engine& engine);

}  // namespace content
