#pragma once

#include <map>
#include <string>

#include "platform/engine/Engine.h"

namespace packages {

// The on-screen sticks and pedals, by axis name ("Horizontal", "Vertical",
// ...), each from -1 to 1. Input (a scenario, a test, a verb) sets them; the
// controls of the character and the vehicles read them. An axis never set
// reads 0.
class VirtualAxes : public engine::EngineService {
  public:
    explicit VirtualAxes(engine::Engine&) {}

    // Clamped to -1..1; not a number reads as 0.
    void SetAxis(const std::string& name, float value);
    float GetAxis(const std::string& name) const;
    void ResetAll() { axes_.clear(); }

  private:
    std::map<std::string, float> axes_;
};

}  // namespace packages
