/*
 * Parses the thresholds document by hand into a RootObject, reading each float through a table
 * that pairs a member name with a pointer to the field it fills.
 */
#include "sdk/analytics/RootObject.h"

#include <nlohmann/json.hpp>

#include "platform/engine/JsonDocument.h"

std::optional<RootObject> RootObject::FromJson(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RootObject> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string why;
    std::optional<nlohmann::json> parsed = engine::ParseJson(text, &why);
    if (!parsed) return fail("not valid JSON: " + why);
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) return fail("not a JSON object");

    RootObject out;
    // An absent or null ltvjson is a success with every threshold at 0, not an error. Past this
    // check the member exists, which the dereferenced Find below relies on.
    auto ltv = doc.find("ltvjson");
    if (ltv == doc.end() || ltv->is_null()) return out;
    std::string problem;
    const engine::JsonField thresholds = *engine::JsonField(doc, problem).Find("ltvjson");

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
        // The first member that does not read ends the call with its reason, and the partly filled
        // result is dropped.
        if (!thresholds.Read(f.name, out.ltvjson.*f.member)) return fail(problem);
    }
    return out;
}
