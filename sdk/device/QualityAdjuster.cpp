/*
 * Picks a graphics level from free memory and frame rate, writes it to the engine's quality
 * settings and tells subscribers and analytics. OnStart makes the first grade; OnFrame then
 * repeats it on a timer and starts the battery check. Both go through AdjustQualitySettings, which
 * chooses the level, and ApplyLevel, which stores it in CurrentQuality. Later grades compare
 * against that value, so a level can drop but not climb back. While isBatteryLow is set, grading
 * is suspended and the battery-saving settings stay in force.
 */
#include "sdk/device/QualityAdjuster.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "platform/engine/SceneInstance.h"
#include "platform/engine/Text.h"
#include "platform/media/AudioListener.h"
#include "platform/vendors/android/JavaBridge.h"
#include "platform/vendors/firebase/Analytics.h"
#include "sdk/Tallyra.h"
#include "sdk/analytics/FirebaseManager.h"

using Level = QualityAdjuster::DeviceQualityLevel;

namespace {

constexpr std::int64_t kBytesPerMB = 1024LL * 1024LL;

// A smaller rank is a weaker level. UnDefined ranks 6, above UltraHigh, so an ungraded device
// passes every "Q > Rank(...)" test and can land on whichever level its memory fits.
int Rank(Level level) {
    return static_cast<int>(level);
}

// The remote switch that turns the periodic work on; FirebaseManager owns it.
bool AdjusterSwitchedOn() {
    FirebaseManager* firebase = FirebaseManager::Instance();
    // With no FirebaseManager the answer is false, so the periodic work stays off until one exists
    // and has the switch set.
    return firebase && firebase->EnableQualityAdjuster;
}

// Fills numbered slots in order: "{0}x{1}" with "540" and "1200" gives "540x1200". Only the first
// occurrence of a slot is replaced, and a value whose slot is absent from the text is dropped
// without error.
std::string Format(std::string text, std::initializer_list<std::string> values) {
    int index = 0;
    for (const std::string& value : values) {
        // Built piecewise: g++ 12 at -O3 misreads the concatenated form as an
        // overlapping copy (-Wrestrict) and the build treats that as an error.
        std::string slot(1, '{');
        slot += std::to_string(index++);
        slot += '}';
        const auto at = text.find(slot);
        if (at != std::string::npos) text.replace(at, slot.size(), value);
    }
    return text;
}

}  // namespace

template <class MakeText>
void QualityAdjuster::logLazy(MakeText&& makeText) {
    // Checked first: the periodic checks must not build lines nobody reads.
    if (logPrints()) log(makeText());
}

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a newly added level. The return after it covers a value outside the enum.
const char* ToString(Level level) {
    switch (level) {
        case Level::Poor:
            return "Poor";
        case Level::Low:
            return "Low";
        case Level::Medium:
            return "Medium";
        case Level::High:
            return "High";
        case Level::UltraHigh:
            return "UltraHigh";
        case Level::UnDefined:
            return "UnDefined";
    }
    return "UnDefined";
}

// The one cached reference that both Instance and OnCreate work on. As a function-local static it
// is built on first use, so it does not depend on the initialization order of other files.
engine::Ref<QualityAdjuster>& QualityAdjuster::Registered() {
    static engine::Ref<QualityAdjuster> instance;
    return instance;
}

QualityAdjuster* QualityAdjuster::Instance() {
    return engine::FindInstance(Registered());
}

void QualityAdjuster::OnCreate() {
    // A look-up through Instance() may have cached this very component before
    // it woke; it is still the first one and must be kept across loads.
    if (engine::ClaimInstance(Registered(), this)) {
        gameObject().engine().Objects().KeepAcrossLoads(&gameObject());
        return;
    }
    // Reached when another adjuster holds the registration. OnStart and OnFrame test destroyed(),
    // so this object does nothing there if they still run before it is gone.
    gameObject().engine().Objects().Destroy(&gameObject());
}

