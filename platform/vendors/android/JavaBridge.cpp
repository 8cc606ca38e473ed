/*
 * Simulates a small set of Android Java classes behind a call bridge. Constructions, method calls,
 * field reads and UI-thread posts first pass through Enter, which records them and throws if they
 * are scripted to fail or their class is hidden. Only then does the matching branch run, chosen by
 * class and member name; a combination no branch accepts ends in a JavaException. Objects keep
 * their state in named fields, so makeText and show, or getMemoryInfo and a later field read, meet
 * through the same JavaObject.
 */
#include "platform/vendors/android/JavaBridge.h"

#include <limits>
#include <utility>

#include "platform/ui/Screen.h"

namespace vendors::android {

namespace {

// 64-bit so that megabyte figures convert without overflow: 2048 MB is 2147483648 bytes, one more
// than a 32-bit int can hold.
constexpr std::int64_t kBytesPerMB = 1024LL * 1024LL;
constexpr std::size_t kNameRoom = 48;  // "android.app.ActivityManager$MemoryInfo" and a margin
constexpr std::size_t kArgRoom = 3;    // makeText's three

[[noreturn]] void NoSuchMethod(std::string_view className, std::string_view member) {
    throw JavaException("java.lang.NoSuchMethodError: " + std::string(className) + "." +
                        std::string(member));
}

[[noreturn]] void ClassNotFound(std::string_view className) {
    throw JavaException("java.lang.ClassNotFoundException: " + std::string(className));
}

// The simulated classes check their arguments the way the Java runtime
// checks a call's signature: a call that does not match is an error, never
// undefined behaviour.
template <class T>
const T& Arg(std::span<const JavaValue> args, std::size_t index, std::string_view className,
             std::string_view member) {
    // A missing argument and one of another type end alike. Nothing is converted, so an int64
    // passed where an int32 is read is a mismatch. The returned reference points into the caller's
    // arguments and lasts no longer than they do.
    if (index >= args.size()) NoSuchMethod(className, member);
    const T* value = std::get_if<T>(&args[index]);
    if (!value) NoSuchMethod(className, member);
    return *value;
}

// Decides which error a failed lookup gives: a listed class lacks the member, an unlisted one does
// not exist. A newly simulated class has to be added here, or its missing members would be
// reported as a missing class.
bool Known(std::string_view className) {
    for (std::string_view known :
         {JavaBridge::kMemoryInfo, JavaBridge::kActivity, JavaBridge::kActivityManager,
          JavaBridge::kBatteryManager, JavaBridge::kToast, JavaBridge::kQualityControl}) {
        if (className == known) return true;
    }
    return false;
}

std::span<const JavaValue> Span(std::initializer_list<JavaValue> args) {
    return {args.begin(), args.size()};
}

}  // namespace

JavaBridge::JavaBridge(engine::Engine& engine) : engine_(engine) {
    // The device checks call through the bridge every few seconds of play;
    // their records reuse these slots instead of growing the log.
    calls_.Preallocate([](CallRecord& record) {
        record.className.reserve(kNameRoom);
        record.member.reserve(kNameRoom);
        record.args.reserve(kArgRoom);
    });
}

JavaRef JavaBridge::CurrentActivity() {
    if (!activityPresent_) return nullptr;
    // Made on first use and kept, so hiding the activity and bringing it back yields the same
    // object.
    if (!activity_) activity_ = std::make_shared<JavaObject>(*this, kActivity);
    return activity_;
}

void JavaBridge::Fail(const std::string& member, std::string message, int times) {
    // Zero withdraws the script. Storing it would not work, since Enter treats a count that is not
    // positive as unlimited.
    if (times == 0) {
        failures_.erase(member);
        return;
    }
    failures_[member] = Failure{std::move(message), times};
}

void JavaBridge::SetClassPresent(const std::string& className, bool present) {
    if (present) {
        hiddenClasses_.erase(className);
    } else {
        // Enter only looks for the key, so a class becomes visible again by erasing it, not by
        // storing false.
        hiddenClasses_[className] = true;
    }
}

int JavaBridge::Count(std::string_view className, std::string_view member) const {
    int n = 0;
    for (const auto& c : calls_) {
        if (c.className == className && c.member == member) ++n;
    }
    return n;
}

// The record is written before either check, so a call that throws is still counted. A hidden
// class is tested first and so does not use up a scripted failure's remaining count.
void JavaBridge::Enter(std::string_view className, std::string_view member,
                       std::span<const JavaValue> args) {
    // Assigned into a slot sized up front for the longest names, so records
    // that take turns in it never allocate.
    CallRecord& record = calls_.Next();
    record.className.assign(className);
    record.member.assign(member);
    record.args.assign(args.begin(), args.end());
    // An object passed in is recorded as null: the record would otherwise keep
    // it alive for as long as the log keeps the record, and a MemoryInfo held
    // that way could never be handed out again.
    for (JavaValue& arg : record.args) {
        if (std::holds_alternative<JavaRef>(arg)) arg = JavaRef{};
    }
    // The slot may still carry the flag of an older record. Errors the simulated classes raise
    // after Enter returns leave it false.
    record.failed = false;
    if (hiddenClasses_.find(className) != hiddenClasses_.end()) {
        record.failed = true;
        ClassNotFound(className);
    }
    if (failures_.empty()) return;
    failureKey_.assign(className);
    failureKey_ += '.';
    failureKey_ += member;
    auto it = failures_.find(failureKey_);
    if (it == failures_.end()) return;
    record.failed = true;
    // Copied because the erase below destroys the entry that owns it. With times = 2 the count
    // goes 2, 1, 0: the second throw removes the entry and the third call succeeds. A negative
    // count is never lowered.
    std::string message = it->second.message;
    if (it->second.remaining > 0 && --it->second.remaining == 0) failures_.erase(it);
    throw JavaException(message);
}

JavaRef JavaBridge::NewObject(std::string_view className, std::initializer_list<JavaValue> args) {
    return MakeObject(className, Span(args));
}

JavaRef JavaBridge::NewObject(std::string_view className, const std::vector<JavaValue>& args) {
    return MakeObject(className, args);
}

JavaRef JavaBridge::FreshMemoryInfo() {
    // An object only this list still holds is as good as a new one once its
    // fields are reset; the list stays as long as the callers keep objects.
    for (JavaRef& info : memoryInfos_) {
        // A count of one is the list's own reference. Returning a copy raises it to two, so the
        // object is skipped until the caller lets go.
        if (info.use_count() == 1) {
            info->SetField("availMem", std::int64_t{0});
            info->SetField("totalMem", std::int64_t{0});
            info->SetField("threshold", std::int64_t{0});
            info->SetField("lowMemory", false);
            return info;
        }
    }
    auto info = std::make_shared<JavaObject>(*this, kMemoryInfo);
    info->SetField("availMem", std::int64_t{0});
    info->SetField("totalMem", std::int64_t{0});
    info->SetField("threshold", std::int64_t{0});
    info->SetField("lowMemory", false);
    memoryInfos_.push_back(info);
    return info;
}

JavaRef JavaBridge::MakeObject(std::string_view className, std::span<const JavaValue> args) {
    Enter(className, "<init>", args);
    if (className == kMemoryInfo && args.empty()) return FreshMemoryInfo();
    // A known class reaching this point has no matching constructor: asking for a new Toast gives
    // NoSuchMethodError, while an unlisted name gives ClassNotFoundException.
    if (Known(className)) NoSuchMethod(className, "<init>");
    ClassNotFound(className);
}

JavaValue JavaBridge::CallStatic(std::string_view className, std::string_view method,
                                 std::initializer_list<JavaValue> args) {
    return Static(className, method, Span(args));
}

JavaValue JavaBridge::CallStatic(std::string_view className, std::string_view method,
                                 const std::vector<JavaValue>& args) {
    return Static(className, method, args);
}

JavaValue JavaBridge::Static(std::string_view className, std::string_view method,
                             std::span<const JavaValue> args) {
    Enter(className, method, args);
    if (className == kToast && method == "makeText") {
        const JavaRef& context = Arg<JavaRef>(args, 0, className, method);
        if (!context)
            throw JavaException("java.lang.NullPointerException: makeText without context");
        // The toast only carries its text and duration here; toasts_ stays untouched until show is
        // invoked on it.
        auto toast = std::make_shared<JavaObject>(*this, kToast);
        toast->SetField("text", Arg<std::string>(args, 1, className, method));
        toast->SetField("duration", Arg<std::int32_t>(args, 2, className, method));
        return toast;
    }
    if (className == kQualityControl && (method == "create" || method == "start") && args.empty()) {
        return {};
    }
    if (Known(className)) NoSuchMethod(className, method);
    ClassNotFound(className);
}

JavaValue JavaBridge::Invoke(JavaObject& target, std::string_view method,
                             std::span<const JavaValue> args) {
    const std::string& cls = target.className();
    Enter(cls, method, args);
    const engine::Device& device = engine_.device();

    if (cls == kActivity && method == "getSystemService") {
        const std::string& name = Arg<std::string>(args, 0, cls, method);
        // One manager per service for the activity's life, as Android keeps them.
        if (name == "activity") {
            if (!activityManager_) {
                activityManager_ = std::make_shared<JavaObject>(*this, kActivityManager);
            }
            return activityManager_;
        }
        if (name == "batterymanager") {
            if (!batteryManager_) {
                batteryManager_ = std::make_shared<JavaObject>(*this, kBatteryManager);
            }
            return batteryManager_;
        }
        return JavaRef{};  // Android answers null for a service it does not know
    }
    if (cls == kActivityManager && method == "getMemoryInfo") {
        const JavaRef& info = Arg<JavaRef>(args, 0, cls, method);
        if (!info) throw JavaException("java.lang.NullPointerException: getMemoryInfo(null)");
        if (info->className() != kMemoryInfo) NoSuchMethod(cls, method);
        // Writes into the caller's object instead of returning a value, so the figures are a
        // snapshot: later device changes show up only after another getMemoryInfo.
        info->SetField("availMem",
                       static_cast<std::int64_t>(device.availableMemoryMB) * kBytesPerMB);
        info->SetField("totalMem", static_cast<std::int64_t>(device.systemMemoryMB) * kBytesPerMB);
        info->SetField("threshold",
                       static_cast<std::int64_t>(device.thresholdMemoryMB) * kBytesPerMB);
        info->SetField("lowMemory", device.lowMemoryFlag);
        return {};
    }
    if (cls == kBatteryManager && method == "getIntProperty") {
        std::int32_t id = Arg<std::int32_t>(args, 0, cls, method);
        if (id == kBatteryPropertyCapacity) return std::int32_t{device.batteryCapacityPercent};
        return std::numeric_limits<std::int32_t>::min();
    }
    if (cls == kToast && method == "show" && args.empty()) {
        // Read through FindField, not ReadField, so showing a toast adds no field reads to the
        // call log and cannot trip a failure scripted for them.
        const JavaValue* text = target.FindField("text");
        const JavaValue* duration = target.FindField("duration");
        toasts_.push_back(ToastRecord{
            text && std::holds_alternative<std::string>(*text) ? std::get<std::string>(*text) : "",
            duration && std::holds_alternative<std::int32_t>(*duration)
                ? std::get<std::int32_t>(*duration)
                : kToastLengthShort,
            engine_.Time().realTime()});
        const ToastRecord& shown = toasts_.back();
        // The screen is told long or short, not the number: 0 is short and any other duration
        // counts as long.
        engine_.Service<ui::Screen>().ToastShown(shown.text, shown.duration != kToastLengthShort);
        return {};
    }
    NoSuchMethod(cls, method);
}

// Field reads share Enter with calls, so a failure scripted as
// "android.app.ActivityManager$MemoryInfo.lowMemory" hits the next read of that field. A fresh
// info reads 0 or false until getMemoryInfo fills it.
JavaValue JavaBridge::ReadField(JavaObject& target, std::string_view field) {
    Enter(target.className(), field, {});
    if (const JavaValue* value = target.FindField(field)) return *value;
    throw JavaException("java.lang.NoSuchFieldError: " + target.className() + "." +
                        std::string(field));
}

void JavaBridge::RunOnUiThread(JavaObject& activity, std::function<void()> task) {
    // Runs at once in the caller, so a hidden class or scripted failure throws here and nothing is
    // posted; only the task itself waits.
    Enter(activity.className(), "runOnUiThread", {});
    if (activity.className() != kActivity) NoSuchMethod(activity.className(), "runOnUiThread");
    engine_.Scheduler().Post([task = std::move(task)] {
        if (!task) return;
        // An exception escaping a UI-thread task would take the app down; the
        // stand-in reports it instead so a run always finishes.
        try {
            task();
        } catch (const JavaException& e) {
            engine::Log::Error(std::string("Uncaught exception on the UI thread: ") + e.what());
        }
    });
}

}  // namespace vendors::android
