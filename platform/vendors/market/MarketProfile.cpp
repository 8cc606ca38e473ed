/*
 * Turns a JSON profile into a table of ad market figures, one FormatProfile for each pair of
 * network and format. Load checks the path, reads the file and hands its text to Parse. Parse
 * limits size and nesting, parses the JSON, and then writes the settings over a MarketProfile
 * filled with built-in figures, using Reader to check the values. The first problem ends the work:
 * the caller gets no profile, and the reason goes to error when that pointer is set.
 */
#include "platform/vendors/market/MarketProfile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace vendors::market {
namespace {

// Both name tables are indexed by the enum's number, so their order has to follow Network and
// Format in the header. A new format needs its name here at the same position and a higher
// kFormatCount.
constexpr const char* kNetworkNames[] = {"admob", "max"};
constexpr const char* kFormatNames[] = {
    "banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial", "appopen", "native"};

// A profile is two levels of objects and a list of names; anything deeper is
// not a profile, and refusing it before parsing keeps a hostile file from
// recursing the parser into the ground.
constexpr int kMaxDepth = 8;
// This is 1,048,576 bytes. Both checks use "greater than", so a text of exactly that size is still
// accepted.
constexpr std::size_t kMaxBytes = 1 << 20;
// One day, the upper bound for the time settings except expirySeconds, which may reach seven of
// these (604800).
constexpr double kMaxSeconds = 86400;

// Walks the text once without recursion and counts open brackets, so its own cost does not grow
// with the nesting. Eight levels pass; the ninth open bracket returns true. It does not check that
// brackets match, which is left to the JSON parser.
bool TooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside a quoted text are not nesting, so nothing is counted until the closing
        // quote. An escaped quote does not close the text, and after a double backslash the next
        // quote does.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// Checks and stores the settings of one format object. The caller sets where before Apply, and
// reads problem once Apply has returned false.
struct Reader {
    std::string where;  // "admob.interstitial"
    std::string problem;

    // Keeps only the first problem and returns false, so a check can fail and leave in one
    // statement. With where at "max.banner", a bad fillRate gives "max.banner.fillRate: must be
    // from 0 to 1".
    bool Fail(const std::string& key, const std::string& why) {
        if (problem.empty()) problem = where + "." + key + ": " + why;
        return false;
    }

    // Both bounds are allowed values, and out is written only on success.
    bool Number(const nlohmann::json& v, const std::string& key, double lo, double hi,
                double& out) {
        if (!v.is_number()) return Fail(key, "must be a number");
        double d = v.get<double>();
        // The finite check has to stand on its own, because NaN compares false with both bounds
        // and would pass them.
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream s;
            s << "must be from " << lo << " to " << hi;
            return Fail(key, s.str());
        }
        out = d;
        return true;
    }

    // Accepts [2, 5] as min 2 and max 5, and a plain 3 as min 3 and max 3. [5, 2] is refused,
    // while equal bounds are fine.
    bool RangeOf(const nlohmann::json& v, const std::string& key, double hi, Range& out) {
        if (v.is_array()) {
            if (v.size() != 2) return Fail(key, "a range is [min, max]");
            // Read into a local first, so a bad second bound cannot leave out with only its min
            // changed.
            Range r;
            if (!Number(v[0], key, 0, hi, r.min) || !Number(v[1], key, 0, hi, r.max)) return false;
            if (r.min > r.max) return Fail(key, "the range's min is above its max");
            out = r;
            return true;
        }
        double d = 0;
        if (!Number(v, key, 0, hi, d)) return false;
        out = {d, d};
        return true;
    }

