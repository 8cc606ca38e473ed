#pragma once

#include <map>
#include <string>

#include "platform/engine/Engine.h"

namespace packages {

// The state of the on-screen touch keys, by name. Input (a scenario line, a
// test) sets it; the touch controls read it. A key that was never set is up.
class VirtualKeys : public engine::EngineService {
  public:
    explicit VirtualKeys(engine::Engine& engine) : engine_(engine) {}

    void SetKey(const std::string& name, bool down);
    // Held down now.
    bool GetKey(const std::string& name) const;
    // Went down during the current frame.
    bool GetKeyDown(const std::string& name) const;
    // Went up during the current frame.
    bool GetKeyUp(const std::string& name) const;

  private:
    struct State {
        bool down = false;
        long long changedFrame = -1;
    };

    engine::Engine& engine_;
    std::map<std::string, State> keys_;
};

}  // namespace packages
