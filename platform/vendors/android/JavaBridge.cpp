#include "platform/vendors/android/JavaBridge.h"

#include <limits>
#include <utility>

namespace vendors::android {

namespace {

constexpr std::int64_t kBytesPerMB = 1024LL * 1024LL;

[[noreturn]] void NoSuchMethod(const std::string& className, const std::string& member) {
    throw JavaException("java.lang.NoSuchMethodError: " + className + "." + member);
}

// The simulated classes check their arguments the way the Java runtime
// checks a call's signature: a call that does not match is an error, never
// undefined behaviour.
template <class T>
const T& Arg(const std::vector<JavaValue>& args, std::size_t index, const std::string& className,
             const std::string& member) {
    if (index >= args.size()) NoSuchMethod(className, member);
    const T* value = std::get_if<T>(&args[index]);
    if (!value) NoSuchMethod(className, member);
    return *value;
}

}  // namespace

JavaBridge::JavaBridge(engine::Engine& engine) : engine_(engine) {}

JavaRef JavaBridge::CurrentActivity() {
    if (!activityPresent_) return nullptr;
    if (!activity_) activity_ = std::make_shared<JavaObject>(*this, kActivity);
    return activity_;
}

void JavaBridge::Fail(const std::string& member, std::string message, int times) {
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

void JavaBridge::Enter(const std::string& className, const std::string& member,
                       const std::vector<JavaValue>& args) {
    calls_.push_back(CallRecord{className, member, args, false});
    if (hiddenClasses_.count(className)) {
        calls_.back().failed = true;
        throw JavaException("java.lang.ClassNotFoundException: " + className);
    }
    auto it = failures_.find(className + "." + member);
    if (it == failures_.end()) return;
    calls_.back().failed = true;
    std::string message = it->second.message;
    if (it->second.remaining > 0 && --it->second.remaining == 0) failures_.erase(it);
    throw JavaException(message);
}

JavaRef JavaBridge::NewObject(const std::string& className, std::vector<JavaValue> args) {
    Enter(className, "<init>", args);
    if (className == kMemoryInfo && args.empty()) {
        auto info = std::make_shared<JavaObject>(*this, className);
        info->SetField("availMem", std::int64_t{0});
        info->SetField("totalMem", std::int64_t{0});
        info->SetField("threshold", std::int64_t{0});
        info->SetField("lowMemory", false);
        return info;
    }
    if (className == kMemoryInfo || className == kActivity || className == kActivityManager ||
        className == kBatteryManager || className == kToast || className == kQualityControl) {
        NoSuchMethod(className, "<init>");
    }
    throw JavaException("java.lang.ClassNotFoundException: " + className);
}

JavaValue JavaBridge::CallStatic(const std::string& className, const std::string& method,
                                 std::vector<JavaValue> args) {
    Enter(className, method, args);
    if (className == kToast && method == "makeText") {
        const JavaRef& context = Arg<JavaRef>(args, 0, className, method);
        if (!context)
            throw JavaException("java.lang.NullPointerException: makeText without context");
        auto toast = std::make_shared<JavaObject>(*this, kToast);
        toast->SetField("text", Arg<std::string>(args, 1, className, method));
        toast->SetField("duration", Arg<std::int32_t>(args, 2, className, method));
        return toast;
    }
    if (className == kQualityControl && (method == "create" || method == "start") && args.empty()) {
        return {};
    }
    if (className == kToast || className == kQualityControl || className == kActivity ||
        className == kActivityManager || className == kMemoryInfo || className == kBatteryManager) {
        NoSuchMethod(className, method);
    }
    throw JavaException("java.lang.ClassNotFoundException: " + className);
}

JavaValue JavaBridge::Invoke(JavaObject& target, const std::string& method,
                             std::vector<JavaValue> args) {
    const std::string& cls = target.className();
    Enter(cls, method, args);
    const engine::Device& device = engine_.device();

    if (cls == kActivity && method == "getSystemService") {
        const std::string& name = Arg<std::string>(args, 0, cls, method);
        if (name == "activity") return std::make_shared<JavaObject>(*this, kActivityManager);
        if (name == "batterymanager") return std::make_shared<JavaObject>(*this, kBatteryManager);
        return JavaRef{};  // Android answers null for a service it does not know
    }
    if (cls == kActivityManager && method == "getMemoryInfo") {
        const JavaRef& info = Arg<JavaRef>(args, 0, cls, method);
        if (!info) throw JavaException("java.lang.NullPointerException: getMemoryInfo(null)");
        if (info->className() != kMemoryInfo) NoSuchMethod(cls, method);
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
        const JavaValue* text = target.FindField("text");
        const JavaValue* duration = target.FindField("duration");
        toasts_.push_back(ToastRecord{
            text && std::holds_alternative<std::string>(*text) ? std::get<std::string>(*text) : "",
            duration && std::holds_alternative<std::int32_t>(*duration)
                ? std::get<std::int32_t>(*duration)
                : kToastLengthShort,
            engine_.realTime()});
        return {};
    }
    NoSuchMethod(cls, method);
}

JavaValue JavaBridge::ReadField(JavaObject& target, const std::string& field) {
    Enter(target.className(), field, {});
    if (const JavaValue* value = target.FindField(field)) return *value;
    throw JavaException("java.lang.NoSuchFieldError: " + target.className() + "." + field);
}

void JavaBridge::RunOnUiThread(JavaObject& activity, std::function<void()> task) {
    Enter(activity.className(), "runOnUiThread", {});
    if (activity.className() != kActivity) NoSuchMethod(activity.className(), "runOnUiThread");
    engine_.Post([task = std::move(task)] {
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
