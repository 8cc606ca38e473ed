/*
 * Turns the ads configuration text into a Root by walking tables that pair JSON names with member
 * pointers. FromJson parses the text and goes through the sections table, ReadSection through the
 * formats table and ReadFormat through the members table, and each writes straight into the record
 * its caller owns. The tables' order matters, since a position also serves as the index of a
 * carried flag. The first bad value stops the walk with a message naming its path, and the
 * half-filled Root is then dropped rather than handed out.
 */
#include "sdk/config/Root.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonDocument.h"

namespace {

using json = nlohmann::json;

struct Member {
    const char* name;
    // The alternative held here also decides which JSON type is accepted: a bool member takes only
    // true or false, an int32 member only a whole number.
    std::variant<bool AdType::*, std::int32_t AdType::*> field;
};

// All thirty-five members of a format, in declaration order.
const std::array<Member, 35>& Members() {
    // The size and the list must change together: with fewer than 35 entries this still compiles,
    // and the tail entries get a null name that ReadFormat would then look up.
    static const std::array<Member, 35> members{{
        {"Enabled", &AdType::Enabled},
        {"Network", &AdType::Network},
        {"DoubleAds", &AdType::DoubleAds},
        {"Adaptive", &AdType::Adaptive},
        {"ExpandableBanner", &AdType::ExpandableBanner},
        {"StartFromSession", &AdType::StartFromSession},
        {"ShowOnLaunch", &AdType::ShowOnLaunch},
        {"ShowOnResume", &AdType::ShowOnResume},
        {"PreLoadOpenAd", &AdType::PreLoadOpenAd},
        {"LaunchOpenAdSessionNumber", &AdType::LaunchOpenAdSessionNumber},
        {"ResumeOpenAdSessionNumber", &AdType::ResumeOpenAdSessionNumber},
        {"SDKEnableLogs", &AdType::SDKEnableLogs},
        {"SDKDoubleBannerAds", &AdType::SDKDoubleBannerAds},
        {"SDKEnableQualityControl", &AdType::SDKEnableQualityControl},
        {"SDK_adTimerInter", &AdType::SDK_adTimerInter},
        {"SDKEnableFirebaseLogs", &AdType::SDKEnableFirebaseLogs},
        {"SDKmaxWaitToShowOpenAd", &AdType::SDKmaxWaitToShowOpenAd},
        {"UserReviewLevelNo", &AdType::UserReviewLevelNo},
        {"SDKTestMode", &AdType::SDKTestMode},
        {"SDKEnableNoInternetCheck", &AdType::SDKEnableNoInternetCheck},
        {"SDKEnableInAppReview", &AdType::SDKEnableInAppReview},
        {"ReviewDialogType", &AdType::ReviewDialogType},
        {"EnableNativeAds", &AdType::EnableNativeAds},
        {"DisableSDKOnLowMemory", &AdType::DisableSDKOnLowMemory},
        {"SendRevDataToBB", &AdType::SendRevDataToBB},
        {"EnableQualityAdjuster", &AdType::EnableQualityAdjuster},
        {"LogAdRequests", &AdType::LogAdRequests},
        {"LogBannerAdData", &AdType::LogBannerAdData},
        {"SDKEnableAdBreak", &AdType::SDKEnableAdBreak},
        {"SDKAdBreakTimer", &AdType::SDKAdBreakTimer},
        {"byPassCutomRateUsDialog", &AdType::byPassCutomRateUsDialog},
        {"ScreenNeverSleep", &AdType::ScreenNeverSleep},
        {"SDKEnableForceUpdate", &AdType::SDKEnableForceUpdate},
        {"SDKAdsCounterForTracking", &AdType::SDKAdsCounterForTracking},
        {"LogAFExtraEvents", &AdType::LogAFExtraEvents},
    }};
    return members;
}

struct Format {
    const char* name;
    // Names one AdType inside any Placeholder, so a single table serves every section.
    AdType Placeholder::*member;
};

// An entry's position is also the index ReadSection uses for Placeholder::carried, so reordering
// the entries moves the flags.
const std::array<Format, 7>& Formats() {
    static const std::array<Format, 7> formats{{
        {"Inter", &Placeholder::Inter},
        {"RV", &Placeholder::RV},
        {"SimpleBanner", &Placeholder::SimpleBanner},
        {"MedRect", &Placeholder::MedRect},
        {"OpenAd", &Placeholder::OpenAd},
        {"RVInter", &Placeholder::RVInter},
        {"Config", &Placeholder::Config},
    }};
    return formats;
}

// Fills out from j and leaves a member untouched when its key is absent. Members read before a bad
// one have already been written when this returns false, so out is usable only after true.
bool ReadFormat(const json& j, const std::string& path, AdType& out, std::string& error) {
    if (!j.is_object()) {
        error = path + " is not an object";
        return false;
    }
    for (const Member& m : Members()) {
        auto it = j.find(m.name);
        // Only an absent key is skipped. A null value goes on to the type checks and fails them,
        // unlike a null format or section, which counts as absent.
        if (it == j.end()) continue;
        // With the path "Menu.Inter" and the member "Enabled", an error starts with
        // "Menu.Inter.Enabled".
        const std::string where = path + "." + m.name;
        // get_if gives a pointer to the stored member pointer, hence the double dereference when
        // the value is written.
        if (auto* flag = std::get_if<bool AdType::*>(&m.field)) {
            if (!it->is_boolean()) {
                error = where + " is not true or false";
                return false;
            }
            out.*(*flag) = it->get<bool>();
            continue;
        }
        auto number = std::get<std::int32_t AdType::*>(m.field);
        // Whole numbers only, and only those a 32-bit field can hold: a
        // wrapped or truncated value would silently change a gate.
        if (it->is_number_unsigned()) {
            // The unsigned test has to come first, because is_number_integer is true for unsigned
            // values too. The comparison is made in 64 bits, before the cast: 2147483647 is
            // accepted and 2147483648 refused.
            auto v = it->get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                error = where + " is out of range";
                return false;
            }
            out.*number = static_cast<std::int32_t>(v);
        } else if (it->is_number_integer()) {
            // Signed values are checked at both ends: -2147483648 fits, -2147483649 does not.
            auto v = it->get<std::int64_t>();
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                error = where + " is out of range";
                return false;
            }
            out.*number = static_cast<std::int32_t>(v);
        } else {
            // A floating-point value ends here even when its fraction is zero, so 3.0 is refused,
            // as are strings, booleans and null.
            error = where + " is not a whole number";
            return false;
        }
    }
    return true;
}

