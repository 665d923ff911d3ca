#pragma once

#include <QLoggingCategory>

namespace velmora {

// "<appId>.startup" (playback preparation timing) and "<appId>.player". Never log a stream
// address: it carries the panel's credentials.
const QLoggingCategory& startupLog();
const QLoggingCategory& playerLog();

}  // namespace velmora