    // Writes straight into f, key by key, so settings handled before a bad one stay changed on
    // failure. That is harmless only because Parse gives up the whole profile when this returns
    // false.
    bool Apply(const nlohmann::json& obj, FormatProfile& f) {
        if (!obj.is_object()) {
            if (problem.empty()) problem = where + ": must be an object";
            return false;
        }
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& key = it.key();
            const nlohmann::json& v = it.value();
            bool ok = true;
            if (key == "comment") {
                continue;
            } else if (key == "fillRate") {
                ok = Number(v, key, 0, 1, f.fillRate);
            } else if (key == "loadSeconds") {
                ok = RangeOf(v, key, kMaxSeconds, f.loadSeconds);
            } else if (key == "displayFailureRate") {
                ok = Number(v, key, 0, 1, f.displayFailureRate);
            } else if (key == "onScreenSeconds") {
                ok = RangeOf(v, key, kMaxSeconds, f.onScreenSeconds);
            } else if (key == "watchRate") {
                ok = Number(v, key, 0, 1, f.watchRate);
            } else if (key == "skipAfterSeconds") {
                ok = RangeOf(v, key, kMaxSeconds, f.skipAfterSeconds);
            } else if (key == "clickRate") {
                ok = Number(v, key, 0, 1, f.clickRate);
            } else if (key == "revenue") {
                // A single impression worth more than a hundred dollars is a
                // typo in a profile, not a market.
                ok = RangeOf(v, key, 100, f.revenue);
            } else if (key == "precision") {
                if (!v.is_string()) return Fail(key, "must be a text");
                const std::string p = v.get<std::string>();
                if (p == "exact") {
                    f.precision = RevenuePrecision::Exact;
                } else if (p == "estimated") {
                    f.precision = RevenuePrecision::Estimated;
                } else if (p == "publisher_defined") {
                    f.precision = RevenuePrecision::PublisherDefined;
                } else if (p == "undefined") {
                    f.precision = RevenuePrecision::Undefined;
                } else {
                    return Fail(key, "must be exact, estimated, publisher_defined or undefined");
                }
            } else if (key == "expirySeconds") {
                ok = Number(v, key, 0, 7 * kMaxSeconds, f.expirySeconds);
            } else if (key == "refreshSeconds") {
                ok = Number(v, key, 0, kMaxSeconds, f.refreshSeconds);
                // A refresh faster than a second would flood the run.
                if (ok && f.refreshSeconds > 0 && f.refreshSeconds < 1)
                    return Fail(key, "must be 0 (no refresh) or at least 1");
            } else if (key == "sources") {
                if (!v.is_array() || v.empty() || v.size() > 64)
                    return Fail(key, "must be a list of 1 to 64 network names");
                std::vector<std::string> names;
                for (const auto& n : v) {
                    if (!n.is_string() || n.get<std::string>().empty() ||
                        n.get<std::string>().size() > 100)
                        return Fail(key, "must hold network names");
                    names.push_back(n.get<std::string>());
                }
                // The list replaces the one f had and does not add to it, so a profile that wants
                // to keep a built-in source has to name it again.
                f.sources = std::move(names);
            } else {
                // Refusing unknown keys makes a misspelling such as "fillrate" show up, where
                // ignoring it would quietly leave the old figure in force.
                return Fail(key, "is not a setting of an ad format");
            }
            if (!ok) return false;
        }
        return true;
    }
};

}  // namespace

// There is no range check here or in the overload below, so the value must be one of the enum's
// own.
const char* ToString(Network network) {
    return kNetworkNames[static_cast<std::size_t>(network)];
}

const char* ToString(Format format) {
    return kFormatNames[static_cast<std::size_t>(format)];
}

// The match is exact and case-sensitive: "max" is found, "MAX" gives nullopt.
std::optional<Network> ParseNetwork(std::string_view text) {
    for (std::size_t i = 0; i < kNetworkCount; ++i)
        if (text == kNetworkNames[i]) return static_cast<Network>(i);
    return std::nullopt;
}

std::optional<Format> ParseFormat(std::string_view text) {
    for (std::size_t i = 0; i < kFormatCount; ++i)
        if (text == kFormatNames[i]) return static_cast<Format>(i);
    return std::nullopt;
}

bool IsFullScreen(Format format) {
    return format == Format::Interstitial || format == Format::Rewarded ||
           format == Format::RewardedInterstitial || format == Format::AppOpen;
}

