#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/state/app_route.h"
#include "app/state/browse_selection.h"

namespace velmora {

// The saved vertical offset of a route's scroll view: what is restored once the view has laid
// out, what a scroll saves, and which view may still save.
namespace BrowseScrollPosition {

// The offset a scroll saves: an elastic overscroll above the top (or no number) saves 0.
double savedOffset(double y) noexcept;

// Where a new view scrolls to: nowhere for a saved offset of 0 or less, else the offset kept
// inside the content (at most its height less the viewport's).
std::optional<double> restoredOffset(double saved, double contentHeight,
                                     double viewportHeight) noexcept;

// The identity of a route's scroll view: route, country, category, trimmed query, page and
// the source scope. Any change builds a new view, and a view built under another key (one that
// has been replaced but still reports scrolling) may no longer save.
std::string key(AppRoute route, const BrowseSelection& selection, std::string_view sourceScope);

}  // namespace BrowseScrollPosition

}  // namespace velmora
