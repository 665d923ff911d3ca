#pragma once

#include <QLoggingCategory>

namespace velmora {

// "<appId>.startup" (playback preparation timing) and "<appId>.player". Never log a stream
// address: it carries the panel's credentials.
const QLoggingCategory& playerStartupLog();
const QLoggingCategory& playerLog();
// The engine's own errors, by module only ("<appId>.engine", debug level, off by default).
const QLoggingCategory& engineLog();

}  // namespace velmora
