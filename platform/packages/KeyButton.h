#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace packages {

// Binds an on-screen button to a virtual key: a tap on the button on the same
// object presses the key for that frame and lets it go on the next, as a
// finger on the screen would (the get-in button is the key "F").
class KeyButton : public engine::Component {
  public:
    std::string key = "F";

  protected:
    void OnCreate() override;
};

}  // namespace packages
