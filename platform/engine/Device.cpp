#include "platform/engine/Device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/engine/InputFile.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Text.h"

namespace engine {
namespace {

using nlohmann::json;

// A device profile is a page of settings; anything near this size is not one.
constexpr std::size_t kMaxProfileBytes = 1u << 20;

constexpr std::array<std::pair<Device::BatteryStatus, const char*>, 5> kBatteryNames{{
    {Device::BatteryStatus::Unknown, "unknown"},
    {Device::BatteryStatus::Charging, "charging"},
    {Device::BatteryStatus::Discharging, "discharging"},
    {Device::BatteryStatus::NotCharging, "notcharging"},
    {Device::BatteryStatus::Full, "full"},
}};

constexpr std::array<std::pair<Device::Orientation, const char*>, 5> kOrientationNames{{
    {Device::Orientation::Portrait, "portrait"},
    {Device::Orientation::LandscapeLeft, "landscapeleft"},
    {Device::Orientation::LandscapeRight, "landscaperight"},
    {Device::Orientation::PortraitUpsideDown, "portraitupsidedown"},
    {Device::Orientation::AutoRotation, "autorotation"},
}};

template <class E, std::size_t N>
const char* NameOf(const std::array<std::pair<E, const char*>, N>& names, E value) {
    for (const auto& [e, name] : names) {
        if (e == value) return name;
    }
    return names[0].second;
}

// Reads the fields of one JSON object; the first problem wins and names the field.
class Fields {
  public:
    Fields(const json& object, std::string prefix) : object_(object), prefix_(std::move(prefix)) {}

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    void Fail(const std::string& key, const std::string& why) {
        if (!Failed()) error_ = "field '" + prefix_ + key + "' " + why;
    }

    // A key the profile does not know is a misspelling whose value would
    // otherwise be dropped without a word.
    template <std::size_t N>
    void OnlyKnown(const std::array<const char*, N>& known) {
        for (const auto& item : object_.items()) {
            if (std::find_if(known.begin(), known.end(),
                             [&](const char* k) { return item.key() == k; }) == known.end()) {
                return Fail(IsUtf8(item.key()) ? item.key() : std::string("?"), "is not known");
            }
        }
    }

    template <class I>
    void NotNegative(const char* key, I value) {
        if (value < 0) Fail(key, "must be 0 or more");
    }

    const json* Find(const char* key) const {
        if (Failed()) return nullptr;
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    template <class I>
    void Integer(const char* key, I& out) {
        const json* value = Find(key);
        if (!value) return;
        const bool fits = value->is_number_unsigned()
                              ? value->get<unsigned long long>() <=
                                    static_cast<unsigned long long>(std::numeric_limits<I>::max())
                              : value->is_number_integer() &&
                                    value->get<long long>() >= std::numeric_limits<I>::min() &&
                                    value->get<long long>() <= std::numeric_limits<I>::max();
        if (!fits) return Fail(key, "must be a whole number in range");
        out = static_cast<I>(value->is_number_unsigned()
                                 ? static_cast<long long>(value->get<unsigned long long>())
                                 : value->get<long long>());
    }

    void Float(const char* key, float& out) {
        const json* value = Find(key);
        if (!value) return;
        if (!value->is_number() || std::abs(value->get<double>()) > FLT_MAX) {
            return Fail(key, "must be a number in float range");
        }
        out = static_cast<float>(value->get<double>());
    }

    void Bool(const char* key, bool& out) {
        const json* value = Find(key);
        if (!value) return;
        if (!value->is_boolean()) return Fail(key, "must be true or false");
        out = value->get<bool>();
    }

    void String(const char* key, std::string& out) {
        const json* value = Find(key);
        if (!value) return;
        if (!value->is_string()) return Fail(key, "must be a string");
        out = value->get<std::string>();
    }

    void Strings(const char* key, std::vector<std::string>& out) {
        const json* value = Find(key);
        if (!value) return;
        const bool ok = value->is_array() && !value->empty() &&
                        std::all_of(value->begin(), value->end(),
                                    [](const json& item) { return item.is_string(); });
        if (!ok) return Fail(key, "must be a non-empty array of strings");
        out = value->get<std::vector<std::string>>();
    }

    template <class E, std::size_t N>
    void Enum(const char* key, const std::array<std::pair<E, const char*>, N>& names, E& out) {
        const json* value = Find(key);
        if (!value) return;
        if (!value->is_string()) return Fail(key, "must be a string");
        std::string lower = value->get<std::string>();
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& [e, name] : names) {
            if (lower == name) {
                out = e;
                return;
            }
        }
        Fail(key, "has unknown value '" + value->get<std::string>() + "'");
    }

