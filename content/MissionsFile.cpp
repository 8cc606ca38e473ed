#include "content/MissionsFile.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "content/SceneValues.h"
#include "platform/engine/JsonDocument.h"
#include "platform/media/TimelineAsset.h"

namespace content {
namespace {

using engine::JsonField;
using nlohmann::json;

// Each optional field the builders read, with the type they read it as. A
// field left out is the builder's; a field of the wrong kind is the file's
// problem, kept on the document.
class Checker {
  public:
    explicit Checker(const JsonField& object) : object_(object) { object_.IsObject(); }

    std::optional<JsonField> Find(const char* key) const { return object_.Find(key); }

    void String(const char* key) const {
        if (const auto v = Find(key)) v->String();
    }
    void Bool(const char* key) const {
        if (const auto v = Find(key)) v->Bool();
    }
    void Number(const char* key) const {
        if (const auto v = Find(key)) v->Float();
    }
    void Int(const char* key, long long lo, long long hi) const {
        if (const auto v = Find(key)) v->Int(lo, hi);
    }
    void Point(const char* key) const {
        if (const auto v = Find(key)) v->Point();
    }
    // A list (of at most kMaxListLength); none when the key is absent.
    std::optional<JsonField> List(const char* key) const {
        std::optional<JsonField> v = Find(key);
        if (!v || !v->IsList(static_cast<std::size_t>(MissionsFile::kMaxListLength))) {
            return std::nullopt;
        }
        return v;
    }
    void Points(const char* key) const {
        if (const auto list = List(key)) {
            for (std::size_t i = 0; i < list->size(); ++i) (*list)[i].Point();
        }
    }

  private:
    JsonField object_;
};

// A pickup's weapon must be one the player can be handed.
void CheckWeapon(const Checker& pickup) {
    const std::optional<JsonField> weapon = pickup.Find("weapon");
    if (!weapon) return;
    const std::optional<std::string> name = weapon->String();
    if (!name) return;
    std::string known;
    for (std::string_view w : values::kWeapons) {
        if (w == *name) return;
        known += (known.empty() ? "" : ", ") + std::string(w);
    }
    weapon->Fail("\"" + *name + "\" is not one of the game's weapons (" + known + ")");
}

void CheckCutscene(const JsonField& c, std::set<std::string>& names) {
    const Checker f(c);
    if (!c.ok()) return;
    std::string problem;
    const auto asset = media::TimelineAsset::FromJson(c.json(), &problem);
    if (!asset) {
        c.Fail("is not a timeline: " + problem);
        return;
    }
    names.insert(asset->name);
    // The builder gives each cutscene two cameras; a clip cutting to any
    // other would show nothing.
    if (const auto tracks = f.List("tracks")) {
        for (std::size_t t = 0; t < tracks->size(); ++t) {
            const JsonField track = (*tracks)[t];
            if (!track.json().is_object()) continue;
            const std::optional<JsonField> clips = track.Find("clips");
            if (!clips || !clips->json().is_array()) continue;
            for (std::size_t k = 0; k < clips->size(); ++k) {
                const JsonField clip = (*clips)[k];
                if (!clip.json().is_object()) continue;
                const std::optional<JsonField> camera = clip.Find("camera");
                if (!camera) continue;
                const std::optional<std::string> name = camera->String();
                if (name && *name != "Cameras/Wide" && *name != "Cameras/Close") {
                    camera->Fail(
                        "\"" + engine::Printable(*name) +
                        "\" is not a camera of the cutscene (Cameras/Wide, Cameras/Close)");
                }
            }
        }
    }
}

void CheckMission(const JsonField& m, std::size_t count, const std::set<std::string>& cutscenes) {
    const Checker f(m);
    for (const char* key : {"name", "objective", "instruction", "kind", "cutscene"}) {
        f.String(key);
    }
    f.Int("index", 0, static_cast<long long>(count) - 1);
    f.Int("reward", 0, MissionsFile::kMaxReward);
    f.Int("time", 0, MissionsFile::kMaxSeconds);
    f.Int("stars", 0, 5);
    for (const char* key : {"finishDelay", "vanHealth", "bikeHeading", "carHeading"}) {
        f.Number(key);
    }
    for (const char* key : {"bike", "start", "end", "car", "safehouse"}) f.Point(key);
    for (const char* key : {"points", "cash", "path"}) f.Points(key);
    for (const char* key : {"guards", "police"}) f.List(key);
    if (const auto ramp = f.Find("ramp")) {
        const Checker r(*ramp);
        r.Point("center");
        r.Point("size");
        r.Int("reward", 0, MissionsFile::kMaxReward);
    }
    if (const auto name = f.Find("cutscene")) {
        if (const auto text = name->String(); text && !cutscenes.count(*text)) {
            name->Fail("\"" + engine::Printable(*text) + "\" is not one of the cutscenes");
        }
    }
}

}  // namespace

bool MissionsFile::Check(const json& doc, std::string* error) {
    std::string problem;
    const Checker top{JsonField(doc, problem)};
    top.Point("spawn");
    std::set<std::string> cutscenes;
    if (const auto list = top.List("cutscenes")) {
        for (std::size_t i = 0; i < list->size(); ++i) CheckCutscene((*list)[i], cutscenes);
    }
    if (const auto list = top.List("missions")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            CheckMission((*list)[i], list->size(), cutscenes);
        }
    }
    if (const auto phone = top.Find("phone")) {
        const Checker p(*phone);
        p.Int("tutorialPages", 0, kMaxTutorialPages);
        p.Point("spawn");
        if (const auto notes = p.List("notes")) {
            for (std::size_t i = 0; i < notes->size(); ++i) {
                const Checker n((*notes)[i]);
                n.String("code");
                n.String("title");
            }
        }
        if (const auto weather = p.List("weather")) {
            for (std::size_t i = 0; i < weather->size(); ++i) (*weather)[i].String();
        }
    }
    if (const auto list = top.List("pickups")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Checker p((*list)[i]);
            p.String("kind");
            p.Point("position");
            p.Int("value", 0, kMaxReward);
            p.Bool("withAd");
            CheckWeapon(p);
        }
    }
    if (const auto list = top.List("ramps")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Checker r((*list)[i]);
            r.Point("center");
            r.Point("size");
            r.Int("reward", 0, kMaxReward);
        }
    }
    if (problem.empty()) return true;
    if (error) *error = problem;
    return false;
}

std::optional<json> MissionsFile::Parse(std::string_view text, std::string* error) {
    std::string why;
    std::optional<json> doc = engine::ParseJson(text, &why);
    if (!doc) {
        if (error) *error = "not valid JSON: " + why;
        return std::nullopt;
    }
    if (!Check(*doc, error)) return std::nullopt;
    return doc;
}

}  // namespace content
