/*
 * Turns the thresholds text into a RootObject in one pass: it parses the text, finds the "ltvjson"
 * object and fills its floats from a table of names and members. Values go into a local object
 * that is returned only at the end, so a bad member never yields a half-filled document.
 */
#include "sdk/analytics/RootObject.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonDocument.h"

std::optional<RootObject> RootObject::FromJson(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RootObject> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::optional<nlohmann::json> parsed = engine::ParseJson(text);
    if (!parsed) return fail("not valid JSON");
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) return fail("not a JSON object");

    RootObject out;
    auto ltv = doc.find("ltvjson");
    // An absent or null "ltvjson" still counts as a document, with every threshold 0, whereas a
    // null threshold inside it fails the number test below.
    if (ltv == doc.end() || ltv->is_null()) return out;
    if (!ltv->is_object()) return fail("\"ltvjson\" is not an object");

    struct Field {
        const char* name;
        float LTVData::*member;
    };
    static const Field fields[] = {
        {"AdLTV_OneDay_Top10Percent", &LTVData::AdLTV_OneDay_Top10Percent},
        {"AdLTV_OneDay_Top20Percent", &LTVData::AdLTV_OneDay_Top20Percent},
        {"AdLTV_OneDay_Top30Percent", &LTVData::AdLTV_OneDay_Top30Percent},
        {"AdLTV_OneDay_Top40Percent", &LTVData::AdLTV_OneDay_Top40Percent},
        {"AdLTV_OneDay_Top50Percent", &LTVData::AdLTV_OneDay_Top50Percent},
    };
    for (const Field& f : fields) {
        auto it = ltv->find(f.name);
        if (it == ltv->end()) continue;
        if (!it->is_number()) return fail(std::string("\"") + f.name + "\" is not a number");
        // Finiteness is tested after narrowing, because a number such as 1e39 fits a double but
        // not a float.
        const float value = static_cast<float>(it->get<double>());
        if (!std::isfinite(value)) return fail(std::string("\"") + f.name + "\" is out of range");
        out.ltvjson.*f.member = value;
    }
    return out;
}
