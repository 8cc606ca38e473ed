#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

// A water volume: whatever falls in with one of the tags is faded out and put
// back at the task manager's respawn point.
class WaterRespawner : public engine::Component {
  public:
    // Raised on the scene's signals as the screen goes dark; whoever keeps
    // the respawn point puts the object back there.
    struct ObjectFellIn {
        engine::Transform& Obj;
    };

    std::vector<std::string> Tags{"Player"};

    bool CompareTag(const engine::GameObject& item) const;
    void OnTriggerEnter(engine::GameObject& other) override;
};
