#pragma once

#include <QLoggingCategory>

namespace velmora {

// "<application id>.startup": how long the preparation of a playback took.
const QLoggingCategory& startupLog();

}  // namespace velmora
