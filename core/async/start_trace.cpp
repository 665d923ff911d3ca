#include "core/async/start_trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora::start_trace {
namespace {

double nowMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The kernel's start of this process on the boot clock (clock ticks, so 10 ms coarse), or a
// negative number when /proc does not say.
double processStartMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: the fields are counted after its closing parenthesis.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  const char* field = text.c_str() + close + 2;  // field 3, the state
  for (int i = 3; i < 22 && field != nullptr; ++i) {
    field = std::strchr(field, ' ');
    if (field != nullptr) ++field;
  }
  if (field == nullptr) return -1;
  return double(std::strtoull(field, nullptr, 10)) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

struct Trace {
  bool on = false;
  double origin = 0;  // CLOCK_MONOTONIC, ms
  Trace() {
    const char* value = std::getenv("VELMORA_START_TRACE");
    on = value != nullptr && std::strcmp(value, "1") == 0;
    if (!on) return;
    origin = nowMs(CLOCK_MONOTONIC);
    const double launched = processStartMs();
    if (launched >= 0) {
      std::fprintf(stderr, "start-trace 0.0 trace begins %.0f ms after the process started\n",
                   nowMs(CLOCK_BOOTTIME) - launched);
    }
  }
};

const Trace& trace() {
  static const Trace made;
  return made;
}

// Made during the static initialisation of the program, before main.
[[maybe_unused]] const Trace& early = trace();

}  // namespace

bool enabled() noexcept {
  return trace().on;
}

double sinceOriginMs() noexcept {
  const Trace& t = trace();
  return t.on ? nowMs(CLOCK_MONOTONIC) - t.origin : 0;
}

void markAt(double ms, std::string_view what) {
  if (!trace().on) return;
  std::fprintf(stderr, "start-trace %.1f %.*s\n", ms, int(what.size()), what.data());
}

void mark(std::string_view what) {
  if (!trace().on) return;
  markAt(sinceOriginMs(), what);
}

void mark(std::string_view what, std::string_view detail) {
  if (!trace().on) return;
  std::string line(what);
  line.append(": ").append(detail);
  mark(line);
}

}  // namespace velmora::start_trace
