/*
 * Each frame puts the camera at the player's position plus offset; without a player it stays put.
 */
#include "game/world/MiniMapCamera.h"

void MiniMapCamera::OnAfterFrame() {
    if (engine::GameObject* p = player.get())
        transform().SetPosition(p->transform().position() + offset);
}
