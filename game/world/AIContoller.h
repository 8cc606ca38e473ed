#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "sdk/device/QualityAdjuster.h"

// The pedestrian budget: how many pedestrians may be out at once, following
// the device quality level the SDK reports, and how many are out now.
class AIContoller : public engine::Component {
  public:
    // The latest budget holder; every new one takes over.
    static inline engine::Ref<AIContoller> manager;

    // Budgets for Poor, Low, Medium, High and UltraHigh.
    std::vector<int> NpcCount;
    int maxHumans = 8;
    int currentHumans = 0;
    engine::Ref<engine::GameObject> player;

    void Init();
    void adjustNpcCount(QualityAdjuster::DeviceQualityLevel Quality);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Ref<QualityAdjuster> subscribedTo_;
    engine::Event<QualityAdjuster::DeviceQualityLevel>::Token token_ = 0;
};
