#pragma once

#include <chrono>
#include <cstddef>

#include "core/update/tool_runner.h"

namespace velmora {

// ToolRunner over QProcess, one pipe for standard output and error. A watchdog asks the tool
// to terminate `terminateAfter` after launch and kills it `killAfter` later if it is still
// running; a tool that writes more than `outputCap` bytes is killed at once. Blocking: it needs
// no event loop, so it runs on any thread.
class ProcessToolRunner final : public ToolRunner {
 public:
  struct Limits {
    std::chrono::milliseconds terminateAfter{40'000};
    std::chrono::milliseconds killAfter{5'000};
    std::size_t outputCap = 65'535;
  };

  ProcessToolRunner() = default;
  explicit ProcessToolRunner(Limits limits) : limits_(limits) {}

  ToolRun run(const std::string& path, const std::vector<std::string>& arguments) override;

 private:
  Limits limits_;
};

}  // namespace velmora
