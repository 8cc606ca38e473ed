#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/config/Placeholder.h"

// The ads configuration document: thirteen placement sections named and
// ordered like Tallyra::Placeholders, then the banner, app-open,
// rewarded-interstitial and switch sections.
enum class RootReadStatus;

struct Root {
    Placeholder Default;
    Placeholder Menu;
    Placeholder Selection;
    Placeholder Selection1;
    Placeholder LevelComplete;
    Placeholder LevelFailed;
    Placeholder GamePlay;
    Placeholder GamePlay1;
    Placeholder AdBreak;
    Placeholder Revive;
    Placeholder Reward;
    Placeholder SkipLevel;
    Placeholder Shop;
    Placeholder BannerAds;
    Placeholder OpenAds;
    Placeholder RVInters;
    Placeholder Configs;

    static constexpr int SectionCount = 17;
    static constexpr int PlacementSectionCount = 13;
    // Indices of the four named sections in Sections().
    static constexpr int kBannerAds = 13;
    static constexpr int kOpenAds = 14;
    static constexpr int kRVInters = 15;
    static constexpr int kConfigs = 16;

    // Which sections the document carried, by index of Sections(). A section
    // left out reads as none by name and as Default by placement.
    std::array<bool, SectionCount> carried = AllCarried();
    bool Carries(int index) const {
        return index >= 0 && index < SectionCount && carried[static_cast<std::size_t>(index)];
    }
    static constexpr std::array<bool, SectionCount> AllCarried() {
        std::array<bool, SectionCount> all{};
        all.fill(true);
        return all;
    }

    struct Section {
        const char* name;
        Placeholder Root::*member;
    };
    // Every section in declaration order; the first thirteen line up with
    // the values of Tallyra::Placeholders.
    static const std::array<Section, SectionCount>& Sections();

    // Maps a text onto the records by member name (exact, case-sensitive).
    // Members a format leaves out keep their defaults; members nobody knows
    // are ignored; a section or a format left out is kept as absent (see
    // carried). A text that is not JSON, or a value of the wrong type, is
    // refused as a whole, with the field in `error`
    // ("Menu.Inter.Network must be a whole number"); `status` tells an empty
    // text or JSON null (no document) from a bad one. Never throws.
    static std::optional<Root> FromJson(std::string_view text, std::string* error,
                                        RootReadStatus* status = nullptr);
};

// What reading a text gave.
enum class RootReadStatus {
    Whole,       // a document (sections or formats may be absent)
    NoDocument,  // an empty text or JSON null
    Malformed    // not JSON, or not the document's shape
};
