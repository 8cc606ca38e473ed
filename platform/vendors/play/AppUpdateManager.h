#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/vendors/Reply.h"

namespace vendors::play {

// Why the store's update client could not do what was asked; the names are
// what log lines print.
enum class AppUpdateErrorCode {
    NoError,
    NoErrorPartiallyAllowed,
    ErrorUnknown,
    ErrorApiNotAvailable,
    ErrorInvalidRequest,
    ErrorUpdateUnavailable,
    ErrorUpdateNotAllowed,
    ErrorDownloadNotPresent,
    ErrorUpdateInProgress,
    ErrorInternalError,
    ErrorUserCanceled,
    ErrorUpdateFailed,
    ErrorPlayStoreNotFound,
    ErrorAppNotOwned,
};
const char* ToString(AppUpdateErrorCode code);
std::optional<AppUpdateErrorCode> ParseAppUpdateErrorCode(std::string_view name);

enum class UpdateAvailability {
    Unknown,
    UpdateNotAvailable,
    UpdateAvailable,
    DeveloperTriggeredUpdateInProgress
};
const char* ToString(UpdateAvailability availability);

enum class AppUpdateType { Flexible, Immediate };

// Where a started update is.
enum class AppUpdateStatus {
    Unknown,
    Pending,
    Downloading,
    Downloaded,
    Installing,
    Installed,
    Failed,
    Canceled
};
const char* ToString(AppUpdateStatus status);

// What the store says about this app's newest version.
struct AppUpdateInfo {
    UpdateAvailability Availability = UpdateAvailability::UpdateNotAvailable;
    AppUpdateStatus Status = AppUpdateStatus::Unknown;
    int AvailableVersionCode = 0;
    // Days since the store learnt of the update; none when it gives none.
    std::optional<int> ClientVersionStalenessDays;
    int UpdatePriority = 0;
    bool IsUpdateTypeAllowed(AppUpdateType type) const {
        return Availability == UpdateAvailability::UpdateAvailable &&
               (type == AppUpdateType::Flexible || UpdatePriority >= 4);
    }
};

// How an update is to be run.
struct AppUpdateOptions {
    AppUpdateType Type = AppUpdateType::Flexible;
    bool AllowAssetPackDeletion = false;

    static AppUpdateOptions FlexibleAppUpdateOptions(bool allowAssetPackDeletion = false) {
        return {AppUpdateType::Flexible, allowAssetPackDeletion};
    }
    static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion = false) {
        return {AppUpdateType::Immediate, allowAssetPackDeletion};
    }
};

// An asynchronous call of the update client: done on a later frame, with an
// error code (NoError on success) and, for the information call, a result.
template <class Result>
class PlayAsyncOperation {
  public:
    bool IsDone() const { return done_; }
    bool IsSuccessful() const { return done_ && error_ == AppUpdateErrorCode::NoError; }
    AppUpdateErrorCode Error() const { return error_; }
    const Result& GetResult() const { return result_; }
    engine::Event<> Completed;

    // ---- used by the client
    void Finish(AppUpdateErrorCode error, Result result = {}) {
        if (done_) return;
        done_ = true;
        error_ = error;
        result_ = std::move(result);
        Completed.Invoke();
    }

  private:
    bool done_ = false;
    AppUpdateErrorCode error_ = AppUpdateErrorCode::NoError;
    Result result_{};
};

struct NoResult {};

// A started update: the store's consent dialog, then the download. Done once
// the download has finished, or the player declined, or it failed.
class AppUpdateRequest {
  public:
    bool IsDone() const { return done_; }
    AppUpdateStatus Status() const { return status_; }
    AppUpdateErrorCode Error() const { return error_; }
    // 0..1 while downloading.
    float DownloadProgress() const { return progress_; }

  private:
    friend class AppUpdateManager;
    bool done_ = false;
    AppUpdateStatus status_ = AppUpdateStatus::Pending;
    AppUpdateErrorCode error_ = AppUpdateErrorCode::NoError;
    float progress_ = 0;
};

// The store's in-app update client. What the store knows is scripted: by
// default no update is available. A flexible update shows the store's
// consent dialog (the app loses focus while it is open), then downloads in
// the background; completing it installs and restarts the app, which ends
// the run as a quit would. All answers come on the main thread through the
// engine's posted services. Records every call.
class AppUpdateManager : public engine::EngineService {
  public:
    explicit AppUpdateManager(engine::Engine& engine) : engine_(engine) {}

    std::shared_ptr<PlayAsyncOperation<AppUpdateInfo>> GetAppUpdateInfo();
    std::shared_ptr<AppUpdateRequest> StartUpdate(const AppUpdateInfo& info,
                                                  const AppUpdateOptions& options);
    std::shared_ptr<PlayAsyncOperation<NoResult>> CompleteUpdate();

    // ---- scripting
    // What the store knows.
    bool updateAvailable = false;
    int availableVersionCode = 2;
    std::optional<int> stalenessDays;
    int updatePriority = 0;
    // How the information call answers: a failing reply answers infoError.
    Reply infoReply;
    AppUpdateErrorCode infoError = AppUpdateErrorCode::ErrorUnknown;
    // The consent dialog: its time on screen and whether the player accepts.
    double dialogSeconds = 3;
    bool playerAccepts = true;
    double downloadSeconds = 20;
    // Non-NoError: the download fails with it.
    AppUpdateErrorCode downloadError = AppUpdateErrorCode::NoError;
    // How completing answers: success installs and restarts the app; a
    // failing reply answers completeError.
    Reply completeReply;
    AppUpdateErrorCode completeError = AppUpdateErrorCode::ErrorUpdateFailed;

    // ---- records
    struct Call {
        std::string name;  // "GetAppUpdateInfo", "StartUpdate", "CompleteUpdate"
        std::string detail;
        double time = 0;
    };
    const std::vector<Call>& calls() const { return calls_; }
    int CallCount(std::string_view name) const;
    bool restarted() const { return restarted_; }

  private:
    void Note(std::string name, std::string detail = {});

    engine::Engine& engine_;
    std::vector<Call> calls_;
    bool restarted_ = false;
    bool downloaded_ = false;
};

}  // namespace vendors::play
