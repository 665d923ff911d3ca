#pragma once

// What the journey and the drills read from a poster grid in the geometry report.

#include <QString>

#include "journey/layout_report.h"

namespace velmora::journey {

// The cards of a grid are named by their titles; each has its options button "<title> seçenekleri".
inline constexpr const char* kOptionsSuffix = " seçenekleri";

// The title of the first card inside `container`, else empty.
QString firstCardIn(const LayoutReport& report, const QString& container);

// How many artwork placeholders (a poster not there yet) show inside `container`.
int placeholdersIn(const LayoutReport& report, const QString& container);

}  // namespace velmora::journey
