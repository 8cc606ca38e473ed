#pragma once

#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace engine {

enum class Reachability { None, Carrier, LocalArea };

// What the operating system tells the app and lets it ask for. Nothing here
// leaves the process: a quit ends the run, a URL is only recorded.
class Application {
  public:
    void Quit() {
        if (!quitRequested_) quit.Invoke();
        quitRequested_ = true;
    }
    bool quitRequested() const { return quitRequested_; }

    void OpenURL(const std::string& url) { openedUrls_.push_back(url); }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    Reachability reachability() const { return reachability_; }
    void SetReachability(Reachability r) { reachability_ = r; }

    // The app has focus while the player is in it and nothing covers it.
    bool focused() const { return focused_; }
    // What keeps it away now: the player's own trip away, and how many
    // screens of other activities (a full-screen ad, a clicked ad's page,
    // the store's dialog) cover it.
    bool playerAway() const { return playerAway_; }
    int covers() const { return covers_; }
    bool paused() const { return paused_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    const std::string& platform() const { return platform_; }
    bool isAndroid() const { return platform_ == "Android"; }
    void SetPlatform(std::string p) { platform_ = std::move(p); }
    bool isEditor() const { return false; }

    const std::string& identifier() const { return identifier_; }
    void SetIdentifier(std::string id) { identifier_ = std::move(id); }
    const std::string& version() const { return version_; }
    void SetVersion(std::string v) { version_ = std::move(v); }
    // The name the phone shows for the app (notification titles and the like).
    const std::string& productName() const { return productName_; }
    void SetProductName(std::string n) { productName_ = std::move(n); }

    Event<> quit;
    Event<bool> focusChanged;
    Event<bool> pauseChanged;
    Event<> lowMemory;

  private:
    friend class Engine;
    // One account of the app's focus for every road that changes it, so the
    // app hears of a change only when the account's answer changes: a
    // return is told once, however many reasons to be away end with it.
    // Each returns whether `focused_` changed.
    bool SetPlayerAway(bool away);
    bool Cover();
    bool Uncover();
    bool Recount();

    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
    Reachability reachability_ = Reachability::LocalArea;
    bool playerAway_ = false;
    int covers_ = 0;
    bool focused_ = true;
    bool paused_ = false;
    int targetFrameRate_ = -1;
    std::string platform_ = "Android";
    std::string identifier_ = "com.cityrun.game";
    std::string version_ = "1.0";
    std::string productName_ = "City Run";
};

const char* ToString(Reachability r);

}  // namespace engine
