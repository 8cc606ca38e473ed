#include "content/MissionsFile.h"

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

#include "content/SceneValues.h"
#include "platform/engine/JsonDocument.h"
#include "platform/media/TimelineAsset.h"

namespace content {
namespace {

using nlohmann::json;

struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Child(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

std::string Item(const std::string& where, std::size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

// Each optional field the builders read, with the type they read it as.
class Checker {
  public:
    Checker(const json& object, std::string where) : object_(object), where_(std::move(where)) {
        if (!object_.is_object()) throw Bad(Name() + " must be an object");
    }

    const json* Find(const char* key) const {
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string Path(const char* key) const { return Child(where_, key); }

    void String(const char* key) const {
        if (const json* v = Find(key); v && !v->is_string()) Fail(key, "must be a string");
    }
    void Bool(const char* key) const {
        if (const json* v = Find(key); v && !v->is_boolean()) Fail(key, "must be true or false");
    }
    void Number(const char* key) const {
        const json* v = Find(key);
        if (v && (!v->is_number() ||
                  !(std::abs(v->get<double>()) <= std::numeric_limits<float>::max()))) {
            Fail(key, "must be a number in float range");
        }
    }
    // Checked as a double before any conversion, so 1e20 is refused rather
    // than converted out of range.
    void Int(const char* key, long long lo, long long hi) const {
        const json* v = Find(key);
        if (!v) return;
        const bool whole =
            v->is_number_integer() ||
            (v->is_number_float() && std::trunc(v->get<double>()) == v->get<double>());
        if (!whole) Fail(key, "must be a whole number");
        const double value = v->is_number_unsigned()
                                 ? static_cast<double>(v->get<unsigned long long>())
                                 : v->get<double>();
        if (value < static_cast<double>(lo) || value > static_cast<double>(hi)) {
            Fail(key, "(" + v->dump() + ") must be between " + std::to_string(lo) + " and " +
                          std::to_string(hi));
        }
    }
    void Point(const char* key) const {
        if (const json* v = Find(key)) CheckPoint(*v, Path(key));
    }
    // A list (of at most kMaxListLength); none when the key is absent.
    const json* List(const char* key) const {
        const json* v = Find(key);
        if (!v) return nullptr;
        if (!v->is_array()) Fail(key, "must be a list");
        if (v->size() > static_cast<std::size_t>(MissionsFile::kMaxListLength)) {
            Fail(key, "has " + std::to_string(v->size()) + " entries, more than " +
                          std::to_string(MissionsFile::kMaxListLength));
        }
        return v;
    }
    void Points(const char* key) const {
        if (const json* list = List(key)) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                CheckPoint((*list)[i], Item(Path(key), i));
            }
        }
    }
    [[noreturn]] void Fail(const char* key, const std::string& why) const {
        throw Bad(Path(key) + " " + why);
    }

    static void CheckPoint(const json& v, const std::string& where) {
        bool ok = v.is_array() && v.size() == 3;
        for (std::size_t i = 0; ok && i < 3; ++i) {
            ok = v[i].is_number() &&
                 std::abs(v[i].get<double>()) <= std::numeric_limits<float>::max();
        }
        if (!ok) throw Bad(where + " must be a point of three numbers");
    }

  private:
    std::string Name() const { return where_.empty() ? "the document" : where_; }

    const json& object_;
    std::string where_;
};

void CheckWeapon(const Checker& pickup) {
    const json* weapon = pickup.Find("weapon");
    if (!weapon) return;
    const std::string name = weapon->get<std::string>();
    std::string known;
    for (std::string_view w : values::kWeapons) {
        if (w == name) return;
        known += (known.empty() ? "" : ", ") + std::string(w);
    }
    pickup.Fail("weapon", "\"" + name + "\" is not one of the game's weapons (" + known + ")");
}

void CheckCutscene(const json& c, const std::string& where, std::set<std::string>& names) {
    const Checker f(c, where);
    std::string problem;
    const auto asset = media::TimelineAsset::FromJson(c, problem);
    if (!asset) throw Bad(where + ": " + problem);
    names.insert(asset->name);
    // The builder gives each cutscene two cameras; a clip cutting to any
    // other would show nothing.
    if (const json* tracks = f.List("tracks")) {
        for (std::size_t t = 0; t < tracks->size(); ++t) {
            const json& track = (*tracks)[t];
            if (!track.is_object() || !track.contains("clips") || !track["clips"].is_array()) {
                continue;
            }
            const json& clips = track["clips"];
            for (std::size_t k = 0; k < clips.size(); ++k) {
                const json& clip = clips[k];
                if (!clip.is_object() || !clip.contains("camera")) continue;
                const std::string at = Item(Child(Item(f.Path("tracks"), t), "clips"), k);
                if (!clip["camera"].is_string()) throw Bad(at + ".camera must be a string");
                const std::string camera = clip["camera"].get<std::string>();
                if (camera != "Cameras/Wide" && camera != "Cameras/Close") {
                    throw Bad(at + ".camera \"" + camera +
                              "\" is not a camera of the cutscene (Cameras/Wide, Cameras/Close)");
                }
            }
        }
    }
}

void CheckMission(const json& m, const std::string& where, std::size_t count,
                  const std::set<std::string>& cutscenes) {
    const Checker f(m, where);
    for (const char* key : {"name", "objective", "instruction", "kind", "cutscene"}) {
        f.String(key);
    }
    f.Int("index", 0, static_cast<long long>(count) - 1);
    f.Int("reward", 0, MissionsFile::kMaxReward);
    f.Int("time", 0, MissionsFile::kMaxSeconds);
    f.Int("stars", 0, 5);
    f.Number("finishDelay");
    f.Number("vanHealth");
    f.Number("bikeHeading");
    f.Number("carHeading");
    for (const char* key : {"bike", "start", "end", "car", "safehouse"}) f.Point(key);
    for (const char* key : {"points", "cash", "path"}) f.Points(key);
    for (const char* key : {"guards", "police"}) f.List(key);
    if (const json* ramp = f.Find("ramp")) {
        const Checker r(*ramp, f.Path("ramp"));
        r.Point("center");
        r.Point("size");
        r.Int("reward", 0, MissionsFile::kMaxReward);
    }
    if (const json* name = f.Find("cutscene"); name && !cutscenes.count(name->get<std::string>())) {
        f.Fail("cutscene", "\"" + name->get<std::string>() + "\" is not one of the cutscenes");
    }
}

}  // namespace

bool MissionsFile::Check(const json& doc, std::string& problem) {
    try {
        const Checker top(doc, "");
        top.Point("spawn");
        std::set<std::string> cutscenes;
        if (const json* list = top.List("cutscenes")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                CheckCutscene((*list)[i], Item("cutscenes", i), cutscenes);
            }
        }
        if (const json* list = top.List("missions")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                CheckMission((*list)[i], Item("missions", i), list->size(), cutscenes);
            }
        }
        if (const json* phone = top.Find("phone")) {
            const Checker p(*phone, "phone");
            p.Int("tutorialPages", 0, kMaxTutorialPages);
            p.Point("spawn");
            if (const json* notes = p.List("notes")) {
                for (std::size_t i = 0; i < notes->size(); ++i) {
                    const Checker n((*notes)[i], Item("phone.notes", i));
                    n.String("code");
                    n.String("title");
                }
            }
            if (const json* weather = p.List("weather")) {
                for (std::size_t i = 0; i < weather->size(); ++i) {
                    if (!(*weather)[i].is_string()) {
                        throw Bad(Item("phone.weather", i) + " must be a string");
                    }
                }
            }
        }
        if (const json* list = top.List("pickups")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Checker p((*list)[i], Item("pickups", i));
                p.String("kind");
                p.Point("position");
                p.Int("value", 0, kMaxReward);
                p.Bool("withAd");
                p.String("weapon");
                CheckWeapon(p);
            }
        }
        if (const json* list = top.List("ramps")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Checker r((*list)[i], Item("ramps", i));
                r.Point("center");
                r.Point("size");
                r.Int("reward", 0, kMaxReward);
            }
        }
        return true;
    } catch (const Bad& e) {
        problem = e.what();
        return false;
    }
}

std::optional<json> MissionsFile::Parse(std::string_view text, std::string& problem) {
    std::string why;
    std::optional<json> doc = engine::ParseJson(text, &why);
    if (!doc) {
        problem = "not valid JSON: " + why;
        return std::nullopt;
    }
    if (!Check(*doc, problem)) return std::nullopt;
    return doc;
}

}  // namespace content
