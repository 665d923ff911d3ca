#include "app/discovery/discovery_layout.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kPosterMinimum = 128;
constexpr double kPosterMaximum = 185;
constexpr double kPosterSpacing = 16;
// Channel rows hold a logo, a name and a line-up line: readable from about 340 points.
constexpr double kChannelMinimum = 340;
constexpr double kChannelMaximum = 1e9;
constexpr double kChannelSpacing = 24;
// PosterCard below its artwork: a 9 point gap, two 14 point title lines, 3 points, one
// 11 point metadata line.
constexpr double kPosterTextHeight = 9 + 2 * 18 + 3 + 15;

}  // namespace

AdaptiveColumns adaptiveColumns(double available, double minimum, double maximum,
                                 double spacing) {
  if (!(available > 0)) return {1, 0};
  const int count =
      std::max(1, static_cast<int>(std::floor((available + spacing) / (minimum + spacing))));
  const double share = (available - (count - 1) * spacing) / count;
  return {count, std::floor(std::min(maximum, share))};
}

int DiscoveryLayout::posterColumns(double available) const {
  return adaptiveColumns(available, kPosterMinimum, kPosterMaximum, kPosterSpacing).count;
}

double DiscoveryLayout::posterWidth(double available) const {
  return adaptiveColumns(available, kPosterMinimum, kPosterMaximum, kPosterSpacing).width;
}

double DiscoveryLayout::posterCellHeight(double cardWidth, bool channels) const {
  return std::round(cardWidth / (channels ? 1.8 : 0.7)) + kPosterTextHeight;
}

int DiscoveryLayout::channelColumns(double available) const {
  return adaptiveColumns(available, kChannelMinimum, kChannelMaximum, kChannelSpacing).count;
}

double DiscoveryLayout::channelWidth(double available) const {
  return adaptiveColumns(available, kChannelMinimum, kChannelMaximum, kChannelSpacing).width;
}

}  // namespace velmora
