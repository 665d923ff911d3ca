// The process runner with real /bin/sh children: exit statuses, merged output, the output cap
// and the watchdog. Watchdog times are fractions of a second here.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/update/process_tool_runner.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

ProcessToolRunner runner() {
  return ProcessToolRunner({.terminateAfter = 300ms, .killAfter = 300ms, .outputCap = 65'535});
}

ToolRun shell(const std::string& script) {
  return runner().run("/bin/sh", {"-c", script});
}

TEST(ProcessToolRunner, ExitStatusAndMergedOutput) {
  struct Case {
    const char* script;
    std::optional<int> status;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"printf ok", 0, "ok"},
      {"exit 3", 3, ""},
      {"printf out; printf err >&2; exit 1", 1, "outerr"},
      {"kill -9 $$", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ToolRun run = shell(c.script);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.output, c.output);
    EXPECT_FALSE(run.outputOverflowed);
  }
}

TEST(ProcessToolRunner, ArgumentsReachTheToolUnchanged) {
  const ToolRun run =
      runner().run("/bin/sh", {"-c", "printf '[%s]' \"$@\"", "sh", "a b", "", "$HOME", "-x"});
  EXPECT_EQ(run.output, "[a b][][$HOME][-x]");
}

TEST(ProcessToolRunner, OutputCap) {
  struct Case {
    const char* script;
    std::size_t bytes;
    bool overflowed;
  };
  const std::vector<Case> cases = {
      {"head -c 65535 /dev/zero | tr '\\0' a", 65'535, false},
      {"head -c 65536 /dev/zero | tr '\\0' a", 65'535, true},
      // A tool that would write forever is stopped at the cap, long before its watchdog.
      {"yes", 65'535, true},
      {"head -c 40000 /dev/zero | tr '\\0' a; head -c 40000 /dev/zero | tr '\\0' b >&2", 65'535,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ToolRun run = shell(c.script);
    EXPECT_EQ(run.output.size(), c.bytes);
    EXPECT_EQ(run.outputOverflowed, c.overflowed);
    // An overflowing tool is killed.
    EXPECT_EQ(run.exitStatus, c.overflowed ? std::nullopt : std::optional<int>(0));
  }
}

// The watchdog stops a tool that never exits; were it missing, these would run for a minute.
TEST(ProcessToolRunner, Watchdog) {
  struct Case {
    const char* name;
    const char* script;
  };
  const std::vector<Case> cases = {
      {"never exits", "printf started; sleep 60"},
      {"ignores TERM", "trap '' TERM; printf started; while :; do sleep 0.05; done"},
      {"closes its output and runs on", "printf started; exec >&- 2>&-; sleep 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = std::chrono::steady_clock::now();
    const ToolRun run = shell(c.script);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exitStatus, std::nullopt);
    EXPECT_EQ(run.output, "started");
    EXPECT_GE(took, 300ms) << "stopped before its time";
    EXPECT_LT(took, 30s) << "the watchdog did not stop it";
  }
}

// The verification runs off the user-interface thread, on a thread with no event loop.
TEST(ProcessToolRunner, RunsOnAThreadWithoutAnEventLoop) {
  ToolRun run;
  std::thread worker([&] { run = shell("printf worker; exit 4"); });
  worker.join();
  EXPECT_EQ(run.exitStatus, 4);
  EXPECT_EQ(run.output, "worker");
}

TEST(ProcessToolRunner, MissingToolIsALaunchError) {
  EXPECT_THROW(runner().run("/nonexistent/tool", {}), ToolLaunchError);
}

}  // namespace
}  // namespace velmora
