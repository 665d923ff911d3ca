#pragma once

#include <QLoggingCategory>

namespace velmora {

// "<application id>.startup": how long the preparation of a playback took.
const QLoggingCategory& startupLog();
// "<application id>.access": why a sign-in, a restore or an account reload failed (the error's
// kind only, never what the person typed); with its info messages turned on, each step too.
const QLoggingCategory& accessLog();

}  // namespace velmora
