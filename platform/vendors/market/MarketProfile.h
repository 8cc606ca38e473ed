#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendors::market {

enum class Network { AdMob, Max };
inline constexpr std::size_t kNetworkCount = 2;

enum class Format {
    Banner,
    MediumRectangle,
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
    Native
};
inline constexpr std::size_t kFormatCount = 7;

// The largest profile document read; a profile is a page of figures.
inline constexpr std::size_t kMaxProfileBytes = 1 << 20;

// "admob", "max"; the words profiles, scenario lines and the report use.
const char* ToString(Network network);
// "banner", "mrec", "interstitial", "rewarded", "rewardedinterstitial",
// "appopen", "native".
const char* ToString(Format format);
std::optional<Network> ParseNetwork(std::string_view text);
std::optional<Format> ParseFormat(std::string_view text);

bool IsFullScreen(Format format);
bool IsRewarded(Format format);

// How sure the network is of what an impression earned.
enum class RevenuePrecision { Exact, Estimated, PublisherDefined, Undefined };

// A figure drawn uniformly between two bounds (equal bounds: a fixed figure).
struct Range {
    double min = 0;
    double max = 0;
};

// How one network serves one ad format.
struct FormatProfile {
    double fillRate = 1;            // share of requests answered with an ad
    Range loadSeconds{1, 1};        // time to answer a request
    double displayFailureRate = 0;  // share of full-screen shows that fail
    Range onScreenSeconds{5, 5};    // a full-screen ad's time on screen; a clicked banner's page
    double watchRate = 1;           // share of rewarded viewers who watch to the end
    Range skipAfterSeconds{3, 3};   // when a viewer who does not watch closes the ad
    double clickRate = 0;           // share of impressions clicked
    Range revenue{0.01, 0.01};      // US dollars per impression
    RevenuePrecision precision = RevenuePrecision::Exact;
    double expirySeconds = 3600;  // a held ad's life; 0: never expires
    double refreshSeconds = 0;    // banners and native ads reload this often while shown; 0: never
    std::vector<std::string> sources{"Google AdMob"};  // who fills, picked per fill
};

// Every network and format. Built-in figures are plain and predictable (every
// request filled after 1 s, nothing fails, nobody clicks) so a test states
// only what it changes; the program's realistic figures come from
// assets/ad-market.json.
struct MarketProfile {
    MarketProfile();

    FormatProfile& Get(Network network, Format format) {
        return formats[static_cast<std::size_t>(network) * kFormatCount +
                       static_cast<std::size_t>(format)];
    }
    const FormatProfile& Get(Network network, Format format) const {
        return formats[static_cast<std::size_t>(network) * kFormatCount +
                       static_cast<std::size_t>(format)];
    }

    std::array<FormatProfile, kNetworkCount * kFormatCount> formats;

    // A profile document:
    //   {"admob": {"all": {...}, "interstitial": {"fillRate": 0.9, ...}, ...},
    //    "max": {...}}
    // "all" applies to every format of its network before the format's own
    // entries. Keys of a format: fillRate, loadSeconds, displayFailureRate,
    // onScreenSeconds, watchRate, skipAfterSeconds, clickRate, revenue,
    // precision, expirySeconds, refreshSeconds, sources; "comment" is allowed
    // at every level and ignored. A range is a number
    // or [min, max]. Unknown keys, rates outside 0..1, negative or huge times,
    // nesting deeper than a profile needs: refused with the reason, naming
    // `source`. Nothing is changed on a refusal.
    static std::optional<MarketProfile> Parse(std::string_view text, const std::string& source,
                                              std::string* error);
    // The same from a file, read by engine::ReadInputFile under
    // kMaxProfileBytes ("PATH: does not exist", "PATH: is empty", "PATH: is
    // larger than 1048576 bytes", ...). A pipe is read to its end, so a run
    // reads the profile once and keeps what it read.
    static std::optional<MarketProfile> Load(const std::string& path, std::string* error);
};

}  // namespace vendors::market
