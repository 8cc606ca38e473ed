/*
 * Turns configuration text into a Root by walking three static tables: the sections of the
 * document, the formats of a section and the members of a format. Each table pairs a JSON name
 * with a pointer to member, so one loop fills every record of its level. FromJson parses the text
 * and hands each section it finds to ReadSection, which hands each format to ReadFormat. A false
 * from either reader ends the walk and refuses the whole text, while an absent section or format
 * only clears its carried flag.
 */
#include "sdk/config/Root.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonDocument.h"

namespace {

using json = nlohmann::json;

// The alternative held in the variant picks the JSON type ReadFormat demands, so changing a
// field's type in AdType also changes which documents are accepted.
struct Member {
    const char* name;
    std::variant<bool AdType::*, std::int32_t AdType::*> field;
};

// All thirty-five members of a format, in declaration order.
const std::array<Member, 35>& Members() {
    // The count has to move with the list: one entry too many does not compile, but one too few
    // leaves a trailing Member with a null name and a null field pointer, which ReadFormat would
    // then use.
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

// One format of a section: the key it has in the document and the Placeholder field that receives
// it.
struct Format {
    const char* name;
    AdType Placeholder::*member;
};

// The position in this table is also the index into Placeholder::carried, so reordering the
// entries changes which format each flag speaks for.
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

using engine::JsonField;

// Fills one format and stops at the first member that does not fit. Members read before that stay
// written in `out`, which does no harm because FromJson then drops the whole Root.
bool ReadFormat(const JsonField& j, AdType& out) {
    if (!j.IsObject()) return false;
    for (const Member& m : Members()) {
        // get_if yields a pointer to the stored member pointer, hence the double step: *flag is
        // the member pointer, and out.*(*flag) is the bool itself.
        if (auto* flag = std::get_if<bool AdType::*>(&m.field)) {
            if (!j.Read(m.name, out.*(*flag))) return false;
            continue;
        }
        // Whole numbers only, and only those a 32-bit field can hold: a
        // wrapped or truncated value would silently change a gate.
        if (!j.Read(m.name, out.*std::get<std::int32_t AdType::*>(m.field),
                    std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max())) {
            return false;
        }
    }
    return true;
}

// Reads the section's name and its formats; false means the section is present but has the wrong
// shape, never that a format is missing.
bool ReadSection(const JsonField& j, Placeholder& out) {
    if (!j.Read("Name", out.Name)) return false;
    for (std::size_t i = 0; i < Formats().size(); ++i) {
        const Format& f = Formats()[i];
        const std::optional<JsonField> format = j.Find(f.name);
        // An explicit null counts as left out, so "Inter": null clears carried[0], whereas
        // "Inter": 5 reaches ReadFormat and refuses the document.
        if (!format || format->json().is_null()) {
            // Asked before the format is written off as absent, so that a failure already recorded
            // on the field is not mistaken for a missing key.
            if (!j.ok()) return false;
            out.carried[i] = false;
            continue;
        }
        if (!ReadFormat(*format, out.*(f.member))) return false;
    }
    return true;
}

// True for an empty text as well, since the loop then has nothing to reject. The four characters
// are the ones JSON itself treats as whitespace.
bool Blank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

}  // namespace

// Positions here are the indices used by Root::carried and by constants such as kBannerAds (13),
// so a new or moved section must keep those constants and SectionCount in step.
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

// Works on a local Root that is returned only after every section has been read, so a caller never
// sees a half-filled document. On success `error` is left untouched; the result or `status` tells
// the outcome.
std::optional<Root> Root::FromJson(std::string_view text, std::string* error,
                                   RootReadStatus* status) {
    auto refuse = [&](RootReadStatus why, std::string problem) -> std::optional<Root> {
        if (status) *status = why;
        if (error) *error = std::move(problem);
        return std::nullopt;
    };
    // Tested ahead of the parser, which would report an empty text as a syntax error and turn
    // NoDocument into Malformed.
    if (Blank(text)) return refuse(RootReadStatus::NoDocument, "the text is empty");
    // The parser reports where the text went wrong; that is what the log
    // line should carry.
    std::string problem;
    const std::optional<json> document = engine::ParseJson(text, &problem);
    if (!document) return refuse(RootReadStatus::Malformed, problem);
    // A JSON null parses without error but is not an object, so it has to be caught before the
    // next test calls it Malformed.
    if (document->is_null()) return refuse(RootReadStatus::NoDocument, "the document is null");
    if (!document->is_object()) {
        return refuse(RootReadStatus::Malformed, "the document is not an object");
    }
    // `problem` now serves as the place where field errors are collected; the refusal inside the
    // loop passes it on.
    const JsonField doc(*document, problem);
    Root root;
    for (std::size_t i = 0; i < Sections().size(); ++i) {
        const Section& s = Sections()[i];
        const std::optional<JsonField> section = doc.Find(s.name);
        // With the text {} every section takes this branch: all seventeen flags end up false and
        // the status is still Whole.
        if (!section || section->json().is_null()) {
            // Kept as absent: each reader answers for a missing section
            // in its own way.
            root.carried[i] = false;
            continue;
        }
        if (!section->IsObject() || !ReadSection(*section, root.*(s.member))) {
            return refuse(RootReadStatus::Malformed, problem);
        }
    }
    if (status) *status = RootReadStatus::Whole;
    return root;
}
