#pragma once

#include <cstdint>

// CPU time of every thread of this process, summed over the timed calls of one benchmark. The
// readers and the line-up work on the shared pool, so Google Benchmark's CPU column (the
// calling thread's) misses most of it, and the wall time follows whatever else the machine
// runs; this is the work itself, which holds still under load.
namespace velmora::bench {

class ProcessCPU {
 public:
  // Seconds of CPU of the whole process so far.
  static double now() noexcept;

  // Adds the CPU taken since `start` (a value of now()) as one call.
  void add(double start) noexcept;
  // Milliseconds per call; 0 before any.
  double millisecondsPerCall() const noexcept;

 private:
  double seconds_ = 0;
  std::uint64_t calls_ = 0;
};

}  // namespace velmora::bench
