/*
 * Acts out the store's in-app update flow on the engine's scheduler, with scripted fields deciding
 * each outcome. Callers get a shared operation or request back at once, and closures queued on the
 * scheduler fill it in later. An update runs through the consent dialog, then ten download steps,
 * and the last step sets the downloaded flag that completing requires. That same flag also shows
 * up as the status in later information answers. Calls are logged on entry, so refused ones are
 * counted too.
 */
#include "platform/vendors/play/AppUpdateManager.h"

#include <algorithm>
#include <array>

#include "platform/vendors/Records.h"

namespace vendors::play {
namespace {

// Indexed by the enumerator's numeric value, so the order must match AppUpdateErrorCode exactly:
// ErrorUpdateUnavailable is 5 and finds the sixth string. A new enumerator needs its name at the
// same position and a larger array size.
constexpr std::array<const char*, 14> kErrorNames = {
    "NoError",
    "NoErrorPartiallyAllowed",
    "ErrorUnknown",
    "ErrorApiNotAvailable",
    "ErrorInvalidRequest",
    "ErrorUpdateUnavailable",
    "ErrorUpdateNotAllowed",
    "ErrorDownloadNotPresent",
    "ErrorUpdateInProgress",
    "ErrorInternalError",
    "ErrorUserCanceled",
    "ErrorUpdateFailed",
    "ErrorPlayStoreNotFound",
    "ErrorAppNotOwned",
};

// Download progress is reported in steps of a tenth.
constexpr int kProgressSteps = 10;

}  // namespace

// A negative value turns into a huge index in the cast, so the single upper bound check catches
// values off either end.
const char* ToString(AppUpdateErrorCode code) {
    const auto i = static_cast<std::size_t>(code);
    return i < kErrorNames.size() ? kErrorNames[i] : "ErrorUnknown";
}

// The match is exact and case-sensitive, and the position found is the code: "ErrorUnknown" gives
// 2. An unmatched name gives nullopt rather than ErrorUnknown, so callers can tell a bad name from
// that code.
std::optional<AppUpdateErrorCode> ParseAppUpdateErrorCode(std::string_view name) {
    for (std::size_t i = 0; i < kErrorNames.size(); ++i)
        if (name == kErrorNames[i]) return static_cast<AppUpdateErrorCode>(i);
    return std::nullopt;
}

const char* ToString(UpdateAvailability availability) {
    switch (availability) {
        case UpdateAvailability::UpdateNotAvailable:
            return "UpdateNotAvailable";
        case UpdateAvailability::UpdateAvailable:
            return "UpdateAvailable";
        case UpdateAvailability::DeveloperTriggeredUpdateInProgress:
            return "DeveloperTriggeredUpdateInProgress";
        // Leaves the switch for the shared return, which also serves values outside the
        // enumeration.
        case UpdateAvailability::Unknown:
            break;
    }
    return "Unknown";
}

const char* ToString(AppUpdateStatus status) {
    switch (status) {
        case AppUpdateStatus::Pending:
            return "Pending";
        case AppUpdateStatus::Downloading:
            return "Downloading";
        case AppUpdateStatus::Downloaded:
            return "Downloaded";
        case AppUpdateStatus::Installing:
            return "Installing";
        case AppUpdateStatus::Installed:
            return "Installed";
        case AppUpdateStatus::Failed:
            return "Failed";
        case AppUpdateStatus::Canceled:
            return "Canceled";
        case AppUpdateStatus::Unknown:
            break;
    }
    return "Unknown";
}

// The time stored is that of the call, not of its answer.
void AppUpdateManager::Note(std::string name, std::string detail) {
    calls_.push_back({std::move(name), std::move(detail), engine_.Time().realTime()});
}

int AppUpdateManager::CallCount(std::string_view name) const {
    return CountNamed(calls_, name);
}

std::shared_ptr<PlayAsyncOperation<AppUpdateInfo>> AppUpdateManager::GetAppUpdateInfo() {
    Note("GetAppUpdateInfo");
    auto op = std::make_shared<PlayAsyncOperation<AppUpdateInfo>>();
    // The script fields are read when this runs, not when the call was made, so a change made
    // while the reply is pending shows in the answer. Holding op by value keeps the operation
    // alive even if the caller drops it.
    auto answer = [this, op] {
        AppUpdateInfo info;
        info.Availability = updateAvailable ? UpdateAvailability::UpdateAvailable
                                            : UpdateAvailability::UpdateNotAvailable;
        info.Status = downloaded_ ? AppUpdateStatus::Downloaded : AppUpdateStatus::Unknown;
        // Version and staleness are blanked when there is no update, whatever the script holds: by
        // default the answer carries version 0, not 2.
        info.AvailableVersionCode = updateAvailable ? availableVersionCode : 0;
        info.ClientVersionStalenessDays = updateAvailable ? stalenessDays : std::nullopt;
        info.UpdatePriority = updatePriority;
        op->Finish(AppUpdateErrorCode::NoError, info);
    };
    Deliver(engine_, infoReply, "AppUpdateManager GetAppUpdateInfo", answer,
            [this, op](int, const std::string&) { op->Finish(infoError); });
    return op;
}

std::shared_ptr<AppUpdateRequest> AppUpdateManager::StartUpdate(const AppUpdateInfo& info,
                                                                const AppUpdateOptions& options) {
    // The detail is the type plus an optional suffix, for example "Immediate assetPackDeletion".
    Note("StartUpdate",
         std::string(options.Type == AppUpdateType::Flexible ? "Flexible" : "Immediate") +
             (options.AllowAssetPackDeletion ? " assetPackDeletion" : ""));
    auto request = std::make_shared<AppUpdateRequest>();
    // Shared by every way the request can end. It copies the pointer, so the queued steps keep the
    // request alive after the caller lets go.
    auto finish = [request](AppUpdateStatus status, AppUpdateErrorCode error) {
        request->status_ = status;
        request->error_ = error;
        request->done_ = true;
    };
    // The store refuses at once what it has no update for.
    if (!updateAvailable || info.Availability != UpdateAvailability::UpdateAvailable) {
        // Both the script now and the information passed in must say an update is available. The
        // refusal is posted, so the caller first sees the request Pending.
        engine_.Scheduler().Post([finish] {
            finish(AppUpdateStatus::Failed, AppUpdateErrorCode::ErrorUpdateUnavailable);
        });
        return request;
    }
    // The store's consent dialog covers the app while it is open.
    engine_.Scheduler().Post([this] { engine_.CoverApp(); });
    // A negative script time counts as zero.
    const double dialog = std::max(0.0, dialogSeconds);
    engine_.Scheduler().PostAfter(dialog, [this, request, finish] {
        // Comes before the choice is looked at, so the app is uncovered whether the player accepts
        // or declines.
        engine_.UncoverApp();
        if (!playerAccepts) {
            finish(AppUpdateStatus::Canceled, AppUpdateErrorCode::ErrorUserCanceled);
            return;
        }
        request->status_ = AppUpdateStatus::Downloading;
        // With the default 20 seconds a step is 2 seconds, counted from the dialog's closing;
        // after a 3 second dialog the download ends about 23 seconds into the update.
        const double step = std::max(0.0, downloadSeconds) / kProgressSteps;
        for (int i = 1; i <= kProgressSteps; ++i) {
            // All ten steps are queued together, each at its own offset, rather than each queuing
            // the next.
            engine_.Scheduler().PostAfter(step * i, [this, request, finish, i] {
                // After a failure at step 5, steps 6 to 10 are still queued; this stops them from
                // moving the progress or turning Failed into Downloaded.
                if (request->done_) return;
                // A scripted failure strikes at step 5, before the progress is updated, so it
                // stays at 0.4.
                if (i == kProgressSteps / 2 && downloadError != AppUpdateErrorCode::NoError) {
                    finish(AppUpdateStatus::Failed, downloadError);
                    return;
                }
                // The cast comes before the division; integer division would give 0 until the last
                // step.
                request->progress_ = static_cast<float>(i) / kProgressSteps;
                if (i == kProgressSteps) {
                    // Nothing in this class clears the flag again, and CompleteUpdate refuses to
                    // run without it.
                    downloaded_ = true;
                    finish(AppUpdateStatus::Downloaded, AppUpdateErrorCode::NoError);
                }
            });
        }
    });
    return request;
}

std::shared_ptr<PlayAsyncOperation<NoResult>> AppUpdateManager::CompleteUpdate() {
    Note("CompleteUpdate");
    auto op = std::make_shared<PlayAsyncOperation<NoResult>>();
    if (!downloaded_) {
        // Posted rather than finished here, so the caller can subscribe to Completed before it
        // fires.
        engine_.Scheduler().Post([op] { op->Finish(AppUpdateErrorCode::ErrorDownloadNotPresent); });
        return op;
    }
    // Installing restarts the app: the run ends there, and the operation
    // never reports to the process that asked.
    Deliver(
        engine_, completeReply, "AppUpdateManager CompleteUpdate",
        [this] {
            restarted_ = true;
            engine_.app().Quit();
        },
        [this, op](int, const std::string&) { op->Finish(completeError); });
    return op;
}

}  // namespace vendors::play
