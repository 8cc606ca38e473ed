#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

// A police helicopter that circles above the player; the scene can make it
// fall and explode.
class HelicopterAI : public engine::Component {
  public:
    engine::Ref<engine::GameObject> player;
    float hoverHeight = 50.f;
    float moveSpeed = 5.f;
    float rotateSpeed = 20.f;
    float radius = 30.f;
    engine::Template bulletPrefab;
    engine::Ref<engine::GameObject> firePoint;
    float fallSpeed = 10.f;
    engine::Template explosionEffect;
    float angle = 0.f;
    bool isDestroyed = false;
    bool isFalling = false;
    // Counts up while orbiting and starts again at shootInterval; it fires
    // nothing by itself.
    float shootTimer = 0.f;
    float shootInterval = 3.f;

    void Shoot();
    void DestroyHelicopter();
    void TriggerExplosion();

  protected:
    void OnEnable() override;
    void OnFrame() override;
};
