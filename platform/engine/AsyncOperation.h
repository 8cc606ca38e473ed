#pragma once

#include <functional>
#include <string>

#include "platform/engine/Event.h"

namespace engine {

// A scene load in flight. Progress climbs from 0 to 0.9 over the load's
// simulated time, holds at 0.9 while activation is held back, and becomes 1
// (done) when the scene is activated.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    const std::string& sceneName() const { return sceneName_; }

    Event<> completed;

  private:
    friend class SceneLoader;
    std::string sceneName_;
    float progress_ = 0.f;
    bool done_ = false;
    bool allowActivation_ = true;
    bool additive_ = false;
    bool immediate_ = false;
    double elapsed_ = 0;
    double duration_ = 0;
};

}  // namespace engine
