/*
 * Takes the star dialog from opening to answer. Enabling it clears the stars, binds the buttons
 * and resets the label; a star tap stores the rating and relabels the second button, and pressing
 * that button hides the dialog before anything is reported.
 */
#include "sdk/device/RateUSManager.h"

#include "sdk/Tallyra.h"

namespace {
constexpr const char* kSubmit = "Submit";
}

void RateUSManager::OnEnable() {
    for (const auto& star : filledStars) {
        if (star) star->SetActive(false);
    }
    close_.Bind(CloseBtn, [this] { closePanel(); });
    notNow_.Bind(NotNowBtn, [this] { closeButtonPressed(); });
    if (NotNowButtonTxt) NotNowButtonTxt->SetText("Not Now");
}

void RateUSManager::OnDisable() {
    close_.Unbind();
    notNow_.Unbind();
}

void RateUSManager::onRateClicked(std::int32_t index) {
    mIndex = index;
    // The index is a count of stars, not a position: 3 lights entries 0, 1 and 2 and clears the
    // rest.
    for (std::size_t i = 0; i < filledStars.size(); ++i) {
        if (filledStars[i]) filledStars[i]->SetActive(static_cast<std::int32_t>(i) < index);
    }
    if (NotNowButtonTxt) NotNowButtonTxt->SetText(kSubmit);
}

void RateUSManager::Hide() {
    gameObject().SetActive(false);
    if (parentObj) parentObj->SetActive(false);
}

void RateUSManager::closePanel() {
    Hide();
}

void RateUSManager::closeButtonPressed() {
    // "Submit" is on the label only once a star has been chosen.
    const bool submitted = NotNowButtonTxt && NotNowButtonTxt->text() == kSubmit;
    Hide();
    if (!submitted) return;  // no star chosen
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    sdk->logEvent("UserRatedInGame");
    sdk->setUserReviewValue(1);
    // A rating of 3 stops here, while 4 goes on to the store review.
    if (mIndex < 4) {
        sdk->logEvent("BadRatingGiven");
        return;
    }
    sdk->openReviewDialogByGoogle();
    sdk->logEvent("GoodRatingGiven");
}
