#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

// Registers every scene of the game with the engine, then those that other
// content adds through SceneRegistrations.
void RegisterScenes(engine::Engine& engine);

// Where a run begins: the scene a registration asks for, else "GameSplash".
std::string DefaultStartScene();

// The scene builders, one per scene; RegisterScenes binds them to their
// names. Each runs inside the engine's build scope of its scene.
void BuildGameSplash(engine::Engine& engine);
void BuildMainMenu(engine::Engine& engine);
void BuildGamePlay(engine::Engine& engine);
void BuildController(engine::Engine& engine);

// The persistent loading screen. Any scene the game can start in holds it, but
// a run keeps one: when a live screen already exists nothing is built and
// that screen is returned. The splash scene of the SDK calls this too.
engine::GameObject* EnsureLoadingScreen(engine::Engine& engine);

}  // namespace content
