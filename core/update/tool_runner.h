#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {

// How one run of a system tool ended.
struct ToolRun {
  // The exit status of a tool that exited; nothing when a signal ended it (the watchdog's
  // terminate or kill, or the kill for too much output).
  std::optional<int> exitStatus;
  // Standard output and standard error together, as the tool wrote them, up to the cap.
  std::string output;
  // More than the cap was written; the tool was killed and `output` holds the first bytes.
  bool outputOverflowed = false;
};

// A tool that could not be started (missing, not executable): the system's reason.
class ToolLaunchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs one system tool as a child process and waits for it. Implementations never let a tool
// block on a full pipe and never wait for it forever.
class ToolRunner {
 public:
  virtual ~ToolRunner() = default;
  // Throws ToolLaunchError when the tool cannot be started.
  virtual ToolRun run(const std::string& path, const std::vector<std::string>& arguments) = 0;
};

}  // namespace velmora
