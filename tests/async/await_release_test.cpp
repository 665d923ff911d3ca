#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QMetaObject>

#include "core/async/await_release.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Holds `held` until it resumes from a timer on this thread's event loop.
QCoro::Task<void> holdUntilResumed(std::shared_ptr<int> held) {
  co_await QCoro::sleepFor(20ms);
  held.reset();
}

// Where the last owner of the watched object is when the wait starts; what it keeps alive
// beyond the test's own reference (a thread to join, a task to keep).
struct ReleaseCase {
  std::string name;
  std::function<std::shared_ptr<void>(std::shared_ptr<int>)> handOver;
  bool released;
};

class AwaitRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(AwaitRelease, WaitsForTheLastOwnerWithinItsBound) {
  auto watched = std::make_shared<int>(0);
  const std::weak_ptr<int> weak = watched;
  const std::shared_ptr<void> keep = GetParam().handOver(std::move(watched));
  // Neither the wait nor a check before it hangs: the bound ends a wait that cannot succeed.
  EXPECT_EQ(awaitRelease(weak, 200ms), GetParam().released);
  EXPECT_EQ(weak.expired(), GetParam().released);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, AwaitRelease,
    ::testing::Values(
        ReleaseCase{"AlreadyGone", [](std::shared_ptr<int>) { return std::shared_ptr<void>(); },
                    true},
        // A suspended coroutine lets go only once the loop resumes it.
        ReleaseCase{"SuspendedCoroutine",
                    [](std::shared_ptr<int> held) {
                      return std::make_shared<QCoro::Task<void>>(holdUntilResumed(std::move(held)));
                    },
                    true},
        ReleaseCase{"QueuedCall",
                    [](std::shared_ptr<int> held) {
                      QMetaObject::invokeMethod(
                          QCoreApplication::instance(), [held] {}, Qt::QueuedConnection);
                      return std::shared_ptr<void>();
                    },
                    true},
        // Another thread lets go while nothing happens on this one.
        ReleaseCase{"OtherThread",
                    [](std::shared_ptr<int> held) {
                      return std::make_shared<std::jthread>([held = std::move(held)]() mutable {
                        std::this_thread::sleep_for(20ms);
                        held.reset();
                      });
                    },
                    true},
        ReleaseCase{"NeverLetsGo",
                    [](std::shared_ptr<int> held) { return std::shared_ptr<void>(held); }, false}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora
