/*
 * Reads a JSON document into the structs the mission builders use, or refuses it whole. Parse
 * turns text into JSON and passes it to Read, and Check runs the same Read for its verdict alone.
 * Read hands one problem string to the root JsonField; the helpers note what is wrong there and
 * carry on with defaults, and at the end Read looks whether the string is still empty. Cutscenes
 * are read before missions, because a mission may name only a cutscene already collected.
 */
#include "content/MissionsFile.h"

#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/SceneValues.h"
#include "platform/engine/JsonDocument.h"
#include "platform/media/TimelineAsset.h"

namespace content {
namespace {

using engine::JsonField;
using nlohmann::json;

// The members of one object of the file. A member left out keeps the value
// `into` holds, the schema's default; a member of the wrong kind or out of
// its range is the file's problem, kept on the document, and leaves `into`
// as it was.
class Fields {
  public:
    // IsObject is called for what it records: a value that is no object becomes the file's problem
    // here, and the constructor itself carries on.
    explicit Fields(const JsonField& object) : object_(object) { object_.IsObject(); }

    std::optional<JsonField> Find(const char* key) const { return object_.Find(key); }

    void Read(const char* key, std::string& into) const { object_.Read(key, into); }
    // Stays empty when the key is absent or is not text, so a builder can tell a name left out
    // from an empty one.
    void Read(const char* key, std::optional<std::string>& into) const {
        if (const auto v = Find(key)) {
            if (std::optional<std::string> text = v->String()) into = std::move(*text);
        }
    }
    void Read(const char* key, bool& into) const { object_.Read(key, into); }
    void Read(const char* key, float& into) const { object_.Read(key, into); }
    void Read(const char* key, int& into, long long lo, long long hi) const {
        object_.Read(key, into, lo, hi);
    }
    void Read(const char* key, glm::vec3& into) const { object_.Read(key, into); }
    // A list (of at most kMaxListLength); none when the key is absent.
    std::optional<JsonField> List(const char* key) const {
        std::optional<JsonField> v = Find(key);
        // A value that is no list or is longer than 1024 comes back as none too, so callers skip
        // it just like an absent key.
        if (!v || !v->IsList(static_cast<std::size_t>(MissionsFile::kMaxListLength))) {
            return std::nullopt;
        }
        return v;
    }
    void Read(const char* key, std::vector<glm::vec3>& into) const {
        if (const auto list = List(key)) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                if (const std::optional<glm::vec3> point = (*list)[i].Point()) {
                    into.push_back(*point);
                }
            }
        }
    }

  private:
    JsonField object_;
};

// The clock a mission of this kind runs against when the file gives none.
int DefaultSeconds(const std::string& kind) {
    // These are the kinds with a default clock of their own; bikestunt, cartheft and unknown kinds
    // get 0.
    if (kind == "checkpoints") return 120;
    if (kind == "shipment") return 150;
    if (kind == "policeescape") return 60;
    return 0;
}

// Starts from MissionRamp's defaults, so a ramp giving only its center is 4 by 3 by 8 and pays 20.
MissionRamp ReadRamp(const JsonField& r) {
    const Fields f(r);
    MissionRamp ramp;
    f.Read("center", ramp.center);
    f.Read("size", ramp.size);
    f.Read("reward", ramp.reward, 0, MissionsFile::kMaxReward);
    return ramp;
}

// The builder gives each cutscene two cameras; a clip cutting to any other
// would show nothing.
void CheckCameras(const Fields& cutscene) {
    const auto tracks = cutscene.List("tracks");
    if (!tracks) return;
    for (std::size_t t = 0; t < tracks->size(); ++t) {
        const JsonField track = (*tracks)[t];
        // Plain type tests pass over odd entries without noting a problem; ReadCutscene calls this
        // only after the timeline reader took the document.
        if (!track.json().is_object()) continue;
        const std::optional<JsonField> clips = track.Find("clips");
        if (!clips || !clips->json().is_array()) continue;
        for (std::size_t k = 0; k < clips->size(); ++k) {
            const JsonField clip = (*clips)[k];
            if (!clip.json().is_object()) continue;
            const std::optional<JsonField> camera = clip.Find("camera");
            // A clip without a camera passes; one naming "Cameras/Top" is refused, with its own
            // camera field reported.
            if (!camera) continue;
            const std::optional<std::string> name = camera->String();
            if (name && *name != "Cameras/Wide" && *name != "Cameras/Close") {
                camera->Fail("\"" + engine::Printable(*name) +
                             "\" is not a camera of the cutscene (Cameras/Wide, Cameras/Close)");
            }
        }
    }
}

std::shared_ptr<const media::TimelineAsset> ReadCutscene(const JsonField& c) {
    const Fields f(c);
    if (!c.ok()) return nullptr;
    std::string problem;
    std::shared_ptr<const media::TimelineAsset> asset =
        media::TimelineAsset::FromJson(c.json(), &problem);
    // The null goes into the cutscene list as it is, which Read allows for when it gathers the
    // names.
    if (!asset) {
        c.Fail("is not a timeline: " + problem);
        return nullptr;
    }
    CheckCameras(f);
    return asset;
}

