/*
 * Declares the dependency check and the two settings that script it: how the call is answered, and
 * which status it then reports.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/firebase/Future.h"

namespace vendors::firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther
};

const char* ToString(DependencyStatus status);

// The Firebase app: the dependency check every Firebase feature waits for.
class App : public engine::EngineService {
  public:
    explicit App(engine::Engine& engine) : engine_(engine) {}

    Future<DependencyStatus> CheckAndFixDependenciesAsync();

    // ---- scripting
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    // Separate from dependencyStatus: an unavailable status can arrive in a call that succeeded,
    // so callers need to look at both the future's error and its result.
    Reply dependencyReply;

    // ---- records
    int checkCount() const { return checkCount_; }

  private:
    engine::Engine& engine_;
    int checkCount_ = 0;
};

}  // namespace vendors::firebase
