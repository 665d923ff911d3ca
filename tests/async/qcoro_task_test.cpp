// Pins how QCoro 0.8 (built with GCC 12) treats a Task that is destroyed before its coroutine
// finishes, a Task awaited twice, an awaitable passed as an lvalue and a temporary aggregate in a
// co_await expression. SharedTask and
// RepositoryExecutor::run rely on the first (they drop the Task of a coroutine that must run on);
// an upgrade that changes either must fail here first.
#include <coroutine>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

namespace velmora {
namespace {

// A coroutine waits here (`co_await gate.pass()`) until the test opens it; it is resumed
// directly on the test thread.
struct Gate {
  struct Awaiter {
    Gate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { gate->waiting = handle; }
    void await_resume() const noexcept {}
  };
  Awaiter pass() { return Awaiter{this}; }
  void open() { std::exchange(waiting, {}).resume(); }

  std::coroutine_handle<> waiting;
};

// Records where it was suspended from; awaited as an lvalue below.
struct SelfRecordingAwaiter {
  const SelfRecordingAwaiter** suspendedOn;
  std::coroutine_handle<>* handle;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept {
    *suspendedOn = this;
    *handle = h;
  }
  void await_resume() const noexcept {}
};

struct Trace {
  bool started = false;
  bool resumed = false;
  bool localsDestroyed = false;
  bool outerContinued = false;
};

struct LocalProbe {
  bool* destroyed;
  ~LocalProbe() { *destroyed = true; }
};

QCoro::Task<int> passGate(Gate& gate, Trace& trace, bool throwAfterGate) {
  LocalProbe probe{&trace.localsDestroyed};
  trace.started = true;
  co_await gate.pass();
  trace.resumed = true;
  if (throwAfterGate) throw std::runtime_error("after the gate");
  co_return 7;
}

QCoro::Task<void> awaitPassGate(Gate& gate, Trace& trace) {
  co_await passGate(gate, trace, false);
  trace.outerContinued = true;
}

TEST(QCoroTask, DestroyedBeforeFinishingTheCoroutineRunsOnAndFreesItself) {
  for (bool throwAfterGate : {false, true}) {
    SCOPED_TRACE(throwAfterGate ? "throws after the gate" : "returns after the gate");
    Gate gate;
    Trace trace;
    { auto task = passGate(gate, trace, throwAfterGate); }
    // The frame was not destroyed with the Task: it is still suspended, its locals alive.
    EXPECT_TRUE(trace.started);
    EXPECT_FALSE(trace.localsDestroyed);
    ASSERT_TRUE(gate.waiting);

    // Resumed, it runs to its end; its exception, if any, is dropped; the frame frees itself
    // (ASan would report the frame otherwise used after free or destroyed twice).
    gate.open();
    EXPECT_TRUE(trace.resumed);
    EXPECT_TRUE(trace.localsDestroyed);
  }
}

TEST(QCoroTask, DestroyedAwaiterStillGetsItsContinuation) {
  Gate gate;
  Trace trace;
  { auto outer = awaitPassGate(gate, trace); }
  EXPECT_FALSE(trace.outerContinued);
  gate.open();
  EXPECT_TRUE(trace.resumed);
  EXPECT_TRUE(trace.outerContinued);
}

QCoro::Task<void> awaitLvalue(const SelfRecordingAwaiter& awaiter) {
  co_await awaiter;
}

// GCC 12 (with QCoro's await_transform returning the lvalue by reference) suspends on a copy of
// an lvalue awaitable, so an awaiter must never rely on its own address being the caller's
// object: the awaiters of core/async are always temporaries holding pointers to shared state.
TEST(QCoroTask, LvalueAwaitableIsCopiedBeforeSuspending) {
  const SelfRecordingAwaiter* suspendedOn = nullptr;
  std::coroutine_handle<> handle;
  const SelfRecordingAwaiter awaiter{&suspendedOn, &handle};
  auto task = awaitLvalue(awaiter);
  ASSERT_TRUE(handle);
  EXPECT_NE(suspendedOn, &awaiter);
  handle.resume();
  EXPECT_TRUE(task.isReady());
}

QCoro::Task<std::unique_ptr<int>> makeValueAfter(Gate& gate) {
  co_await gate.pass();
  co_return std::make_unique<int>(42);
}

QCoro::Task<void> take(QCoro::Task<std::unique_ptr<int>>& task, std::unique_ptr<int>& into) {
  into = co_await task;
}

TEST(QCoroTask, SecondAwaiterGetsAMovedFromValue) {
  Gate gate;
  auto task = makeValueAfter(gate);
  std::unique_ptr<int> first;
  std::unique_ptr<int> second;
  auto a = take(task, first);
  auto b = take(task, second);
  gate.open();
  ASSERT_TRUE(a.isReady());
  ASSERT_TRUE(b.isReady());
  // Both awaiters are resumed, but the value is moved out to the first one only.
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, 42);
  EXPECT_FALSE(second);
}

// Counts how many times an owned resource is released; a moved-from Owner releases nothing, so
// a count above one means one object was duplicated bit for bit and destroyed twice.
struct Owner {
  int* releases;
  explicit Owner(int* r) : releases(r) {}
  Owner(Owner&& other) noexcept : releases(std::exchange(other.releases, nullptr)) {}
  ~Owner() {
    if (releases) ++*releases;
  }
};

template <typename F>
QCoro::Task<int> consume(Gate& gate, F fn) {
  co_await gate.pass();
  co_return fn();
}

// Written as one would write `co_await executor.run([s = session] {...})`.
QCoro::Task<int> lambdaTemporaryInAwait(Gate& gate, int* releases) {
  co_return co_await consume(gate, [o = Owner(releases)] { return 1; });
}

QCoro::Task<int> namedLambdaMovedIn(Gate& gate, int* releases) {
  auto fn = [o = Owner(releases)] { return 1; };
  co_return co_await consume(gate, std::move(fn));
}

struct Request {
  Owner owner;
};

QCoro::Task<int> aggregateTemporaryInAwait(Gate& gate, int* releases) {
  auto sendRequest = [&gate](Request request) -> QCoro::Task<int> {
    co_await gate.pass();
    co_return request.owner.releases != nullptr ? 1 : 0;
  };
  co_return co_await sendRequest(Request{Owner(releases)});
}

// GCC 12 copies a temporary lambda or aggregate created inside a co_await expression bit for
// bit and destroys both copies: whatever they own is released twice (a double free for strings,
// a shared_ptr released twice). The probe here owns nothing but a count, so it is safe to run. Such
// values are named in a statement of their own and moved in. When a compiler upgrade fixes this,
// the first expectation fails and the rule can go.
TEST(QCoroTask, TemporaryAggregateInACoAwaitExpressionIsDestroyedTwiceByGcc12) {
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
  const int temporaryReleases = 2;
#else
  const int temporaryReleases = 1;
#endif
  for (auto* form : {&lambdaTemporaryInAwait, &aggregateTemporaryInAwait}) {
    Gate gate;
    int releases = 0;
    auto task = form(gate, &releases);
    gate.open();
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(releases, temporaryReleases);
  }
  Gate gate;
  int releases = 0;
  auto task = namedLambdaMovedIn(gate, &releases);
  gate.open();
  ASSERT_TRUE(task.isReady());
  EXPECT_EQ(releases, 1);
}


struct Holder {
  std::string value = "kept";
};

QCoro::Task<std::string> returnMember(Holder& holder) {
  co_return holder.value;  // an lvalue that is not a local
}

// QCoro 0.8's return_value takes a forwarding reference and moves from it, so co_return of a
// member or of state held elsewhere empties it. Operations return a copy of what they keep
// (`co_return std::string(holder.value);`), never the held object itself.
TEST(QCoroTask, CoReturnOfANonLocalLvalueMovesFromIt) {
  Holder holder;
  auto task = returnMember(holder);
  ASSERT_TRUE(task.isReady());
  EXPECT_TRUE(holder.value.empty());
}

}  // namespace
}  // namespace velmora
