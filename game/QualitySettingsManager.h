#pragma once

#include "platform/engine/Component.h"

// Picks the engine's quality level and the saved graphics tier from the
// device's memory size when it starts.
class QualitySettingsManager : public engine::Component {
  public:
    int lowRamThreshold = 4096;     // MB
    int mediumRamThreshold = 6144;  // MB

    void SetQualityBasedOnRam();

  protected:
    void OnStart() override;
};
