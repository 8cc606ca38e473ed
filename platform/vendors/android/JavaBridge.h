#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/android/JavaObject.h"

namespace vendors::android {

// The engine's bridge to the Android Java runtime, reduced to the handful of
// simulated classes the app touches:
//   "android.app.Activity"                   the current activity:
//        getSystemService("activity" | "batterymanager") -> the service, or null
//        for any other name; runOnUiThread (JavaObject::RunOnUiThread)
//   "android.app.ActivityManager"            getMemoryInfo(info): fills the info
//   "android.app.ActivityManager$MemoryInfo" constructible; long "availMem" and
//        "totalMem" (bytes), long "threshold", bool "lowMemory"
//   "android.os.BatteryManager"              getIntProperty(id): 4 is the
//        remaining capacity in percent; unknown ids give Integer.MIN_VALUE
//   "android.widget.Toast"                   static makeText(activity, text,
//        duration) -> toast; show() records it
//   "QualityControl"                         the app's plugin: static create(),
//        start()
// Memory and battery figures are read from the engine's simulated device at
// the moment of the call.
//
// Every call is recorded, failed or not. A test or scenario can fail any
// member ("Class.member", with "<init>" for construction and the field name
// for a field read), hide a class (ClassNotFoundException) or take the
// activity away.
class JavaBridge : public engine::EngineService {
  public:
    static constexpr const char* kActivity = "android.app.Activity";
    static constexpr const char* kActivityManager = "android.app.ActivityManager";
    static constexpr const char* kMemoryInfo = "android.app.ActivityManager$MemoryInfo";
    static constexpr const char* kBatteryManager = "android.os.BatteryManager";
    static constexpr const char* kToast = "android.widget.Toast";
    static constexpr const char* kQualityControl = "QualityControl";
    static constexpr std::int32_t kBatteryPropertyCapacity = 4;
    static constexpr std::int32_t kToastLengthShort = 0;

    explicit JavaBridge(engine::Engine& engine);

    // The app's current activity, or null when there is none (scripted).
    JavaRef CurrentActivity();
    // Throws JavaException.
    JavaRef NewObject(const std::string& className, std::vector<JavaValue> args = {});
    JavaValue CallStatic(const std::string& className, const std::string& method,
                         std::vector<JavaValue> args = {});

    // ---- scripting
    void SetActivityPresent(bool present) { activityPresent_ = present; }
    // The member's next `times` calls (every call while times < 0) throw a
    // JavaException carrying `message`.
    void Fail(const std::string& member, std::string message, int times = -1);
    void ClearFailures() { failures_.clear(); }
    void SetClassPresent(const std::string& className, bool present);

    // ---- records
    struct CallRecord {
        std::string className;
        std::string member;  // method, "<init>" or field name
        std::vector<JavaValue> args;
        bool failed = false;
    };
    struct ToastRecord {
        std::string text;
        std::int32_t duration = 0;
        double time = 0;  // simulated real time it appeared
    };
    const std::vector<CallRecord>& calls() const { return calls_; }
    // Calls of one member, e.g. Count("QualityControl", "start").
    int Count(std::string_view className, std::string_view member) const;
    const std::vector<ToastRecord>& toasts() const { return toasts_; }
    void ClearRecords() {
        calls_.clear();
        toasts_.clear();
    }

    // ---- used by JavaObject
    JavaValue Invoke(JavaObject& target, const std::string& method, std::vector<JavaValue> args);
    JavaValue ReadField(JavaObject& target, const std::string& field);
    void RunOnUiThread(JavaObject& activity, std::function<void()> task);

  private:
    // Records the call and throws when it is scripted to fail or its class is hidden.
    void Enter(const std::string& className, const std::string& member,
               const std::vector<JavaValue>& args);

    engine::Engine& engine_;
    bool activityPresent_ = true;
    JavaRef activity_;
    struct Failure {
        std::string message;
        int remaining;  // < 0: every call
    };
    std::map<std::string, Failure> failures_;
    std::map<std::string, bool> hiddenClasses_;
    std::vector<CallRecord> calls_;
    std::vector<ToastRecord> toasts_;
};

}  // namespace vendors::android
