#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace velmora {

// The hero panel's page rules: the wrap-around page step and the wide or narrow layout.
namespace HeroPager {

// Below this panel width the narrow sizes apply.
inline constexpr double kWideWidth = 760;

// The index after a signed step from `selected` over `count` items, wrapping at both ends;
// none without items. A `selected` past the end (the list shrank) still steps from its value.
std::optional<std::size_t> step(std::size_t selected, int by, std::size_t count) noexcept;

// The sizes of the panel's text column for one width.
struct Layout {
  bool wide = false;
  double titleSize = 34;
  double titleTracking = -0.9;
  double descriptionSize = 13;
  double padding = 23;
  double spacing = 10;
  double columnFraction = 0.52;  // of the panel's width
  double pageControlPadding = 16;
};
Layout layout(double width) noexcept;

// "2 / 5", and its spoken form "5 içerikten 2. içerik", for the item at `selected`.
std::string pageText(std::size_t selected, std::size_t count);
std::string pageAccessibilityLabel(std::size_t selected, std::size_t count);

}  // namespace HeroPager

}  // namespace velmora
