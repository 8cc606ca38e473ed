#pragma once

#include "platform/engine/Component.h"

// Removes its object as soon as the object comes to life: placeholders that
// only matter while a scene or template is authored.
class DeleteThisObject : public engine::Component {
  protected:
    void OnCreate() override;
};
