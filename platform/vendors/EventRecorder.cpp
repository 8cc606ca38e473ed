/*
 * Stamps each analytics event with the engine's simulated time and frame, writes it as a line of
 * JSON if there is somewhere to write, and then keeps it in memory. Output goes to a file opened
 * here or to a stream lent by the caller. Open and Close both drop the lent stream, so WriteTo has
 * to come after them.
 */
#include "platform/vendors/EventRecorder.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace vendors {

bool EventRecorder::Open(const std::string& path, std::string* error) {
    // Done before the new path is tried, so after a failed open events are kept in memory only.
    Close();
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        if (error) *error = "cannot write events file " + path;
        return false;
    }
    return true;
}

void EventRecorder::Close() {
    if (out_.is_open()) out_.close();
    sink_ = nullptr;
}

void EventRecorder::Record(std::string_view service, std::string_view name,
                           std::vector<RecordedParam> params) {
    Entry e{engine_.Time().realTime(), engine_.Time().frameCount(), std::string(service),
            std::string(name), std::move(params)};
    // An open file wins over the lent stream; with neither, nothing is formatted.
    if (std::ostream* out = out_.is_open() ? &out_ : sink_) {
        *out << ToJsonLine(e) << '\n';
        out->flush();
    }
    entries_.push_back(std::move(e));
}

std::string EventRecorder::ToJsonLine(const Entry& entry) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (auto& p : entry.params) {
        nlohmann::ordered_json j;
        j["name"] = p.name;
        struct Visitor {
            nlohmann::ordered_json& j;
            void operator()(const std::string& s) const {
                j["type"] = "string";
                j["value"] = s;
            }
            void operator()(std::int64_t i) const {
                j["type"] = "int";
                j["value"] = i;
            }
            void operator()(double d) const {
                j["type"] = "double";
                // JSON has no NaN or infinity, so the library prints either as null while the type
                // still says double.
                j["value"] = d;
            }
            void operator()(bool b) const {
                j["type"] = "bool";
                j["value"] = b;
            }
        };
        std::visit(Visitor{j}, p.value);
        params.push_back(std::move(j));
    }
    // The ordered type keeps keys as inserted, so the assignments below fix their order in the
    // line.
    nlohmann::ordered_json line;
    // Frames are 1/60 s counted in nanoseconds; a microsecond is plenty and
    // keeps 0.9 from printing as 0.9000000180000001.
    line["time"] = std::round(entry.time * 1e6) / 1e6;
    line["frame"] = entry.frame;
    line["service"] = entry.service;
    line["name"] = entry.name;
    line["params"] = std::move(params);
    // Invalid UTF-8 from a vendor must not end the run.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vendors
