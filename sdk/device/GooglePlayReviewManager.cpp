/*
 * Runs the store's review in two routines: RequestFlow fetches the review information ahead of
 * time and LaunchFlow spends it. They share _playReviewInfo, which a successful request sets and a
 * finished launch clears, so ShowRateUsDialog refuses before the first and after the second.
 * App-open ads are paused around the dialog through the SDK object.
 */
#include "sdk/device/GooglePlayReviewManager.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneInstance.h"
#include "platform/vendors/play/ReviewManager.h"
#include "sdk/Tallyra.h"

namespace {

engine::Ref<GooglePlayReviewManager>& Registered() {
    static engine::Ref<GooglePlayReviewManager> instance;
    return instance;
}

void Log(const std::string& text) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log(text);
}

constexpr const char* kDisabled = "Cannot Show inApp Review its Disabled.";

}  // namespace

GooglePlayReviewManager* GooglePlayReviewManager::Instance() {
    return engine::FindInstance(Registered());
}

void GooglePlayReviewManager::OnCreate() {
    // Instance() may register another copy it finds first, so the comparison below decides which
    // one stays, not the order in which OnCreate runs.
    if (!Registered()) Instance();
    // The first one serves the whole run; a copy brought in by a reloaded
    // scene would request a second review flow.
    if (Registered().get() != this) gameObject().engine().Objects().Destroy(this);
}

// EnableInAppReview must already be set when this is called: a call made while it is off requests
// nothing, and turning it on later does not make up for that.
void GooglePlayReviewManager::loadData() {
    if (!EnableInAppReview) return;
    StartRoutine(RequestFlow());
}

engine::Routine GooglePlayReviewManager::RequestFlow() {
    if (!EnableInAppReview) {
        Log(kDisabled);
        co_return;
    }
    _reviewManager = &gameObject().engine().Service<vendors::play::ReviewManager>();
    std::shared_ptr<vendors::play::ReviewOperation> request = _reviewManager->RequestReviewFlow();
    co_await engine::WaitUntil{
        [](const std::shared_ptr<vendors::play::ReviewOperation>& op) { return op->IsDone(); },
        request};
    // On an error _playReviewInfo stays null, so later calls to ShowRateUsDialog are refused until
    // another loadData succeeds.
    if (request->Error() != vendors::play::ReviewErrorCode::NoError) {
        Log(std::string("inAppReviewDialog Error While Loading.: ") +
            vendors::play::ToString(request->Error()));
        co_return;
    }
    _playReviewInfo = request->GetResult();
}

// True means the launch was started, not that a dialog appeared; a later failure shows up only in
// the log and as an event.
bool GooglePlayReviewManager::ShowRateUsDialog() {
    if (!EnableInAppReview) {
        Log(kDisabled);
        return false;
    }
    Tallyra* sdk = sdk_.get();
    if (sdk) sdk->pauseOpenAdsTemporarily();
    // The manager is set before the store answers, so while a request is pending it is the missing
    // information that refuses the call.
    if (!_reviewManager || !_playReviewInfo) {
        Log("inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has "
            "Failed or Shown once.");
        // The pause stays: a release already running, or the next return to
        // the app, ends it.
        return false;
    }
    StartRoutine(LaunchFlow());
    // Also covers a launch the store never answers.
    if (sdk) sdk->enableOpenAdsWhichWereTemporarilyPaused();
    return true;
}

engine::Routine GooglePlayReviewManager::LaunchFlow() {
    if (!EnableInAppReview) {
        Log(kDisabled);
        co_return;
    }
    Log("inAppReviewDialog: Tyring to launch Review Dialog.");
    std::shared_ptr<vendors::play::ReviewOperation> launch =
        _reviewManager->LaunchReviewFlow(_playReviewInfo);
    co_await engine::WaitUntil{
        [](const std::shared_ptr<vendors::play::ReviewOperation>& op) { return op->IsDone(); },
        launch};
    if (launch->Error() != vendors::play::ReviewErrorCode::NoError) {
        Log(std::string("inAppReviewDialog Error While Showing..: ") +
            vendors::play::ToString(launch->Error()));
        if (Tallyra* sdk = sdk_.get()) sdk->logEvent("inAppReviewDialogFailed");
        // A failed launch uses the information up too, so the next ShowRateUsDialog is refused
        // rather than launching with it again.
        _playReviewInfo.reset();
        co_return;
    }
    Log("inAppReviewDialog Showing");
    Tallyra* sdk = sdk_.get();
    if (sdk) {
        // Pauses and releases anew once the store has finished, because the release begun in
        // ShowRateUsDialog did not wait for this launch.
        sdk->pauseOpenAdsTemporarily();
        sdk->enableOpenAdsWhichWereTemporarilyPaused();
        sdk->logEvent("inAppReviewDialogShown");
    }
    _playReviewInfo.reset();
}
