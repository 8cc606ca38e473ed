/*
 * Turns a JSON document of figures into a table with one FormatProfile for each pair of network
 * and format, and maps both enums to and from their words. Load reads the file and hands the text
 * to Parse, which starts from the constructor's built-in figures and lets Apply write the
 * document's entries over them. A helper that meets a bad value returns false once the reason is
 * in a string Parse shares with it, and Parse puts the source name in front. All of this works on
 * a local profile, so a half-applied one is dropped on a refusal.
 */
#include "platform/vendors/market/MarketProfile.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/InputFile.h"
#include "platform/engine/JsonDocument.h"

namespace vendors::market {
namespace {

// Indexed by the enum's value, and ParseNetwork casts the index back, so the order must be that of
// Network. A new network needs an entry here and a higher kNetworkCount.
constexpr const char* kNetworkNames[] = {"admob", "max"};
// Kept in the order of Format: MediumRectangle is 1 and gives "mrec". Two swapped words would
// still compile, but would file one format's figures under the other.
constexpr const char* kFormatNames[] = {
    "banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial", "appopen", "native"};

constexpr double kMaxSeconds = 86400;

using engine::JsonField;

// A number, or [min, max] for a range.
bool RangeOf(const JsonField& v, double hi, Range& out) {
    if (v.json().is_array()) {
        if (v.size() != 2) return v.Fail("must be a number or a range [min, max]");
        const std::optional<double> lo = v[0].Number(0, hi);
        const std::optional<double> up = v[1].Number(0, hi);
        if (!lo || !up) return false;
        // Equal bounds pass, so [2, 2] gives the same Range as the plain number 2, while [5, 2] is
        // refused.
        if (*lo > *up) return v.Fail("is a range whose min is above its max");
        out = {*lo, *up};
        return true;
    }
    const std::optional<double> d = v.Number(0, hi);
    if (!d) return false;
    out = {*d, *d};
    return true;
}

// Overwrites only the settings obj names, so a second call on the same profile builds on the
// first. If "all" gives fillRate 0.5 and clickRate 0.1 and "banner" gives fillRate 0.9, the banner
// ends with 0.9 and 0.1. On false, f may already hold the entries read before the bad one, so the
// caller has to discard it.
bool Apply(const JsonField& obj, FormatProfile& f) {
    if (!obj.IsObject()) return false;
    for (const auto& item : obj.json().items()) {
        const std::string& key = item.key();
        if (key == "comment") continue;
        // The key comes from walking obj itself, so Find has a field to return and can be
        // dereferenced.
        const JsonField v = *obj.Find(key);
        bool ok = true;
        if (key == "fillRate") {
            ok = obj.Read(key, f.fillRate, 0, 1);
        } else if (key == "loadSeconds") {
            ok = RangeOf(v, kMaxSeconds, f.loadSeconds);
        } else if (key == "displayFailureRate") {
            ok = obj.Read(key, f.displayFailureRate, 0, 1);
        } else if (key == "onScreenSeconds") {
            ok = RangeOf(v, kMaxSeconds, f.onScreenSeconds);
        } else if (key == "watchRate") {
            ok = obj.Read(key, f.watchRate, 0, 1);
        } else if (key == "skipAfterSeconds") {
            ok = RangeOf(v, kMaxSeconds, f.skipAfterSeconds);
        } else if (key == "clickRate") {
            ok = obj.Read(key, f.clickRate, 0, 1);
        } else if (key == "revenue") {
            // A single impression worth more than a hundred dollars is a
            // typo in a profile, not a market.
            ok = RangeOf(v, 100, f.revenue);
        } else if (key == "precision") {
            const std::optional<std::string> p = v.String();
            if (!p) return false;
            if (*p == "exact") {
                f.precision = RevenuePrecision::Exact;
            } else if (*p == "estimated") {
                f.precision = RevenuePrecision::Estimated;
            } else if (*p == "publisher_defined") {
                f.precision = RevenuePrecision::PublisherDefined;
            } else if (*p == "undefined") {
                f.precision = RevenuePrecision::Undefined;
            } else {
                return v.Fail("must be exact, estimated, publisher_defined or undefined");
            }
        } else if (key == "expirySeconds") {
            // The limit is 7 * 86400 = 604800 seconds, a week, where the other times stop at one
            // day.
            ok = obj.Read(key, f.expirySeconds, 0, 7 * kMaxSeconds);
        } else if (key == "refreshSeconds") {
            ok = obj.Read(key, f.refreshSeconds, 0, kMaxSeconds);
            // A refresh faster than a second would flood the run.
            if (ok && f.refreshSeconds > 0 && f.refreshSeconds < 1)
                return v.Fail("must be 0 (no refresh) or at least 1");
        } else if (key == "sources") {
            if (!v.json().is_array() || v.size() == 0 || v.size() > 64)
                return v.Fail("must be a list of 1 to 64 network names");
            // Collected aside and moved in once every name has passed, so the list replaces the
            // earlier sources instead of adding to them.
            std::vector<std::string> names;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::optional<std::string> name = v[i].String();
                if (!name) return false;
                if (name->empty() || name->size() > 100)
                    return v[i].Fail("must be a network name (1 to 100 characters)");
                names.push_back(*name);
            }
            f.sources = std::move(names);
        } else {
            // Refusing an unknown key brings a misspelt setting to light; skipping it would leave
            // the earlier figure quietly in force.
            return v.Fail("is not a setting of an ad format");
        }
        if (!ok) return false;
    }
    return true;
}

}  // namespace