void QualityAdjuster::OnStart() {
    // A duplicate about to go must not touch the device's settings on its way out.
    if (gameObject().destroyed()) return;
    const engine::Device& device = gameObject().engine().device();
    // The native size is taken once, before anything here halves the resolution. It must precede
    // the first grade, because AdjustDynamicResolution and the battery mode compute their sizes
    // from it.
    width = device.screenWidth;
    height = device.screenHeight;
    AdjustQualitySettings();
}

void QualityAdjuster::OnFrame() {
    if (gameObject().destroyed() || !AdjusterSwitchedOn()) return;

    const float now = static_cast<float>(engine::Time::time());
    // lastCheckTime starts at 0, so the first measurement comes once game time has passed 30 s.
    // The rate has to be refreshed before AdjustQualitySettings, which reads averageFrameRate
    // rather than measuring for itself.
    if (now - lastCheckTime > checkInterval) {
        averageFrameRate = MeasureFrameRate();
        logLazy([&] { return "Average FPS: " + engine::ToText(averageFrameRate); });
        AdjustQualitySettings();
        lastCheckTime = now;
    }

    // Runs on the first frame that finds the switch on, which may be long after OnStart. The grade
    // is repeated then, the battery check is scheduled for now and every 70 s after, and
    // low-memory notices begin to be answered.
    if (!DoOnce) {
        DoOnce = true;
        AdjustQualitySettings();
        InvokeRepeating("CheckBatteryStatus", 0.0, 70.0, [this] { CheckBatteryStatus(); });
        lowMemoryHandlerSubscribed = true;
    }

    // With no subscriber iscalled stays clear, so the call waits for one. The flag is set before
    // Invoke so that a handler calling resetCustomActionCallBack gets another call on a later
    // frame instead of having its reset overwritten.
    if (!QualityChaged.empty() && !iscalled) {
        iscalled = true;
        QualityChaged.Invoke(CurrentQuality);
    }
}

void QualityAdjuster::OnDestroy() {
    lowMemoryHandlerSubscribed = false;
}

// Turns the smoothed frame time into whole frames per second: 0.04 s gives 25. The cap of one
// million keeps a tiny but valid frame time within the range of int before the cast.
int QualityAdjuster::MeasureFrameRate() const {
    const float frameTime = static_cast<float>(engine::Time::smoothedDelta());
    const float rate = 1.f / frameTime;
    // A frame time of zero or garbage gives no measurement; keep the last one
    // rather than convert an infinity to an integer.
    if (!std::isfinite(rate) || rate < 0.f) return averageFrameRate;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int>(std::nearbyint(std::min(rate, 1.0e6f)));
}

