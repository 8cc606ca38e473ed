/*
 * Renders extras and errors as text for records and logs. A comma goes before each pair but the
 * first: a=1 and b=2 give "a=1,b=2".
 */
#include "platform/vendors/admob/AdRequest.h"

#include <nlohmann/json.hpp>

namespace vendors::admob {

std::string AdRequest::ExtrasText() const {
    std::string out;
    for (const auto& [key, value] : Extras) {
        if (!out.empty()) out += ",";
        out += key + "=" + value;
    }
    return out;
}

std::string AdError::ToString() const {
    nlohmann::ordered_json j;
    j["Code"] = code_;
    j["Message"] = message_;
    j["Domain"] = domain_;
    return j.dump();
}

}  // namespace vendors::admob
