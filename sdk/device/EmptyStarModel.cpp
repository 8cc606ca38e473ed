/*
 * Binds the star's tap while it is enabled and passes currentIndex to the manager, or does nothing
 * without one.
 */
#include "sdk/device/EmptyStarModel.h"

#include "platform/engine/GameObject.h"
#include "sdk/device/RateUSManager.h"

void EmptyStarModel::OnEnable() {
    tap_.Bind(engine::Ref<ui::Button>(GetComponent<ui::Button>()), [this] { onRateClicked(); });
}

void EmptyStarModel::OnDisable() {
    tap_.Unbind();
}

void EmptyStarModel::onRateClicked() {
    if (RateUSManager* m = manager.get()) m->onRateClicked(currentIndex);
}
