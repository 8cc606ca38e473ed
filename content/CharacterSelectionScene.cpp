#include "content/Scenes.h"
#include "platform/engine/Engine.h"

namespace content {

// The game has no characters to choose from: the scene holds the loading
// screen and nothing else.
void BuildCharacterSelection(engine::Engine& engine) {
    EnsureLoadingScreen(engine);
}

}  // namespace content
