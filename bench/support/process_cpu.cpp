/*
 * Reads the POSIX process CPU and monotonic clocks as seconds and accumulates differences, so a
 * caller takes its start values before the timed work and passes them to add() afterwards.
 */
#include "bench/support/process_cpu.h"

#include <ctime>

namespace velmora::bench {

double ProcessCPU::now() noexcept {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

double ProcessCPU::wallNow() noexcept {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

void ProcessCPU::add(double start) noexcept {
  seconds_ += now() - start;
  ++calls_;
}

// Raises timedSeconds_ and wallSeconds_ together, so cores() leaves out calls added without a wall
// start.
void ProcessCPU::add(double start, double wallStart) noexcept {
  const double cpu = now() - start;
  wallSeconds_ += wallNow() - wallStart;
  timedSeconds_ += cpu;
  seconds_ += cpu;
  ++calls_;
}

double ProcessCPU::cores() const noexcept {
  return wallSeconds_ <= 0 ? 0 : timedSeconds_ / wallSeconds_;
}

double ProcessCPU::millisecondsPerCall() const noexcept {
  return calls_ == 0 ? 0 : seconds_ * 1e3 / static_cast<double>(calls_);
}

}  // namespace velmora::bench
