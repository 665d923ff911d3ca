/*
 * Turns scroll offsets into values fit to save and restore, and builds the key that tells one
 * scroll view from another.
 */
#include "app/state/browse_scroll_position.h"

#include <algorithm>
#include <cmath>

#include "core/text/unicode.h"

namespace velmora::BrowseScrollPosition {

double savedOffset(double y) noexcept {
  // NaN is tested first because std::max would return it unchanged.
  return std::isnan(y) ? 0 : std::max(y, 0.0);
}

std::optional<double> restoredOffset(double saved, double contentHeight,
                                     double viewportHeight) noexcept {
  // Written as a negation so that NaN is refused too.
  if (!(saved > 0)) return std::nullopt;
  const double limit = std::max(0.0, contentHeight - viewportHeight);
  // A saved 900 in content 1000 high with a viewport of 400 gives 600; a limit that is not finite
  // gives 0.
  return std::min(saved, std::isfinite(limit) ? limit : 0.0);
}

std::string key(AppRoute route, const BrowseSelection& selection, std::string_view sourceScope) {
  // The unit separator cannot occur in a selection the screens build.
  constexpr char kSeparator = '\x1f';
  std::string out(rawValue(route));
  out.append(1, kSeparator).append(selection.country);
  out.append(1, kSeparator).append(selection.category);
  out.append(1, kSeparator).append(text::trimmed(selection.query()));
  out.append(1, kSeparator).append(std::to_string(selection.page));
  out.append(1, kSeparator).append(sourceScope);
  return out;
}

}  // namespace velmora::BrowseScrollPosition
