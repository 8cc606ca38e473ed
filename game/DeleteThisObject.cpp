/*
 * Asks the engine to destroy the owning object during its creation callback.
 */
#include "game/DeleteThisObject.h"

#include "platform/engine/Engine.h"

void DeleteThisObject::OnCreate() {
    gameObject().engine().Objects().Destroy(&gameObject());
}
