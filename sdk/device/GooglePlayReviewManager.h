#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneInstance.h"

namespace vendors::play {
class ReviewManager;
class ReviewInfo;
}  // namespace vendors::play

class Tallyra;

// The store's in-app review. The flow is requested once, when the SDK's ad
// side is initialised, and launched at most once per run: a launch, shown or
// failed, uses the requested information up.
class GooglePlayReviewManager : public engine::Component {
  public:
    // The registered instance, or else the first one among the loaded scene
    // objects (then registered). May be null.
    static GooglePlayReviewManager* Instance();

    // Set from the ads configuration's SDKEnableInAppReview and
    // ReviewDialogType (1: the five-star dialog, anything else the one-button
    // dialog).
    bool EnableInAppReview = false;
    std::int32_t ReviewDialogType = 2;

    // Starts the request flow when the in-app review is on.
    void loadData();
    // Starts the launch; false when it is refused (off, not loaded, failed or
    // already used).
    bool ShowRateUsDialog();

  protected:
    void OnCreate() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    engine::Routine RequestFlow();
    engine::Routine LaunchFlow();

    std::shared_ptr<vendors::play::ReviewInfo> _playReviewInfo;
    vendors::play::ReviewManager* _reviewManager = nullptr;
};