// Nothing is graded while the battery is low; otherwise a level such as High could lift the frame
// cap from the battery mode's 30 back to 60.
void QualityAdjuster::AdjustQualitySettings() {
    if (isBatteryLow) return;

    engine::Engine& eng = gameObject().engine();
    const engine::Device& device = eng.device();
    totalMemory = device.systemMemoryMB;
    // Integer division drops the part megabyte: 300,000,000 bytes count as 286 MB. The difference
    // below is only an estimate, logged here and kept as the fallback if the Android probe fails.
    usedMemory = device.managedHeapBytes / kBytesPerMB;
    availableMemory = totalMemory - usedMemory;
    logLazy([&] {
        return "Total Memory: " + engine::ToText(static_cast<long long>(totalMemory)) +
               " MB, Used Memory: " + engine::ToText(static_cast<long long>(usedMemory)) +
               " MB, Available Memory: " + engine::ToText(static_cast<long long>(availableMemory)) +
               " MB";
    });

    availableMemory = GetFreeRAM();
    // The probe answers -1 when it fails; a negative figure can only be garbage
    // from the platform, so it falls back the same way.
    if (availableMemory < 0) availableMemory = totalMemory - usedMemory;

    // Goes into the log line below and nowhere else in the grading; no branch tests it.
    deviceTemp = static_cast<std::int64_t>(std::trunc(GetDeviceTemperature()));

    logLazy([&] {
        return Format(
            "Device Actual Total Memory is {0} and used memory is {1} and Available Memory is "
            "{2} Temprature is {3} and Current Quality is {4}",
            {engine::ToText(static_cast<long long>(totalMemory)),
             engine::ToText(static_cast<long long>(usedMemory)),
             engine::ToText(static_cast<long long>(availableMemory)),
             engine::ToText(static_cast<long long>(deviceTemp)), ToString(CurrentQuality)});
    });

    const std::int64_t A = availableMemory;
    const int F = averageFrameRate;
    const int Q = Rank(CurrentQuality);
    const auto memoryAndRate = [A, F](const char* pattern) {
        return Format(pattern, {engine::ToText(static_cast<long long>(A)), engine::ToText(F)});
    };

    // The first matching branch wins, so order matters. An ungraded device with 1500 MB and 31 FPS
    // fails the Poor and Low tests and becomes Medium. If memory later reaches 2500 MB, the High
    // branch needs a rank above 4 but Medium is 3, so nothing changes. If the rate then falls to
    // 28, the Low branch applies whatever the memory, and only memory under 500 MB leads on from
    // there to Poor.
    if (A < PoorMemoryThreshold && CurrentQuality != Level::Poor) {
        SetPoorQuality();
        setFirebaseEvent("PoorQuality", A);
        logLazy([&] {
            return memoryAndRate(
                "Applying poor-quality settings due to low memory {0} or FPS drop {1}.");
        });
        AdjustDynamicResolution();
    } else if ((A < lowMemoryThreshold || F < minTargetFrameRate) && Q > Rank(Level::Low)) {
        SetLowQuality();
        setFirebaseEvent("LowQuality", A);
        logLazy([&] {
            return memoryAndRate(
                "Applying low-quality settings due to low memory {0} or FPS drop {1}.");
        });
        AdjustDynamicResolution();
    } else if (A >= lowMemoryThreshold && A < mediumMemoryThreshold && Q > Rank(Level::Medium)) {
        SetMediumQuality();
        setFirebaseEvent("MedQuality", A);
        log("Applying medium-quality settings.");
    } else if (A >= mediumMemoryThreshold && A < highMemoryThreshold && Q > Rank(Level::High)) {
        SetHighQuality();
        setFirebaseEvent("HighQuality", A);
        log("Applying high-quality settings.");
    } else if (A >= highMemoryThreshold && CurrentQuality == Level::UnDefined) {
        // Open only to an ungraded device, so UltraHigh can be given as a first grade but not
        // regained after a drop.
        SetUltraQuality();
        setFirebaseEvent("UltraQuality", A);
        log("Applying ultra-quality settings.");
    } else {
        logLazy([&] {
            return Format("Quality Settings Remains Unchanged to {0}", {ToString(CurrentQuality)});
        });
    }
}

void QualityAdjuster::AdjustDynamicResolution() {
    if (isBatteryLow) return;
    // The gap between the two limits stops the resolution from flipping back and forth: with a
    // target of 30 it is halved below 25 and restored above 30, while 25 to 30 leaves it alone.
    // lowResolution keeps either step from being repeated.
    if (averageFrameRate < minTargetFrameRate - 5 && !lowResolution) {
        SetScreenResolution(width / 2, height / 2);
        logLazy([&] {
            return Format("Lowering resolution for SRP to {0}x{1}",
                          {engine::ToText(width / 2), engine::ToText(height / 2)});
        });
        lowResolution = true;
        ResolutionChanged.Invoke(true);
    } else if (averageFrameRate > minTargetFrameRate && lowResolution) {
        SetScreenResolution(width, height);
        log("Restoring resolution for SRP to native resolution.");
        lowResolution = false;
        ResolutionChanged.Invoke(false);
    }
}