const char* ToString(Network network) {
    return kNetworkNames[static_cast<std::size_t>(network)];
}

const char* ToString(Format format) {
    return kFormatNames[static_cast<std::size_t>(format)];
}

// Compares the whole word with its case: "max" gives Network::Max, "Max" gives nullopt.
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

MarketProfile::MarketProfile() {
    for (std::size_t n = 0; n < kNetworkCount; ++n) {
        for (std::size_t f = 0; f < kFormatCount; ++f) {
            // The same layout as Get, one block of formats per network: Max with AppOpen is 1 * 7
            // + 5 = 12, in slots 0 to 13.
            FormatProfile& p = formats[n * kFormatCount + f];
            if (static_cast<Network>(n) == Network::Max) p.sources = {"AppLovin"};
            // App-open ads are held longer than the other formats, as the
            // networks do.
            if (static_cast<Format>(f) == Format::AppOpen) p.expirySeconds = 4 * 3600;
        }
    }
}

std::optional<MarketProfile> MarketProfile::Parse(std::string_view text, const std::string& source,
                                                  std::string* error) {
    // The caller may pass a null error when it only needs to know that the document was refused.
    auto refuse = [&](const std::string& why) -> std::optional<MarketProfile> {
        if (error) *error = source + ": " + why;
        return std::nullopt;
    };
    // Tested before parsing, so oversized text costs no parse. Load has its own limit while
    // reading, but Parse can also be called directly with text.
    if (text.size() > kMaxProfileBytes) return refuse("larger than a profile can be (1 MB)");
    std::string problem;
    const std::optional<nlohmann::json> doc = engine::ParseJson(text, &problem);
    if (!doc) return refuse("not valid JSON (" + problem + ")");
    if (!doc->is_object()) return refuse("must be an object of networks (\"admob\", \"max\")");

    MarketProfile profile;
    // The fields found under root report into problem, which is why refuse(problem) can follow a
    // failed helper directly.
    const JsonField root(*doc, problem);
    for (const auto& net : doc->items()) {
        if (net.key() == "comment") continue;
        const JsonField networkField = *root.Find(net.key());
        const auto network = ParseNetwork(net.key());
        if (!network) {
            networkField.Fail("is not a network (admob, max)");
            return refuse(problem);
        }
        // Has to hold before the loop over the network's formats below; Apply makes the same test
        // for each format's object.
        if (!networkField.IsObject()) return refuse(problem);
        // "all" first, whatever its place in the file, so a format's own
        // entries win.
        if (const std::optional<JsonField> all = networkField.Find("all")) {
            // Writes the shared entries into all seven formats of this network; the other
            // network's figures stay as they are.
            for (std::size_t f = 0; f < kFormatCount; ++f) {
                if (!Apply(*all, profile.Get(*network, static_cast<Format>(f)))) {
                    return refuse(problem);
                }
            }
        }
        for (const auto& fmt : net.value().items()) {
            if (fmt.key() == "all" || fmt.key() == "comment") continue;
            const JsonField formatField = *networkField.Find(fmt.key());
            const auto format = ParseFormat(fmt.key());
            if (!format) {
                formatField.Fail(
                    "is not an ad format (all, banner, mrec, interstitial, rewarded, "
                    "rewardedinterstitial, appopen, native)");
                return refuse(problem);
            }
            if (!Apply(formatField, profile.Get(*network, *format))) return refuse(problem);
        }
    }
    return profile;
}

std::optional<MarketProfile> MarketProfile::Load(const std::string& path, std::string* error) {
    std::string problem;
    const std::optional<std::string> text = engine::ReadInputFile(path, &problem, kMaxProfileBytes);
    if (!text) {
        if (error) *error = path + ": " + problem;
        return std::nullopt;
    }
    return Parse(*text, path, error);
}

}  // namespace vendors::market
