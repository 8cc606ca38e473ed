#pragma once

#include <optional>
#include <string>
#include <string_view>

// The lifetime-revenue thresholds document: {"ltvjson": {five numbers}}.
// The numbers are single precision, as the document's readers always kept
// them, so a threshold is the document's number rounded to a float.
struct LTVData {
    float AdLTV_OneDay_Top10Percent = 0;
    float AdLTV_OneDay_Top20Percent = 0;
    float AdLTV_OneDay_Top30Percent = 0;
    float AdLTV_OneDay_Top40Percent = 0;
    float AdLTV_OneDay_Top50Percent = 0;
};

struct RootObject {
    LTVData ltvjson;

    // Members are matched by name; a missing member keeps 0 (a threshold that
    // is then never crossed) and unknown members are ignored. Text that is not
    // a JSON object, or a member of the wrong type, gives no document and a
    // reason.
    static std::optional<RootObject> FromJson(std::string_view text, std::string* error);
};
