#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace media {
struct TimelineAsset;
}

namespace content {

// The missions file's schema: each part as the builders take it, every field
// holding the value the game uses when the file leaves it out. A part a kind
// of mission does not use keeps its default and is not looked at.

// A stunt ramp: a trigger that pays its reward to what goes over it.
struct MissionRamp {
    glm::vec3 center{0.f};
    glm::vec3 size{4.f, 3.f, 8.f};
    int reward = 20;
};

struct Mission {
    // checkpoints, bikestunt, cartheft, shipment or policeescape; any other
    // builds a bare mission and is logged.
    std::string kind;
    int index = 0;  // its place in the sequence
    // Its object is "Mission_?" and its level name empty without one.
    std::optional<std::string> name;
    std::string objective;
    // Given when the objective is accepted; none, no instruction.
    std::optional<std::string> instruction;
    // Played as the objective is accepted (checkpoints) or the car is taken
    // (cartheft); left out, none. A name no cutscene has, the empty one
    // included, refuses the file.
    std::string cutscene;
    int reward = 0;
    // The clock, in seconds: by kind, 120 checkpoints, 150 shipment, 60
    // policeescape.
    int time = 0;

    std::vector<glm::vec3> points;  // the checkpoints (checkpoints, bikestunt)
    std::vector<glm::vec3> cash;    // pickups of 20 along the checkpoints

    glm::vec3 bike{0.f};  // bikestunt
    float bikeHeading = 0.f;
    MissionRamp ramp;
    float finishDelay = 1.5f;  // seconds from the last checkpoint to the pay-out

    glm::vec3 start{0.f};  // cartheft: the yard, the car, the garage, the guards
    glm::vec3 car{0.f};
    float carHeading = 0.f;
    glm::vec3 end{0.f};
    std::vector<glm::vec3> guards;

    std::vector<glm::vec3> path;  // shipment: the van's way and health
    float vanHealth = 300.f;

    std::vector<glm::vec3> police;  // policeescape: the chasers, the stars, the goal
    int stars = 3;
    glm::vec3 safehouse{0.f};
};

struct PhoneNote {
    std::string code;  // the cheat code it shows
    std::string title;
};

struct MissionPhone {
    int tutorialPages = 2;
    glm::vec3 spawn{0.f};  // where the cheat vehicles appear
    std::vector<PhoneNote> notes;
    std::vector<std::string> weather;  // the weather particles' names
};

struct MissionPickup {
    std::string kind;  // cash, health or gun; any other is skipped and logged
    glm::vec3 position{0.f};
    int value = 20;                 // cash
    bool withAd = false;            // cash, gun
    std::string weapon = "Pistol";  // gun: one of the game's weapons
};

// The missions file, read once, before anything is built from it: valid
// JSON, an object, each part of the type it must be, each count and index in
// its range, each cutscene a mission plays and each camera a cutscene cuts to
// one that exists. A file that fails is refused as a whole with the field
// named ("missions[2].index (7) must be between 0 and 4"), instead of
// building a city that silently offers nothing.
class MissionsFile {
  public:
    static constexpr int kMaxTutorialPages = 16;
    static constexpr int kMaxReward = 1000000;
    static constexpr int kMaxSeconds = 24 * 3600;
    static constexpr int kMaxListLength = 1024;

    glm::vec3 spawn{0.f};  // where the task manager puts the player back
    std::vector<std::shared_ptr<const media::TimelineAsset>> cutscenes;
    std::vector<Mission> missions;
    MissionPhone phone;
    std::vector<MissionPickup> pickups;
    std::vector<MissionRamp> ramps;  // about the city, apart from the missions

    // The file read, or none with why in `error` (the field, without the
    // file's path).
    static std::optional<MissionsFile> Parse(std::string_view text, std::string* error);
    // The same from a parsed document.
    static std::optional<MissionsFile> Read(const nlohmann::json& doc, std::string* error);
    // Whether the document reads.
    static bool Check(const nlohmann::json& doc, std::string* error);
};

}  // namespace content
