#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

// Registers every scene with the engine, in the order of the list in its
// body: the game's own, then the SDK's.
void RegisterScenes(engine::Engine& engine);

// Where a run begins: the SDK's splash, which leaves for the game's menu.
std::string DefaultStartScene();

// The scene builders, one per scene; RegisterScenes binds them to their
// names. Each runs inside the engine's build scope of its scene.
void BuildGameSplash(engine::Engine& engine);
void BuildMainMenu(engine::Engine& engine);
void BuildGamePlay(engine::Engine& engine);
void BuildController(engine::Engine& engine);
// The scene the menu's character button opens.
void BuildCharacterSelection(engine::Engine& engine);

// The persistent loading screen. Any scene the game can start in holds it, but
// a run keeps one: when a live screen already exists nothing is built and
// that screen is returned. The splash scene of the SDK calls this too.
engine::GameObject* EnsureLoadingScreen(engine::Engine& engine);

}  // namespace content