bool ReadSection(const json& j, const std::string& path, Placeholder& out, std::string& error) {
    if (!j.is_object()) {
        error = path + " is not an object";
        return false;
    }
    if (auto it = j.find("Name"); it != j.end()) {
        // A Name that is present must be a string; null is refused here, although a null format
        // below is let through.
        if (!it->is_string()) {
            error = path + ".Name is not a text";
            return false;
        }
        out.Name = it->get<std::string>();
    }
    for (std::size_t i = 0; i < Formats().size(); ++i) {
        const Format& f = Formats()[i];
        auto it = j.find(f.name);
        if (it == j.end() || it->is_null()) {
            // Flags are only cleared here, never set, and the format's AdType is left as it was.
            out.carried[i] = false;
            continue;
        }
        if (!ReadFormat(*it, path + "." + f.name, out.*(f.member), error)) return false;
    }
    return true;
}

// An empty text counts as blank, since the loop finds nothing to object to. The four characters
// are the ones JSON itself treats as whitespace.
bool Blank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

}  // namespace

// Positions 0 to 12 are the placement sections, and 13 to 16 must match kBannerAds, kOpenAds,
// kRVInters and kConfigs. They also index Root::carried, so a new section means changing the
// entry, the counts and the constants together.
const std::array<Root::Section, Root::SectionCount>& Root::Sections() {
    static const std::array<Section, SectionCount> sections{{
        {"Default", &Root::Default},
        {"Menu", &Root::Menu},
        {"Selection", &Root::Selection},
        {"Selection1", &Root::Selection1},
        {"LevelComplete", &Root::LevelComplete},
        {"LevelFailed", &Root::LevelFailed},
        {"GamePlay", &Root::GamePlay},
        {"GamePlay1", &Root::GamePlay1},
        {"AdBreak", &Root::AdBreak},
        {"Revive", &Root::Revive},
        {"Reward", &Root::Reward},
        {"SkipLevel", &Root::SkipLevel},
        {"Shop", &Root::Shop},
        {"BannerAds", &Root::BannerAds},
        {"OpenAds", &Root::OpenAds},
        {"RVInters", &Root::RVInters},
        {"Configs", &Root::Configs},
    }};
    return sections;
}

RootReadResult Root::FromJson(std::string_view text) {
    RootReadResult result;
    // Tested before parsing, because an empty text is a syntax error to a JSON parser and would be
    // reported as Malformed instead of NoDocument.
    if (Blank(text)) {
        result.status = RootReadStatus::NoDocument;
        result.error = "the text is empty";
        return result;
    }
    // The parser reports where the text went wrong; that is what the log
    // line should carry.
    std::optional<json> parsed = engine::ParseJson(text, &result.error);
    if (!parsed) {
        result.status = RootReadStatus::Malformed;
        return result;
    }
    json document = std::move(*parsed);
    if (document.is_null()) {
        result.status = RootReadStatus::NoDocument;
        result.error = "the document is null";
        return result;
    }
    if (!document.is_object()) {
        result.status = RootReadStatus::Malformed;
        result.error = "the document is not an object";
        return result;
    }
    // An exception thrown while the records are filled, such as a failed allocation, becomes a
    // Malformed result.
    try {
        // A fresh Root has each section marked as carried, so the loop only clears flags. It is
        // built apart from result and moved in after the last section has been read.
        Root root;
        for (std::size_t i = 0; i < Sections().size(); ++i) {
            const Section& s = Sections()[i];
            auto it = document.find(s.name);
            if (it == document.end() || it->is_null()) {
                // Kept as absent: each reader answers for a missing section
                // in its own way.
                root.carried[i] = false;
                continue;
            }
            if (!ReadSection(*it, s.name, root.*(s.member), result.error)) {
                result.status = RootReadStatus::Malformed;
                return result;
            }
        }
        result.status = RootReadStatus::Whole;
        result.root = std::move(root);
        result.error.clear();
    } catch (const std::exception& e) {
        result.status = RootReadStatus::Malformed;
        result.root.reset();
        result.error = e.what();
    }
    return result;
}
