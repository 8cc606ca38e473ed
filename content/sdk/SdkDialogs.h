#pragma once

class Tallyra;
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content::sdk {

// The SDK's own panels and services under its object: the store-review
// manager, the rate-us dialog with its four variants, the no-internet
// dialog, the two tracking-consent panels and the reminder notification.
void BuildSdkDialogs(engine::Engine& e, engine::GameObject* root, Tallyra& sdk);

}  // namespace content::sdk
