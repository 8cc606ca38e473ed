#include "content/SceneRegistrations.h"
#include "content/Scenes.h"
#include "platform/engine/Engine.h"

namespace content {
namespace {

// The scene the menu's character button opens. The game has no characters
// to choose from: the scene holds the loading screen and nothing else.
void BuildCharacterSelection(engine::Engine& engine) {
    EnsureLoadingScreen(engine);
}

const SceneRegistrar kRegistrar{
    SceneRegistration{"character selection",
                      [](engine::Engine& e) {
                          e.Scenes().RegisterScene("CharacterSelection", BuildCharacterSelection);
                      },
                      "", 0}};

}  // namespace
}  // namespace content
