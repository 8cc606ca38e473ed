#pragma once

#include <string>

namespace vendors::admob {

// The size of a banner view in density-independent pixels. Full width takes
// the screen's width whatever its orientation.
class AdSize {
  public:
    static constexpr int FullWidth = -1;

    constexpr AdSize(int width, int height) : width_(width), height_(height) {}

    // The sizes AdMob publishes.
    static constexpr AdSize Banner() { return {320, 50}; }
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    static constexpr AdSize IABBanner() { return {468, 60}; }
    static constexpr AdSize Leaderboard() { return {728, 90}; }
    // The anchored adaptive banner for the screen's current orientation at
    // `width` density-independent pixels (FullWidth: the whole screen); its
    // height follows the width as AdMob's adaptive sizes do, 50 to 90.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);

    constexpr int Width() const { return width_; }
    constexpr int Height() const { return height_; }

    // "320x50"; full width prints as "FULL_WIDTH".
    std::string ToString() const;

    friend constexpr bool operator==(const AdSize&, const AdSize&) = default;

  private:
    int width_;
    int height_;
};

}  // namespace vendors::admob
