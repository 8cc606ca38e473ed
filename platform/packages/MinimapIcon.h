#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace packages {

// Marks its object on the minimap as a kind of blip ("Police", "Vehicle",
// "Mission", ...).
class MinimapIcon : public engine::Component {
  public:
    std::string kind;
};

}  // namespace packages
