/*
 * Checks how a Device is read from a JSON profile, written back as a report and adjusted
 * afterwards. FromJson starts from the defaults, replaces what the profile states, and on a bad
 * value returns nothing and puts a message naming the field in the error string, if one was given.
 * Load does the same for a file and adds its path to the message. ToJson closes the loop, since
 * its report must read back to an equal device. A quality level in a profile is refused when out
 * of range, while SetQualityLevel clamps it.
 */
#include "platform/engine/Device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

TEST(DeviceTest, EmptyProfileGivesTheDefaults) {
    std::string error;
    const std::optional<Device> device = Device::FromJson("{}", &error);
    ASSERT_TRUE(device) << error;
    // The two devices are compared through their reports, so a field that differs shows up in the
    // failure by name.
    EXPECT_EQ(device->ToJson(), Device().ToJson());

    const Device d;
    EXPECT_EQ(d.operatingSystem, "Android OS 13 / API-33");
    // The defaults must agree with each other: total memory above what is available, and that
    // above the threshold, so a default device does not begin below its own threshold.
    EXPECT_GT(d.systemMemoryMB, d.availableMemoryMB);
    EXPECT_GT(d.availableMemoryMB, d.thresholdMemoryMB);
    EXPECT_GE(d.batteryLevel, 0.f);
    EXPECT_LE(d.batteryLevel, 1.f);
    EXPECT_EQ(d.quality.levelNames, (std::vector<std::string>{"Low", "Medium", "High"}));
    // The level is an index into the three names above, so 0 to 2 are its only valid values.
    EXPECT_GE(d.quality.level, 0);
    EXPECT_LT(d.quality.level, 3);
    EXPECT_EQ(d.targetFrameRate, -1);
}

