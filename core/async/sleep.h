#pragma once

#include <stop_token>

#include <QCoro/QCoroTask>

#include "core/async/clock.h"

namespace velmora {

// Suspends until `clock` reaches now() + `seconds`; a delay that is not positive (or NaN) does
// not suspend. Throws CancellationError as soon as `token` is requested — at once, not when the
// delay would have ended — and also when it was requested before the call or while the wake-up
// was on its way. Resumes on the calling thread, which must run an event loop. `clock` must
// outlive the sleep.
QCoro::Task<void> sleepFor(Clock& clock, double seconds, std::stop_token token);

// The same, until `clock` reads at least `deadline`.
QCoro::Task<void> sleepUntil(Clock& clock, double deadline, std::stop_token token);

}  // namespace velmora
