/*
 * Asks the engine to destroy the whole owning object, not just this component.
 */
#include "game/DeleteThisObject.h"

#include "platform/engine/Engine.h"

void DeleteThisObject::OnCreate() {
    gameObject().engine().Destroy(&gameObject());
}
