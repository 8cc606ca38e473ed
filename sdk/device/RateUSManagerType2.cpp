/*
 * Links the rate-us dialog's three buttons to two outcomes while it is enabled: review, or cancel,
 * which the close and not-now buttons share.
 */
#include "sdk/device/RateUSManagerType2.h"

#include "sdk/Tallyra.h"

void RateUSManagerType2::OnEnable() {
    close_.Bind(CloseBtn, [this] { closePanel(); });
    notNow_.Bind(NotNowBtn, [this] { closePanel(); });
    review_.Bind(ReviewButton, [this] { onReviewClicked(); });
}

void RateUSManagerType2::OnDisable() {
    close_.Unbind();
    notNow_.Unbind();
    review_.Unbind();
}

void RateUSManagerType2::Hide() {
    gameObject().SetActive(false);
    if (parentObj) parentObj->SetActive(false);
}

void RateUSManagerType2::onReviewClicked() {
    if (Tallyra* sdk = sdk_.get()) {
        sdk->logEvent("UserRatedInGame");
        sdk->setUserReviewValue(1);
        sdk->openReviewDialogByGoogle();
    }
    // Outside the SDK test, so the dialog closes even when no SDK object exists.
    Hide();
}

void RateUSManagerType2::closePanel() {
    Hide();
    if (Tallyra* sdk = sdk_.get()) sdk->logEvent("UserCancelledRating");
}