TEST(DeviceTest, FullProfileSetsEveryField) {
    // The JSON library makes an object of a brace list whose elements are all pairs starting with
    // a string, and an array of other lists. So the two level names become an array, while quality
    // becomes an object. The heap size of 5,000,000,000 does not fit in 32 bits, so it also proves
    // that the field is wider than an int.
    const json profile = {
        {"model", "Pixel Test"},
        {"operatingSystem", "Android OS 14 / API-34"},
        {"systemMemoryMB", 3800},
        {"availableMemoryMB", 300},
        {"thresholdMemoryMB", 150},
        {"lowMemoryFlag", true},
        {"managedHeapBytes", 5000000000LL},
        {"batteryLevel", 0.15},
        {"batteryStatus", "NotCharging"},
        {"batteryCapacityPercent", 15},
        {"screenWidth", 720},
        {"screenHeight", 1600},
        {"orientation", "landscapeLeft"},
        {"processorCount", 4},
        {"graphicsDevice", "PowerVR Rogue GE8320"},
        {"quality",
         {{"level", 0},
          {"levelNames", {"Potato", "Fine"}},
          {"shadowDistance", 15},
          {"globalTextureMipmapLimit", 2},
          {"anisotropicFiltering", 0},
          {"antiAliasing", 4},
          {"vSyncCount", 1},
          {"pixelLightCount", 0}}},
        {"resolutionWidth", 540},
        {"resolutionHeight", 1200},
        {"targetFrameRate", 30},
        {"sleepTimeout", -1},
        {"renderFrameRate", 24},
    };
    std::string error;
    const std::optional<Device> device = Device::FromJson(profile.dump(), &error);
    ASSERT_TRUE(device) << error;
    const Device& d = *device;
    EXPECT_EQ(d.model, "Pixel Test");
    EXPECT_EQ(d.operatingSystem, "Android OS 14 / API-34");
    EXPECT_EQ(d.systemMemoryMB, 3800);
    EXPECT_EQ(d.availableMemoryMB, 300);
    EXPECT_EQ(d.thresholdMemoryMB, 150);
    EXPECT_TRUE(d.lowMemoryFlag);
    EXPECT_EQ(d.managedHeapBytes, 5000000000LL);
    // The profile's double is narrowed to a float, so it is compared with 0.15f; the double 0.15
    // would not be equal to it.
    EXPECT_EQ(d.batteryLevel, 0.15f);
    EXPECT_EQ(d.batteryStatus, Device::BatteryStatus::NotCharging);
    EXPECT_EQ(d.batteryCapacityPercent, 15);
    EXPECT_EQ(d.screenWidth, 720);
    EXPECT_EQ(d.screenHeight, 1600);
    EXPECT_EQ(d.orientation, Device::Orientation::LandscapeLeft);
    EXPECT_EQ(d.processorCount, 4);
    EXPECT_EQ(d.graphicsDevice, "PowerVR Rogue GE8320");
    EXPECT_EQ(d.quality.level, 0);
    EXPECT_EQ(d.quality.levelNames, (std::vector<std::string>{"Potato", "Fine"}));
    EXPECT_EQ(d.quality.shadowDistance, 15.f);
    EXPECT_EQ(d.quality.globalTextureMipmapLimit, 2);
    EXPECT_EQ(d.quality.anisotropicFiltering, 0);
    EXPECT_EQ(d.quality.antiAliasing, 4);
    EXPECT_EQ(d.quality.vSyncCount, 1);
    EXPECT_EQ(d.quality.pixelLightCount, 0);
    EXPECT_EQ(d.resolutionWidth, 540);
    EXPECT_EQ(d.resolutionHeight, 1200);
    EXPECT_EQ(d.targetFrameRate, 30);
    EXPECT_EQ(d.sleepTimeout, -1);
    EXPECT_EQ(d.renderFrameRate, 24);

    // The report reads back to the same device, with floats as written.
    json report = d.ToJson();
    // Widening 0.15f to a double would print as 0.15000000596046448. The report must give the
    // short form, or a profile would change its look each time it was read and written.
    EXPECT_EQ(report["batteryLevel"].dump(), "0.15");
    // Enum names are written in lower case whatever case they were read in: this one came in as
    // NotCharging.
    EXPECT_EQ(report["batteryStatus"], "notcharging");
    EXPECT_EQ(report["orientation"], "landscapeleft");
    const std::optional<Device> again = Device::FromJson(report.dump(), &error);
    ASSERT_TRUE(again) << error;
    // Comparing whole reports covers all reported fields at once, so a field that ToJson writes
    // but FromJson skips is caught here if its value differs from the default.
    EXPECT_EQ(again->ToJson(), report);
}

TEST(DeviceTest, EveryEnumNameIsRead) {
    // The last name in this table and in the next is written in a different case, because names
    // are matched without regard to case.
    const struct {
        const char* name;
        Device::BatteryStatus status;
    } batteries[] = {{"unknown", Device::BatteryStatus::Unknown},
                     {"charging", Device::BatteryStatus::Charging},
                     {"discharging", Device::BatteryStatus::Discharging},
                     {"notcharging", Device::BatteryStatus::NotCharging},
                     {"FULL", Device::BatteryStatus::Full}};
    for (const auto& b : batteries) {
        // The single pair in braces becomes an object such as {"batteryStatus": "FULL"}. The error
        // pointer may be null.
        const auto d = Device::FromJson(json{{"batteryStatus", b.name}}.dump(), nullptr);
        ASSERT_TRUE(d) << b.name;
        EXPECT_EQ(d->batteryStatus, b.status) << b.name;
    }
    const struct {
        const char* name;
        Device::Orientation orientation;
    } orientations[] = {{"portrait", Device::Orientation::Portrait},
                        {"landscapeleft", Device::Orientation::LandscapeLeft},
                        {"landscaperight", Device::Orientation::LandscapeRight},
                        {"portraitupsidedown", Device::Orientation::PortraitUpsideDown},
                        {"AutoRotation", Device::Orientation::AutoRotation}};
    for (const auto& o : orientations) {
        const auto d = Device::FromJson(json{{"orientation", o.name}}.dump(), nullptr);
        ASSERT_TRUE(d) << o.name;
        EXPECT_EQ(d->orientation, o.orientation) << o.name;
    }
}