bool IsRewarded(Format format) {
    return format == Format::Rewarded || format == Format::RewardedInterstitial;
}

// Starts from the defaults in FormatProfile and changes only what differs by network or format.
MarketProfile::MarketProfile() {
    for (std::size_t n = 0; n < kNetworkCount; ++n) {
        for (std::size_t f = 0; f < kFormatCount; ++f) {
            // The same index formula as Get: Max is 1 and AppOpen is 5, so that pair sits at 1 * 7
            // + 5 = 12.
            FormatProfile& p = formats[n * kFormatCount + f];
            if (static_cast<Network>(n) == Network::Max) p.sources = {"AppLovin"};
            // App-open ads are held longer than the other formats, as the
            // networks do.
            if (static_cast<Format>(f) == Format::AppOpen) p.expirySeconds = 4 * 3600;
        }
    }
}

// Settings the text does not mention keep their built-in figures, so an empty object is a valid
// profile equal to the built-in one.
std::optional<MarketProfile> MarketProfile::Parse(std::string_view text, const std::string& source,
                                                  std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<MarketProfile> {
        if (error) *error = source + ": " + why;
        return std::nullopt;
    };
    if (text.size() > kMaxBytes) return refuse("larger than a profile can be (1 MB)");
    // Has to come before the parse, which is the step the depth limit protects.
    if (TooDeep(text)) return refuse("nested deeper than a profile is");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return refuse(std::string("not valid JSON (") + e.what() + ")");
    }
    if (!doc.is_object()) return refuse("must be an object of networks (\"admob\", \"max\")");

    MarketProfile profile;
    // The values are read through the JSON library, which reports a wrong type by throwing; the
    // catch turns that into an ordinary refusal.
    try {
        for (auto net = doc.begin(); net != doc.end(); ++net) {
            if (net.key() == "comment") continue;
            auto network = ParseNetwork(net.key());
            if (!network) return refuse("\"" + net.key() + "\" is not a network (admob, max)");
            if (!net.value().is_object()) return refuse(net.key() + ": must be an object");
            Reader reader;
            // "all" first, whatever its place in the file, so a format's own
            // entries win.
            if (auto all = net.value().find("all"); all != net.value().end()) {
                reader.where = net.key() + ".all";
                // With fillRate 0.5 under "all" and 0.9 under "banner", the seven formats first
                // get 0.5 and the loop below then raises banner to 0.9.
                for (std::size_t f = 0; f < kFormatCount; ++f) {
                    if (!reader.Apply(*all, profile.Get(*network, static_cast<Format>(f))))
                        return refuse(reader.problem);
                }
            }
            for (auto fmt = net.value().begin(); fmt != net.value().end(); ++fmt) {
                if (fmt.key() == "all" || fmt.key() == "comment") continue;
                auto format = ParseFormat(fmt.key());
                if (!format)
                    return refuse(net.key() + ".\"" + fmt.key() +
                                  "\" is not an ad format (all, banner, mrec, interstitial, "
                                  "rewarded, rewardedinterstitial, appopen, native)");
                reader.where = net.key() + "." + fmt.key();
                if (!reader.Apply(fmt.value(), profile.Get(*network, *format)))
                    return refuse(reader.problem);
            }
        }
    } catch (const nlohmann::json::exception& e) {
        return refuse(std::string("unusable value (") + e.what() + ")");
    }
    return profile;
}

// A missing path passes both checks below and is refused when the stream fails to open. The path
// also serves as the source name, so the reasons Parse gives begin with it.
std::optional<MarketProfile> MarketProfile::Load(const std::string& path, std::string* error) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        if (error) *error = path + ": is not a file";
        return std::nullopt;
    }
    // Refused before it is read, so a wrong path to a huge file costs nothing.
    if (!ec && std::filesystem::exists(status) &&
        std::filesystem::file_size(path, ec) > kMaxBytes) {
        if (error) *error = path + ": larger than a profile can be (1 MB)";
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are on disk, so the size checked here and the size Parse
    // checks agree.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

}  // namespace vendors::market