void QualityAdjuster::CheckBatteryStatus() {
    const engine::Device& device = gameObject().engine().device();
    // Both conditions are needed: a device at 0.1 that is charging counts as sufficient, and so
    // does one discharging at exactly 0.2.
    const bool low = device.batteryStatus == engine::Device::BatteryStatus::Discharging &&
                     device.batteryLevel < 0.2f;
    if (low) {
        isBatteryLow = true;
        EnableBatterySavingMode();
        log("Battery level is low. Enabling battery-saving mode.");
    } else {
        // Must be cleared before the call below, which returns at once while the flag is set.
        isBatteryLow = false;
        AdjustQualitySettings();
        log("Battery level is sufficient. Restoring standard quality settings.");
    }
}

void QualityAdjuster::EnableBatterySavingMode() {
    engine::Engine& eng = gameObject().engine();
    eng.device().quality.vSyncCount = 0;
    eng.app().SetTargetFrameRate(30);
    eng.device().targetFrameRate = 30;
    // Computed from the stored native size, not the current one, so running this at every
    // low-battery check does not shrink the screen further: 1080x2400 becomes 540x1200 each time.
    SetScreenResolution(width / 2, height / 2);
    media::AudioListener::SetPause(true);
    media::AudioListener::SetVolume(0.f);
    log("Battery-saving mode enabled.");
}

// Lowers any level except Poor to Low without consulting free memory or the battery flag; a device
// already at Low has the same settings applied and announced again. Garbage is collected in either
// case.
void QualityAdjuster::OnLowMemory() {
    if (!lowMemoryHandlerSubscribed) return;
    engine::Log::Debug("Low memory warning received.");
    // Kept on purpose: a low-memory notice never raises the quality level. A
    // device already held back as Poor stays Poor, so the SDK's poor-device
    // gate keeps holding.
    if (CurrentQuality == Level::Poor) {
        logLazy([&] {
            return Format("Quality Settings Remains Unchanged to {0}", {ToString(CurrentQuality)});
        });
    } else {
        SetLowQuality();
    }
    engine::Engine::Current().Scenes().CollectGarbage();
    lowMemoryHandlerSubscribed = false;  // only the first notice of a run is answered
}

// The figure sent is the argument, which hides the member of the same name. An exception while
// sending is logged and swallowed, so a failed event does not interrupt the grading that caused
// it.
void QualityAdjuster::setFirebaseEvent(const std::string& eventName, std::int64_t availableMemory) {
    FirebaseManager* firebase = firebase_.get();
    if (!firebase || !firebase->isFirebaseOkToUse()) return;
    try {
        // The event takes a 32-bit integer, so a larger figure is pinned to the limit instead of
        // wrapping.
        const auto megabytes = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(availableMemory, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
        engine::Engine::Current().Service<vendors::firebase::Analytics>().LogEvent(
            eventName, "AvaileableMemory", megabytes);
    } catch (const std::exception& e) {
        logLazy([&] { return Format("Exeption Logging Quality event {0}", {e.what()}); });
    }
}

// Each null reference on the way is turned into an exception, so all failures meet in the one
// catch and come back as -1, which AdjustQualitySettings replaces with its own estimate.
std::int64_t QualityAdjuster::GetFreeRAM() {
    using namespace vendors::android;
    try {
        JavaBridge& bridge = engine::Engine::Current().Service<JavaBridge>();
        JavaRef activity = bridge.CurrentActivity();
        if (!activity) throw JavaException("java.lang.NullPointerException: no current activity");
        JavaRef memoryInfo = bridge.NewObject(JavaBridge::kMemoryInfo);
        JavaRef activityManager =
            activity->Call<JavaRef>("getSystemService", {std::string("activity")});
        if (!activityManager) {
            throw JavaException("java.lang.NullPointerException: no activity service");
        }
        // Android fills the passed object in place, so availMem holds a reading only after this
        // call. It is in bytes: 1,572,864,000 becomes 1500 MB.
        activityManager->Call("getMemoryInfo", {memoryInfo});
        return memoryInfo->GetLongField("availMem") / kBytesPerMB;
    } catch (const std::exception& e) {
        logLazy([&] { return std::string("Failed to get available RAM: ") + e.what(); });
        return -1;
    }
}

float QualityAdjuster::GetDeviceTemperature() {
    using namespace vendors::android;
    try {
        JavaBridge& bridge = engine::Engine::Current().Service<JavaBridge>();
        JavaRef activity = bridge.CurrentActivity();
        if (!activity) throw JavaException("java.lang.NullPointerException: no current activity");
        JavaRef batteryManager =
            activity->Call<JavaRef>("getSystemService", {std::string("batterymanager")});
        if (!batteryManager) {
            throw JavaException("java.lang.NullPointerException: no battery service");
        }
        const auto capacity = batteryManager->Call<std::int32_t>(
            "getIntProperty", {std::int32_t{JavaBridge::kBatteryPropertyCapacity}});
        return static_cast<float>(capacity) / 10.f;
    } catch (const std::exception& e) {
        // Written straight to the engine's log, so this failure is reported even when the SDK's
        // own logs are switched off.
        engine::Log::Error(std::string("Failed to get device temperature: ") + e.what());
        return -1.f;
    }
}

bool QualityAdjuster::logPrints() {
    Tallyra* sdk = sdk_.get();
    if (sdk && !sdk->getEnableLogs()) {
        // The SDK log still owes its one notice that logs are off; the text
        // is never read.
        static const std::string unread;
        sdk->log(unread);
        return false;
    }
    return engine::Log::Enabled();
}

void QualityAdjuster::log(std::string_view message) {
    // Tested here too because many callers come directly and not through logLazy.
    if (!logPrints()) return;
    std::string line = "Quality Adjuster:: ";
    line += message;
    if (Tallyra* sdk = sdk_.get()) {
        sdk->log(line);
    } else {
        // Without an SDK object there is no switch to consult; the line is not lost.
        engine::Log::Debug("Tallyra: " + line);
    }
}

// The level is stored before it is announced, so a subscriber that calls getDeviceQuality from its
// handler sees the new one. Every call announces, even when the level is the same as before.
void QualityAdjuster::ApplyLevel(Level level, float shadowDistance, int textureMipmapLimit,
                                 bool anisotropic, int antiAliasing, int vSyncCount,
                                 int targetFrameRate) {
    engine::Engine& eng = gameObject().engine();
    engine::Device::QualitySettings& quality = eng.device().quality;
    quality.shadowDistance = shadowDistance;
    quality.globalTextureMipmapLimit = textureMipmapLimit;
    quality.anisotropicFiltering = anisotropic ? 1 : 0;
    quality.antiAliasing = antiAliasing;
    quality.vSyncCount = vSyncCount;
    // The app's request and the device's cap are kept in step so either reads true.
    eng.app().SetTargetFrameRate(targetFrameRate);
    eng.device().targetFrameRate = targetFrameRate;
    CurrentQuality = level;
    if (!QualityChaged.empty()) QualityChaged.Invoke(level);
}

void QualityAdjuster::SetPoorQuality() {
    // Differs from the Low row only in shadow distance, 0 against 2; both cap the frame rate at
    // 30.
    ApplyLevel(Level::Poor, 0.f, 3, false, 0, 0, 30);
    log("Setting POOR QUALITY...");
}

void QualityAdjuster::SetLowQuality() {
    ApplyLevel(Level::Low, 2.f, 3, false, 0, 0, 30);
}

void QualityAdjuster::SetMediumQuality() {
    ApplyLevel(Level::Medium, 5.f, 2, true, 0, 0, 45);
}

void QualityAdjuster::SetHighQuality() {
    ApplyLevel(Level::High, 20.f, 1, true, 2, 0, 60);
}

void QualityAdjuster::SetUltraQuality() {
    // The only row that turns vSync on. It keeps High's anti-aliasing and 60 FPS target but draws
    // shadows out to 30 instead of 20.
    ApplyLevel(Level::UltraHigh, 30.f, 0, true, 2, 1, 60);
}

void QualityAdjuster::SetScreenResolution(int w, int h) {
    engine::Device& device = gameObject().engine().device();
    // Always full screen on the phone; the simulated device has no windowed mode.
    device.resolutionWidth = w;
    device.resolutionHeight = h;
}