TEST(DeviceTest, BadFieldsAreNamed) {
    // The space after each field name is part of the check. It keeps "quality.level " from
    // matching a message about quality.levelNames, and "quality " from matching one about a field
    // inside it. Values are not converted to fit: 1 is no boolean, null does not mean absent,
    // 1e300 is too big for a float, and 18446744073709551615 is past a signed 64-bit integer. A
    // level is judged by the names in the same profile, so 1 is refused when there is only one
    // name.
    const struct {
        const char* profile;
        const char* field;
    } cases[] = {
        {R"({"model": 5})", "model "},
        {R"({"systemMemoryMB": "4096"})", "systemMemoryMB "},
        {R"({"screenWidth": 1080.5})", "screenWidth "},
        {R"({"processorCount": 3000000000})", "processorCount "},
        {R"({"managedHeapBytes": 18446744073709551615})", "managedHeapBytes "},
        {R"({"lowMemoryFlag": 1})", "lowMemoryFlag "},
        {R"({"batteryLevel": "full"})", "batteryLevel "},
        {R"({"batteryLevel": 1e300})", "batteryLevel "},
        {R"({"batteryStatus": "exploding"})", "batteryStatus "},
        {R"({"batteryStatus": 2})", "batteryStatus "},
        {R"({"orientation": "sideways"})", "orientation "},
        {R"({"quality": []})", "quality "},
        {R"({"quality": {"shadowDistance": null}})", "quality.shadowDistance "},
        {R"({"quality": {"levelNames": []}})", "quality.levelNames "},
        {R"({"quality": {"levelNames": ["a", 2]}})", "quality.levelNames "},
        {R"({"quality": {"level": 3}})", "quality.level "},
        {R"({"quality": {"level": -1}})", "quality.level "},
        {R"({"quality": {"levelNames": ["only"], "level": 1}})", "quality.level "},
        {R"({"renderFrameRate": -30})", "renderFrameRate "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Device::FromJson(c.profile, &error)) << c.profile;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.profile << " -> " << error;
    }
}

// The counts a profile states, at their edges: 0 and the largest int are
// taken; a memory, screen or processor count below 0 is refused, as is a
// count past an int, each with the field named.
TEST(DeviceTest, EveryCountIsTakenAtItsEdgesAndRefusedOnePast) {
    const std::string intMax = std::to_string(std::numeric_limits<int>::max());
    // The LL makes the sum a long long, giving 2147483648; adding 1 to the largest int as an int
    // would overflow.
    const std::string pastInt = std::to_string(std::numeric_limits<int>::max() + 1LL);
    // targetFrameRate and sleepTimeout are not in this list because both take -1: it is the
    // default of the first, and the full profile above sets the second to it.
    for (const char* field :
         {"systemMemoryMB", "availableMemoryMB", "thresholdMemoryMB", "screenWidth", "screenHeight",
          "processorCount", "resolutionWidth", "resolutionHeight", "renderFrameRate"}) {
        SCOPED_TRACE(field);
        // The profile is joined as text, so the number reaches the parser exactly as written, for
        // example {"screenWidth": 2147483648}.
        const std::string key = std::string("{\"") + field + "\": ";
        std::string error;
        EXPECT_TRUE(Device::FromJson(key + "0}", &error)) << error;
        EXPECT_TRUE(Device::FromJson(key + intMax + "}", &error)) << error;
        EXPECT_FALSE(Device::FromJson(key + "-1}", &error));
        EXPECT_NE(error.find(std::string(field) + " must be 0 or more"), std::string::npos)
            << error;
        EXPECT_FALSE(Device::FromJson(key + pastInt + "}", &error));
        // A count too big for an int has its own message, which quotes the refused value; a
        // negative one is told the lower limit instead.
        EXPECT_NE(error.find(std::string(field) + " (" + pastInt + ") must be between"),
                  std::string::npos)
            << error;
    }
    // The heap size is tested apart from the others because it is wider than an int, so one past
    // the largest int is a valid value for it.
    std::string error;
    EXPECT_TRUE(Device::FromJson(R"({"managedHeapBytes": 0})", &error)) << error;
    EXPECT_FALSE(Device::FromJson(R"({"managedHeapBytes": -1})", &error));
    EXPECT_NE(error.find("managedHeapBytes must be 0 or more"), std::string::npos) << error;
    // The quality level indexes its names: the last one is taken, the next refused.
    EXPECT_TRUE(
        Device::FromJson(R"({"quality": {"levelNames": ["a", "b", "c"], "level": 2}})", &error))
        << error;
    EXPECT_FALSE(
        Device::FromJson(R"({"quality": {"levelNames": ["a", "b", "c"], "level": 3}})", &error));
    // The upper limit in the message comes from the profile's own names: three names give 0 to 2.
    EXPECT_NE(error.find("quality.level must be between 0 and 2"), std::string::npos) << error;
}

