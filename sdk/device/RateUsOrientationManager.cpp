/*
 * Turns the device orientation and the configured dialog type into one of four dialog objects and
 * activates it.
 */
#include "sdk/device/RateUsOrientationManager.h"

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "sdk/device/GooglePlayReviewManager.h"

void RateUsOrientationManager::OnEnable() {
    using Orientation = engine::Device::Orientation;
    const Orientation o = gameObject().engine().device().orientation;
    const bool portrait = o == Orientation::Portrait || o == Orientation::PortraitUpsideDown;
    GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
    // With no review manager, or a type other than 1, the Type2 pair is used; any orientation but
    // the two portrait ones counts as landscape.
    const bool typeOne = review && review->ReviewDialogType == 1;
    const engine::Ref<engine::GameObject>& variant =
        typeOne ? (portrait ? PortraitDialogType1 : LandscapeDialogType1)
                : (portrait ? PortraitDialogType2 : LandscapeDialogType2);
    if (variant) variant->SetActive(true);
}
