#pragma once

#include <string_view>

namespace velmora::start_trace {

// Whether VELMORA_START_TRACE=1 was set when the process started. Read once.
bool enabled() noexcept;

// With the trace on, one line "start-trace <ms> <what>" on stderr: the milliseconds since the
// program's earliest static initialisation (the first line says how long after the kernel
// started the process that was). Any thread. Without the trace, a load and a branch.
void mark(std::string_view what);
// The same, "<what>: <detail>".
void mark(std::string_view what, std::string_view detail);

// The trace's clock: milliseconds since its origin (0 without the trace).
double sinceOriginMs() noexcept;
// A mark with a time taken earlier from sinceOriginMs().
void markAt(double ms, std::string_view what);

}  // namespace velmora::start_trace
