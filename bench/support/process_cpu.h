#pragma once

#include <cstdint>

// CPU time of every thread of this process, summed over the timed calls of one benchmark. The
// readers and the line-up work on the shared pool, so Google Benchmark's CPU column (the
// calling thread's) misses most of it, and the wall time follows whatever else the machine
// runs; this is the work itself, which holds still under load.
//
// Beside it, the wall time of the same calls: CPU over wall is how many cores the calls had. A
// figure against a one-thread baseline swings with that number (cores other programs hold are
// missing from the road, hardly from the baseline), so it is printed beside such figures.
namespace velmora::bench {

class ProcessCPU {
 public:
  // Seconds of CPU of the whole process so far.
  static double now() noexcept;

  // Seconds of a monotonic wall clock.
  static double wallNow() noexcept;

  // Adds the CPU taken since `start` (a value of now()) as one call.
  void add(double start) noexcept;
  // The same, with the wall time since `wallStart` (a value of wallNow()).
  void add(double start, double wallStart) noexcept;
  // Milliseconds per call; 0 before any.
  double millisecondsPerCall() const noexcept;
  // CPU over wall time of the calls given a wall start; 0 before any.
  double cores() const noexcept;

 private:
  double seconds_ = 0;
  double timedSeconds_ = 0;  // CPU of the calls with a wall start
  double wallSeconds_ = 0;
  std::uint64_t calls_ = 0;
};

}  // namespace velmora::bench
