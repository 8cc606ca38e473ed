#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneInstance.h"

class Tallyra;
class FirebaseManager;

// Grades the device and keeps the game's graphics within what it can carry.
// The first grade comes from free memory when the component starts; while the
// remote switch FirebaseManager::EnableQualityAdjuster is on, periodic checks
// (every 30 s of game time), a battery check (every 70 s), and the engine's
// low-memory notice may only ever lower it.
//
// Lives on an object of the SDK's start-up scene and is kept across loads; a
// second adjuster destroys its own object.
class QualityAdjuster : public engine::Component {
  public:
    // No value 0: an unset level reads as UnDefined, never as Poor.
    enum class DeviceQualityLevel {
        Poor = 1,
        Low = 2,
        Medium = 3,
        High = 4,
        UltraHigh = 5,
        UnDefined = 6,
    };

    // The cached instance, or else the first adjuster among the loaded scene
    // objects, which is then cached. Creates none; may be null.
    static QualityAdjuster* Instance();

    DeviceQualityLevel getDeviceQuality() const { return CurrentQuality; }

    // The next frame in which the adjuster is switched on tells QualityChaged
    // the current level once, so a late subscriber learns where things stand.
    void resetCustomActionCallBack() { iscalled = false; }

    // Sends eventName with the integer parameter "AvaileableMemory" (MB) to
    // Firebase, only while Firebase is ready. Never throws.
    void setFirebaseEvent(const std::string& eventName, std::int64_t availableMemory);

    // Available memory in MB as the Android memory service reports it, or -1
    // when the probe fails.
    std::int64_t GetFreeRAM();

    // Told every level a Set...Quality operation applies, and the current level
    // once whenever iscalled is clear. Callers subscribe and unsubscribe directly.
    engine::Event<DeviceQualityLevel> QualityChaged;
    // True when the resolution is halved for a poor frame rate, false when restored.
    engine::Event<bool> ResolutionChanged;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    // The engine tells every live component; the adjuster acts only while its
    // handler is subscribed (from the first enabled frame to the first notice).
    void OnLowMemory() override;

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    engine::HeldService<FirebaseManager> firebase_;
    void AdjustQualitySettings();
    void AdjustDynamicResolution();
    void CheckBatteryStatus();
    void EnableBatterySavingMode();
    float GetDeviceTemperature();
    // "Quality Adjuster:: " + message to the SDK log, built only when it will print.
    void log(std::string_view message);
    // The same for a line that takes work to make: made only when it will print.
    template <class MakeText>
    void logLazy(MakeText&& makeText);
    // True when a line would be printed now; when the SDK's logs are off it
    // still lets the SDK log give its one notice.
    bool logPrints();

    void SetPoorQuality();
    void SetLowQuality();
    void SetMediumQuality();
    void SetHighQuality();
    void SetUltraQuality();
    // One row of the level table, then the level is stored and announced.
    void ApplyLevel(DeviceQualityLevel level, float shadowDistance, int textureMipmapLimit,
                    bool anisotropic, int antiAliasing, int vSyncCount, int targetFrameRate);
    void SetScreenResolution(int w, int h);
    int MeasureFrameRate() const;

    static engine::Ref<QualityAdjuster>& Registered();

    DeviceQualityLevel CurrentQuality = DeviceQualityLevel::UnDefined;
    std::int32_t totalMemory = 0;      // MB
    std::int64_t usedMemory = 0;       // MB
    std::int64_t availableMemory = 0;  // MB
    float checkInterval = 30.f;        // s of game time
    float lastCheckTime = 0.f;
    std::int32_t minTargetFrameRate = 30;
    std::int32_t PoorMemoryThreshold = 500;
    std::int32_t lowMemoryThreshold = 1000;
    std::int32_t mediumMemoryThreshold = 2000;
    std::int32_t highMemoryThreshold = 3000;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // 31 until the first periodic check, so the frame-rate rule cannot fire before it.
    std::int32_t averageFrameRate = 31;
    bool isBatteryLow = false;
    bool DoOnce = false;
    std::int64_t deviceTemp = 0;
    bool iscalled = false;
    bool lowResolution = false;
    bool lowMemoryHandlerSubscribed = false;
};

// The level's name as logs and analytics print it ("Poor" ... "UnDefined").
const char* ToString(QualityAdjuster::DeviceQualityLevel level);
