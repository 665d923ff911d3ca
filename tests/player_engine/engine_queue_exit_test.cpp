// The engine queue at the process's exit: a process that quits while the engine still starts
// (a short test, a quick quit) waits for that start to end before it tears itself down.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/player_core/engine_queue.h"
#include "app/player_core/vlc_instance.h"

namespace velmora {
namespace {

TEST(EngineQueueExitTest, AnExitDuringTheEnginesStartWaitsForIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Runs after the queue's own handler, which is registered later.
        std::atexit([] {
          if (!EngineQueue::shared().idle()) std::_Exit(3);
        });
        VLCInstance::setExtraOptions({"--aout=dummy"});
        VLCInstance::warmUp();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velmora
