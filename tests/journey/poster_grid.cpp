/*
 * Finds cards and placeholders by comparing their rectangles with that of a named container; a
 * container that is not showing gives an empty title or zero.
 */
#include "journey/poster_grid.h"

namespace velmora::journey {

QString firstCardIn(const LayoutReport& report, const QString& container) {
  const Control* outer = report.showing(container);
  if (outer == nullptr) return {};
  for (const Control* control : report.showingWithPrefix(QString())) {
    if (control->name.endsWith(kOptionsSuffix) && outer->rect.contains(control->rect)) {
      // The suffix is measured as a QString because `chopped` counts UTF-16 units, and "ç" takes
      // two bytes in the constant.
      return control->name.chopped(QString(kOptionsSuffix).size());
    }
  }
  return {};
}

int placeholdersIn(const LayoutReport& report, const QString& container) {
  const Control* outer = report.showing(container);
  if (outer == nullptr) return 0;
  int count = 0;
  for (const Control* control : report.showingWithPrefix("artworkPlaceholder")) {
    // The prefix lookup also returns longer names, hence the exact comparison. Partial overlap
    // counts.
    if (control->name == "artworkPlaceholder" && outer->rect.intersects(control->rect)) ++count;
  }
  return count;
}

}  // namespace velmora::journey