TEST(DeviceTest, GarbageIsRefused) {
    // The list mixes text that is not JSON, including a trailing comma and words after the closing
    // brace, with valid JSON whose top level is not an object. Both kinds must fail, as a profile
    // has to be an object.
    const char* cases[] = {"",       "not json", "{",    R"({"model": "x",})",
                           "[1, 2]", "42",       "null", R"({"model": "x"} trailing)"};
    for (const char* text : cases) {
        // The string is new for each text, so finding it filled proves that this very call wrote a
        // message.
        std::string error;
        EXPECT_FALSE(Device::FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // The same failure without an error string: the message is optional on this path too, so
        // it must not be written through a null pointer.
        EXPECT_FALSE(Device::FromJson(text, nullptr)) << text;
    }
}

TEST(DeviceTest, DefaultLevelFollowsShorterNames) {
    // Only the names are given here, so the default level has to be brought within them. That
    // differs from a level the profile states itself, which is refused when it is past the last
    // name.
    const auto d = Device::FromJson(R"({"quality": {"levelNames": ["only"]}})", nullptr);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->quality.level, 0);
}

TEST(DeviceTest, QualityLevelIsClamped) {
    // With the three default names the level is held to 0 to 2: -5 becomes 0, and both 3 and 1000
    // become 2.
    const struct {
        int requested, expected;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {1000, 2}};
    for (const auto& c : cases) {
        Device d;
        d.SetQualityLevel(c.requested);
        EXPECT_EQ(d.quality.level, c.expected) << c.requested;
    }
    Device none;
    // With no names the last index would be -1, so the lower limit of 0 must win over the upper
    // one.
    none.quality.levelNames.clear();
    none.SetQualityLevel(2);
    EXPECT_EQ(none.quality.level, 0);
}

TEST(DeviceTest, LoadsFromFileAndNamesThePathOnFailure) {
    // mkdtemp writes the new name over the six X's in place, so it needs a writable buffer, which
    // the string provides. Each run gets a directory of its own and cannot meet files left by
    // another.
    std::string pattern = (std::filesystem::temp_directory_path() / "deviceXXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    const std::string good = (dir / "good.json").string();
    const std::string bad = (dir / "bad.json").string();
    const std::string missing = (dir / "missing.json").string();
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before Load opens it.
    std::ofstream(good) << R"({"model": "From File", "quality": {"level": 2}})";
    std::ofstream(bad) << R"({"model": false})";

    std::string error;
    const auto loaded = Device::Load(good, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->model, "From File");
    EXPECT_EQ(loaded->quality.level, 2);

    EXPECT_FALSE(Device::Load(bad, &error));
    // The message must hold both the path and the field's own complaint, so that a reader knows
    // which file to open and what to change in it.
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_NE(error.find("model must be a string"), std::string::npos) << error;

    EXPECT_FALSE(Device::Load(missing, &error));
    // The same error string is used again, so finding this path in it shows that the earlier
    // message about the other file was replaced or added to.
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