  private:
    const json& object_;
    std::string prefix_;
    std::string error_;
};

// Via the shortest text, so 0.8f reports as 0.8 rather than 0.800000011920929.
double Decimal(float value) {
    return ParseDouble(ToText(value)).value_or(value);
}

bool Report(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool ReadQuality(const json& object, Device::QualitySettings& q, std::string* error) {
    Fields f(object, "quality.");
    f.OnlyKnown(std::array{"levelNames", "level", "shadowDistance", "globalTextureMipmapLimit",
                           "anisotropicFiltering", "antiAliasing", "vSyncCount",
                           "pixelLightCount"});
    f.Strings("levelNames", q.levelNames);
    const bool levelGiven = f.Find("level") != nullptr;
    f.Integer("level", q.level);
    f.Float("shadowDistance", q.shadowDistance);
    f.Integer("globalTextureMipmapLimit", q.globalTextureMipmapLimit);
    f.Integer("anisotropicFiltering", q.anisotropicFiltering);
    f.Integer("antiAliasing", q.antiAliasing);
    f.Integer("vSyncCount", q.vSyncCount);
    f.Integer("pixelLightCount", q.pixelLightCount);
    if (f.Failed()) return Report(error, f.Error());

    const int count = static_cast<int>(q.levelNames.size());
    if (q.level < 0 || q.level >= count) {
        // A level the profile states must fit its names; the default just follows them.
        if (levelGiven) {
            f.Fail("level", "must be between 0 and " + std::to_string(count - 1));
            return Report(error, f.Error());
        }
        q.level = std::clamp(q.level, 0, count - 1);
    }
    return true;
}

}  // namespace

std::optional<Device> Device::FromJson(std::string_view text, std::string* error) {
    std::string problem;
    std::optional<json> parsed = ParseJson(text, &problem);
    if (!parsed) {
        Report(error, "not valid JSON: " + problem);
        return std::nullopt;
    }
    const json& root = *parsed;
    if (!root.is_object()) {
        Report(error, "a device profile must be a JSON object");
        return std::nullopt;
    }

    Device d;
    Fields f(root, "");
    f.OnlyKnown(std::array{"model",
                           "operatingSystem",
                           "systemMemoryMB",
                           "availableMemoryMB",
                           "thresholdMemoryMB",
                           "lowMemoryFlag",
                           "managedHeapBytes",
                           "batteryLevel",
                           "batteryStatus",
                           "batteryCapacityPercent",
                           "screenWidth",
                           "screenHeight",
                           "orientation",
                           "processorCount",
                           "graphicsDevice",
                           "resolutionWidth",
                           "resolutionHeight",
                           "targetFrameRate",
                           "sleepTimeout",
                           "renderFrameRate",
                           "quality"});
    f.String("model", d.model);
    f.String("operatingSystem", d.operatingSystem);
    f.Integer("systemMemoryMB", d.systemMemoryMB);
    f.Integer("availableMemoryMB", d.availableMemoryMB);
    f.Integer("thresholdMemoryMB", d.thresholdMemoryMB);
    f.Bool("lowMemoryFlag", d.lowMemoryFlag);
    f.Integer("managedHeapBytes", d.managedHeapBytes);
    f.Float("batteryLevel", d.batteryLevel);
    f.Enum("batteryStatus", kBatteryNames, d.batteryStatus);
    f.Integer("batteryCapacityPercent", d.batteryCapacityPercent);
    f.Integer("screenWidth", d.screenWidth);
    f.Integer("screenHeight", d.screenHeight);
    f.Enum("orientation", kOrientationNames, d.orientation);
    f.Integer("processorCount", d.processorCount);
    f.String("graphicsDevice", d.graphicsDevice);
    f.Integer("resolutionWidth", d.resolutionWidth);
    f.Integer("resolutionHeight", d.resolutionHeight);
    f.Integer("targetFrameRate", d.targetFrameRate);
    f.Integer("sleepTimeout", d.sleepTimeout);
    f.Integer("renderFrameRate", d.renderFrameRate);
    f.NotNegative("systemMemoryMB", d.systemMemoryMB);
    f.NotNegative("availableMemoryMB", d.availableMemoryMB);
    f.NotNegative("thresholdMemoryMB", d.thresholdMemoryMB);
    f.NotNegative("managedHeapBytes", d.managedHeapBytes);
    f.NotNegative("processorCount", d.processorCount);
    f.NotNegative("screenWidth", d.screenWidth);
    f.NotNegative("screenHeight", d.screenHeight);
    f.NotNegative("resolutionWidth", d.resolutionWidth);
    f.NotNegative("resolutionHeight", d.resolutionHeight);
    f.NotNegative("renderFrameRate", d.renderFrameRate);
    if (const json* quality = f.Find("quality"); quality && !quality->is_object()) {
        f.Fail("quality", "must be an object");
    }
    if (f.Failed()) {
        Report(error, f.Error());
        return std::nullopt;
    }
    if (const json* quality = f.Find("quality");
        quality && !ReadQuality(*quality, d.quality, error)) {
        return std::nullopt;
    }
    return d;
}

std::optional<Device> Device::Load(const std::string& path, std::string* error) {
    std::string problem;
    const std::optional<std::string> text = ReadInputFile(path, &problem, kMaxProfileBytes);
    if (!text) {
        Report(error, "device profile '" + path + "' " + problem);
        return std::nullopt;
    }
    std::optional<Device> device = FromJson(*text, &problem);
    if (!device) Report(error, "device profile '" + path + "': " + problem);
    return device;
}

void Device::SetQualityLevel(int level) {
    const int last = static_cast<int>(quality.levelNames.size()) - 1;
    quality.level = last < 0 ? 0 : std::clamp(level, 0, last);
}

json Device::ToJson() const {
    return {
        {"model", model},
        {"operatingSystem", operatingSystem},
        {"systemMemoryMB", systemMemoryMB},
        {"availableMemoryMB", availableMemoryMB},
        {"thresholdMemoryMB", thresholdMemoryMB},
        {"lowMemoryFlag", lowMemoryFlag},
        {"managedHeapBytes", managedHeapBytes},
        {"batteryLevel", Decimal(batteryLevel)},
        {"batteryStatus", NameOf(kBatteryNames, batteryStatus)},
        {"batteryCapacityPercent", batteryCapacityPercent},
        {"screenWidth", screenWidth},
        {"screenHeight", screenHeight},
        {"orientation", NameOf(kOrientationNames, orientation)},
        {"processorCount", processorCount},
        {"graphicsDevice", graphicsDevice},
        {"quality",
         {
             {"level", quality.level},
             {"levelNames", quality.levelNames},
             {"shadowDistance", Decimal(quality.shadowDistance)},
             {"globalTextureMipmapLimit", quality.globalTextureMipmapLimit},
             {"anisotropicFiltering", quality.anisotropicFiltering},
             {"antiAliasing", quality.antiAliasing},
             {"vSyncCount", quality.vSyncCount},
             {"pixelLightCount", quality.pixelLightCount},
         }},
        {"resolutionWidth", resolutionWidth},
        {"resolutionHeight", resolutionHeight},
        {"targetFrameRate", targetFrameRate},
        {"sleepTimeout", sleepTimeout},
        {"renderFrameRate", renderFrameRate},
    };
}

}  // namespace engine
