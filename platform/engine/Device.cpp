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

#include <nlohmann/json.hpp>

#include "platform/engine/InputFile.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Text.h"

namespace engine {
namespace {

using nlohmann::json;

// Used in both directions, for reading and writing. Names must be lower case, since Fields::Enum
// lowers the input before comparing, and the first entry is also what NameOf falls back to.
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

// A key the profile does not know is a misspelling whose value would
// otherwise be dropped without a word.
template <std::size_t N>
void OnlyKnown(const JsonField& object, const std::array<const char*, N>& known) {
    if (!object.IsObject()) return;
    for (const auto& item : object.json().items()) {
        if (std::find_if(known.begin(), known.end(),
                         [&](const char* k) { return item.key() == k; }) == known.end()) {
            object.Find(item.key())->Fail("is not known");
            return;
        }
    }
}

template <class I>
void Integer(const JsonField& object, const char* key, I& out) {
    object.Read(key, out, std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
}

template <class I>
void NotNegative(const JsonField& object, const char* key, I value) {
    if (value >= 0) return;
    if (const std::optional<JsonField> field = object.Find(key)) field->Fail("must be 0 or more");
}

void Strings(const JsonField& object, const char* key, std::vector<std::string>& out) {
    const std::optional<JsonField> field = object.Find(key);
    if (!field) return;
    const json& value = field->json();
    const bool ok =
        value.is_array() && !value.empty() &&
        std::all_of(value.begin(), value.end(), [](const json& item) { return item.is_string(); });
    if (!ok) {
        field->Fail("must be a non-empty array of strings");
        return;
    }
    out = value.get<std::vector<std::string>>();
}

template <class E, std::size_t N>
void Enum(const JsonField& object, const char* key,
          const std::array<std::pair<E, const char*>, N>& names, E& out) {
    const std::optional<JsonField> field = object.Find(key);
    if (!field) return;
    const std::optional<std::string> text = field->String();
    if (!text) return;
    std::string lower = *text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [e, name] : names) {
        if (lower == name) {
            out = e;
            return;
        }
    }
    field->Fail("has unknown value '" + Printable(*text) + "'");
}

// Via the shortest text, so 0.8f reports as 0.8 rather than 0.800000011920929.
double Decimal(float value) {
    // Falls back to the plainly widened float if the text does not parse back.
    return ParseDouble(ToText(value)).value_or(value);
}

// Returns false so that a failing bool function can report and return in one statement. The error
// pointer may be null, and the message is then dropped.
bool Report(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

void ReadQuality(const JsonField& f, Device::QualitySettings& q) {
    OnlyKnown(f,
              std::array{"levelNames", "level", "shadowDistance", "globalTextureMipmapLimit",
                         "anisotropicFiltering", "antiAliasing", "vSyncCount", "pixelLightCount"});
    Strings(f, "levelNames", q.levelNames);
    const std::optional<JsonField> level = f.Find("level");
    Integer(f, "level", q.level);
    f.Read("shadowDistance", q.shadowDistance);
    Integer(f, "globalTextureMipmapLimit", q.globalTextureMipmapLimit);
    Integer(f, "anisotropicFiltering", q.anisotropicFiltering);
    Integer(f, "antiAliasing", q.antiAliasing);
    Integer(f, "vSyncCount", q.vSyncCount);
    Integer(f, "pixelLightCount", q.pixelLightCount);
    if (!f.ok()) return;

    const int count = static_cast<int>(q.levelNames.size());
    if (q.level < 0 || q.level >= count) {
        // A level the profile states must fit its names; the default just follows them.
        if (level) {
            level->Fail("must be between 0 and " + std::to_string(count - 1));
            return;
        }
        q.level = std::clamp(q.level, 0, count - 1);
    }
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
    const JsonField f(root, problem);
    OnlyKnown(f, std::array{"model",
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
    f.Read("model", d.model);
    f.Read("operatingSystem", d.operatingSystem);
    Integer(f, "systemMemoryMB", d.systemMemoryMB);
    Integer(f, "availableMemoryMB", d.availableMemoryMB);
    Integer(f, "thresholdMemoryMB", d.thresholdMemoryMB);
    f.Read("lowMemoryFlag", d.lowMemoryFlag);
    Integer(f, "managedHeapBytes", d.managedHeapBytes);
    f.Read("batteryLevel", d.batteryLevel);
    Enum(f, "batteryStatus", kBatteryNames, d.batteryStatus);
    Integer(f, "batteryCapacityPercent", d.batteryCapacityPercent);
    Integer(f, "screenWidth", d.screenWidth);
    Integer(f, "screenHeight", d.screenHeight);
    Enum(f, "orientation", kOrientationNames, d.orientation);
    Integer(f, "processorCount", d.processorCount);
    f.Read("graphicsDevice", d.graphicsDevice);
    Integer(f, "resolutionWidth", d.resolutionWidth);
    Integer(f, "resolutionHeight", d.resolutionHeight);
    Integer(f, "targetFrameRate", d.targetFrameRate);
    Integer(f, "sleepTimeout", d.sleepTimeout);
    Integer(f, "renderFrameRate", d.renderFrameRate);
    NotNegative(f, "systemMemoryMB", d.systemMemoryMB);
    NotNegative(f, "availableMemoryMB", d.availableMemoryMB);
    NotNegative(f, "thresholdMemoryMB", d.thresholdMemoryMB);
    NotNegative(f, "managedHeapBytes", d.managedHeapBytes);
    NotNegative(f, "processorCount", d.processorCount);
    NotNegative(f, "screenWidth", d.screenWidth);
    NotNegative(f, "screenHeight", d.screenHeight);
    NotNegative(f, "resolutionWidth", d.resolutionWidth);
    NotNegative(f, "resolutionHeight", d.resolutionHeight);
    NotNegative(f, "renderFrameRate", d.renderFrameRate);
    if (const std::optional<JsonField> quality = f.Find("quality");
        quality && quality->IsObject()) {
        ReadQuality(*quality, d.quality);
    }
    if (!problem.empty()) {
        Report(error, problem);
        return std::nullopt;
    }
    return d;
}

std::optional<Device> Device::Load(const std::string& path, std::string* error) {
    std::string problem;
    const std::optional<std::string> text = ReadInputFile(path, &problem, kMaxDeviceProfileBytes);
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
    // The names can be assigned directly and so may be empty, making last -1; std::clamp is
    // undefined when its low bound exceeds the high one, hence the separate case. With three
    // names, level 7 becomes 2 and -1 becomes 0.
    quality.level = last < 0 ? 0 : std::clamp(level, 0, last);
}

json Device::ToJson() const {
    // The JSON library makes an object of a braced list only if each element is a pair starting
    // with a string; one entry of another form would turn the whole list into an array. Keys must
    // match those read in FromJson and ReadQuality for a profile to survive the round trip.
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
