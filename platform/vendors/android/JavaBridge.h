#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"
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
// Every call is recorded, failed or not; the last kKeptRecords calls (and
// toasts) are kept, so a long run holds its memory flat. A test or scenario can
// fail any member ("Class.member", with "<init>" for construction and the
// field name for a field read), hide a class (ClassNotFoundException) or take
// the activity away.
//
// A steady round of probes costs no heap traffic: names are taken as views,
// arguments are read in place, the activity's services are made once (as
// Android caches them per context), a memory-information object nobody holds
// any more is handed out again as a fresh one, and records reuse the slots of
// the ones they push out.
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
    // Throws JavaException. The arguments are read during the call only.
    JavaRef NewObject(std::string_view className, std::initializer_list<JavaValue> args = {});
    JavaRef NewObject(std::string_view className, const std::vector<JavaValue>& args);
    JavaValue CallStatic(std::string_view className, std::string_view method,
                         std::initializer_list<JavaValue> args = {});
    JavaValue CallStatic(std::string_view className, std::string_view method,
                         const std::vector<JavaValue>& args);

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
        std::string member;           // method, "<init>" or field name
        std::vector<JavaValue> args;  // an object argument is kept as null
        bool failed = false;
    };
    struct ToastRecord {
        std::string text;
        std::int32_t duration = 0;
        double time = 0;  // simulated real time it appeared
    };
    const RecordLog<CallRecord>& calls() const { return calls_; }
    // Kept calls of one member, e.g. Count("QualityControl", "start").
    int Count(std::string_view className, std::string_view member) const;
    const RecordLog<ToastRecord>& toasts() const { return toasts_; }
    void ClearRecords() {
        calls_.clear();
        toasts_.clear();
    }

    // ---- used by JavaObject
    JavaValue Invoke(JavaObject& target, std::string_view method, std::span<const JavaValue> args);
    JavaValue ReadField(JavaObject& target, std::string_view field);
    void RunOnUiThread(JavaObject& activity, std::function<void()> task);

  private:
    JavaRef MakeObject(std::string_view className, std::span<const JavaValue> args);
    JavaValue Static(std::string_view className, std::string_view method,
                     std::span<const JavaValue> args);
    JavaRef FreshMemoryInfo();
    // Records the call and throws when it is scripted to fail or its class is hidden.
    void Enter(std::string_view className, std::string_view member,
               std::span<const JavaValue> args);

    engine::Engine& engine_;
    bool activityPresent_ = true;
    JavaRef activity_;
    JavaRef activityManager_;
    JavaRef batteryManager_;
    std::vector<JavaRef> memoryInfos_;
    struct Failure {
        std::string message;
        int remaining;  // < 0: every call
    };
    std::map<std::string, Failure, std::less<>> failures_;
    std::map<std::string, bool, std::less<>> hiddenClasses_;
    std::string failureKey_;  // "Class.member" of the call being entered
    RecordLog<CallRecord> calls_;
    RecordLog<ToastRecord> toasts_;
};

}  // namespace vendors::android