Mission ReadMission(const JsonField& m, std::size_t count, const std::set<std::string>& cutscenes) {
    const Fields f(m);
    Mission mission;
    f.Read("name", mission.name);
    f.Read("objective", mission.objective);
    f.Read("instruction", mission.instruction);
    f.Read("kind", mission.kind);
    f.Read("cutscene", mission.cutscene);
    // `count` is the length of the missions list, so with five missions an index runs from 0 to 4.
    f.Read("index", mission.index, 0, static_cast<long long>(count) - 1);
    f.Read("reward", mission.reward, 0, MissionsFile::kMaxReward);
    // Must come after `kind` is read and before `time`: a shipment without a time gets 150, one
    // with a time of 90 gets 90, and an explicit 0 stays 0.
    mission.time = DefaultSeconds(mission.kind);
    f.Read("time", mission.time, 0, MissionsFile::kMaxSeconds);
    f.Read("stars", mission.stars, 0, 5);
    f.Read("finishDelay", mission.finishDelay);
    f.Read("vanHealth", mission.vanHealth);
    f.Read("bikeHeading", mission.bikeHeading);
    f.Read("carHeading", mission.carHeading);
    f.Read("bike", mission.bike);
    f.Read("start", mission.start);
    f.Read("end", mission.end);
    f.Read("car", mission.car);
    f.Read("safehouse", mission.safehouse);
    f.Read("points", mission.points);
    f.Read("cash", mission.cash);
    f.Read("path", mission.path);
    f.Read("guards", mission.guards);
    f.Read("police", mission.police);
    if (const auto ramp = f.Find("ramp")) mission.ramp = ReadRamp(*ramp);
    // A cutscene of the wrong kind is the file's problem already; this tells
    // of a name no cutscene has.
    if (const auto name = f.Find("cutscene"); name && !cutscenes.count(mission.cutscene)) {
        // Reached only when the key is present, so a mission without a cutscene passes with its
        // empty name.
        name->Fail("\"" + engine::Printable(mission.cutscene) + "\" is not one of the cutscenes");
    }
    return mission;
}

MissionPhone ReadPhone(const JsonField& p) {
    const Fields f(p);
    MissionPhone phone;
    f.Read("tutorialPages", phone.tutorialPages, 0, MissionsFile::kMaxTutorialPages);
    f.Read("spawn", phone.spawn);
    if (const auto notes = f.List("notes")) {
        for (std::size_t i = 0; i < notes->size(); ++i) {
            const Fields n((*notes)[i]);
            PhoneNote note;
            n.Read("code", note.code);
            n.Read("title", note.title);
            phone.notes.push_back(std::move(note));
        }
    }
    if (const auto weather = f.List("weather")) {
        for (std::size_t i = 0; i < weather->size(); ++i) {
            if (std::optional<std::string> name = (*weather)[i].String()) {
                phone.weather.push_back(std::move(*name));
            }
        }
    }
    return phone;
}

// A pickup's weapon must be one the player can be handed.
void CheckWeapon(const Fields& f, const std::string& name) {
    const std::optional<JsonField> weapon = f.Find("weapon");
    // Nothing to check when the key is absent, as the default stands, or when its value was
    // already refused.
    if (!weapon || !weapon->ok()) return;
    std::string known;
    for (std::string_view w : values::kWeapons) {
        if (w == name) return;
        known += (known.empty() ? "" : ", ") + std::string(w);
    }
    weapon->Fail("\"" + name + "\" is not one of the game's weapons (" + known + ")");
}

MissionPickup ReadPickup(const JsonField& p) {
    const Fields f(p);
    MissionPickup pickup;
    f.Read("kind", pickup.kind);
    f.Read("position", pickup.position);
    f.Read("value", pickup.value, 0, MissionsFile::kMaxReward);
    f.Read("withAd", pickup.withAd);
    f.Read("weapon", pickup.weapon);
    // Runs whatever the pickup's kind, so a cash pickup with an unknown weapon refuses the file as
    // well.
    CheckWeapon(f, pickup.weapon);
    return pickup;
}

// Each element of the list at `key`, read by `read`, in the file's order.
template <class T, class Reader>
void ReadEach(const Fields& f, const char* key, std::vector<T>& into, Reader read) {
    if (const auto list = f.List(key)) {
        for (std::size_t i = 0; i < list->size(); ++i) into.push_back(read((*list)[i]));
    }
}

}  // namespace

std::optional<MissionsFile> MissionsFile::Read(const json& doc, std::string* error) {
    std::string problem;
    const JsonField root(doc, problem);
    const Fields top(root);
    MissionsFile file;
    top.Read("spawn", file.spawn);
    ReadEach(top, "cutscenes", file.cutscenes, ReadCutscene);
    std::set<std::string> names;
    for (const auto& cutscene : file.cutscenes) {
        // A cutscene that failed to read is null here and adds no name.
        if (cutscene) names.insert(cutscene->name);
    }
    if (const auto list = top.List("missions")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            file.missions.push_back(ReadMission((*list)[i], list->size(), names));
        }
    }
    if (const auto phone = top.Find("phone")) file.phone = ReadPhone(*phone);
    ReadEach(top, "pickups", file.pickups, ReadPickup);
    ReadEach(top, "ramps", file.ramps, ReadRamp);
    // The verdict falls here: with a problem noted, the partly filled `file` is dropped and the
    // caller gets none. `error` may be null and is left alone on success.
    if (problem.empty()) return file;
    if (error) *error = problem;
    return std::nullopt;
}

bool MissionsFile::Check(const json& doc, std::string* error) {
    return Read(doc, error).has_value();
}

std::optional<MissionsFile> MissionsFile::Parse(std::string_view text, std::string* error) {
    std::string why;
    std::optional<json> doc = engine::ParseJson(text, &why);
    if (!doc) {
        // The prefix marks text that does not parse; a problem found by Read is passed on without
        // it.
        if (error) *error = "not valid JSON: " + why;
        return std::nullopt;
    }
    return Read(*doc, error);
}

}  // namespace content
