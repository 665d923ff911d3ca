/*
 * Scans the process status line by line and parses the number after "VmRSS:"; std::stol skips the
 * padding before it.
 */
#include "bench/support/resident_memory.h"

#include <fstream>
#include <string>

namespace velmora::bench {

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace velmora::bench
