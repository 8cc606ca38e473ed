#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A device profile is a page of settings; anything near this size is not one.
inline constexpr std::size_t kMaxDeviceProfileBytes = 1u << 20;

// The phone the game believes it runs on. The defaults describe a mid-range
// Android phone; a JSON profile overrides any subset of them.
class Device {
  public:
    enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
    enum class Orientation {
        Portrait,
        LandscapeLeft,
        LandscapeRight,
        PortraitUpsideDown,
        AutoRotation
    };

    struct QualitySettings {
        int level = 1;  // index into levelNames
        std::vector<std::string> levelNames{"Low", "Medium", "High"};
        float shadowDistance = 40.f;
        int globalTextureMipmapLimit = 0;
        int anisotropicFiltering = 1;  // 0 disabled, 1 enable, 2 force
        int antiAliasing = 0;
        int vSyncCount = 0;
        int pixelLightCount = 1;
    };

    std::string model = "samsung SM-A546B";
    std::string operatingSystem = "Android OS 13 / API-33";
    int systemMemoryMB = 5632;
    int availableMemoryMB = 2048;
    int thresholdMemoryMB = 226;
    bool lowMemoryFlag = false;
    long long managedHeapBytes = 64LL * 1024 * 1024;
    float batteryLevel = 0.8f;  // 0..1, -1 unknown
    BatteryStatus batteryStatus = BatteryStatus::Discharging;
    int batteryCapacityPercent = 80;
    int screenWidth = 1080;
    int screenHeight = 2340;
    Orientation orientation = Orientation::Portrait;
    int processorCount = 8;
    std::string graphicsDevice = "Mali-G68";
    QualitySettings quality;
    int resolutionWidth = 1080;
    int resolutionHeight = 2340;
    int targetFrameRate = -1;  // -1: platform default
    int sleepTimeout = 30;     // seconds; -1 never sleeps
    // How fast this phone actually renders; 0 means as fast as the loop
    // steps. The quality adjuster grades by it.
    int renderFrameRate = 0;

    // Every field may be left out. A field of the wrong type, an unknown enum
    // name, an empty quality.levelNames or a quality.level outside it is an error
    // naming the field; keys that are not fields are ignored. Enum names are
    // matched ignoring case: battery "unknown", "charging", "discharging",
    // "notcharging", "full"; orientation "portrait", "landscapeleft",
    // "landscaperight", "portraitupsidedown", "autorotation".
    static std::optional<Device> FromJson(std::string_view text, std::string* error);
    static std::optional<Device> Load(const std::string& path, std::string* error);

    // Clamped to the range of quality.levelNames.
    void SetQualityLevel(int level);

    // The same shape FromJson reads, enums as their lower-case names.
    nlohmann::json ToJson() const;
};

}  // namespace engine
