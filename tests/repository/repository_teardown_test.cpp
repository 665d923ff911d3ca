// The repository may go while any kind of request is out: the exchanges it aborts and the
// operations they belonged to never touch its freed state (this suite runs under ASan in CI).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <string>
#include <vector>

#include "repository/library_fixture.h"

namespace velmora {
namespace {

using testing::capture;
using testing::finish;

// A reply that starts and never completes: the request stays out until the client gives up.
fake::ScriptedReply heldReply() {
  // One byte of body stands against a declared 4096, so the client cannot take the reply as
  // complete, and the hold ending keeps the exchange open.
  fake::ScriptedReply reply = fake::ScriptedReply::json("{");
  reply.declaredLength = 4096;
  reply.ending = fake::ScriptedReply::Ending::hold;
  return reply;
}

// Runs this thread's events for a while, so that whatever the teardown left queued would run.
void runEventsFor(int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < milliseconds) {
    // Each call returns after about 10 ms at the latest, so the time limit is checked often; with
    // nothing queued the loop still runs its full span.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

class RepositoryTeardownTest : public testing::LibraryFixture,
                               public ::testing::WithParamInterface<std::size_t> {
 public:
  // Public because the suite instantiation below calls them from outside the class, where the
  // table itself is out of reach.
  static std::size_t heldRequestCount() { return heldRequests().size(); }
  static std::string heldRequestName(std::size_t index) { return heldRequests().at(index).name; }

 protected:
  // The method and path must name the very request that start sends; otherwise the held reply is
  // never used and the wait in destroyDuring fails.
  struct HeldRequest {
    const char* name;
    QByteArray method;
    QString path;
    // Starts the operation whose request is held; its task is kept, never awaited.
    std::function<QCoro::Task<void>(RepositoryTeardownTest&)> start;
    std::function<void(RepositoryTeardownTest&)> prepare = [](RepositoryTeardownTest&) {};
  };

  // Lets operations with different result types share one Task<void> signature. The task is taken
  // by value, so this coroutine's frame owns it for as long as it runs.
  template <typename T>
  static QCoro::Task<void> dropResult(QCoro::Task<T> task) {
    co_await capture(std::move(task));
  }

  void destroyDuring(const HeldRequest& held) {
    SCOPED_TRACE(held.name);
    held.prepare(*this);
    // A prepare step may already have sent requests, as the library read for "watched mark" does;
    // they must not satisfy the wait below.
    fake_.api().clearRequests();
    // Set before start, so that the operation's first matching request meets the held reply.
    model_->failNext(held.method, held.path, heldReply());
    QCoro::Task<void> running = held.start(*this);
    ASSERT_TRUE(fake::waitUntil([&] {
      for (const auto& request : fake_.api().requestsTo(held.path)) {
        // The path alone is not enough: the progress path is used with PUT by one row and GET by
        // another.
        if (request.method == held.method) return true;
      }
      return false;
    })) << "the request never arrived";
    // The running task is still alive here, so its frame outlives the repository and anything that
    // resumes it would do so after the teardown.
    repository_.reset();
    runEventsFor(150);
  }

  // The test parameter is an index into this table, and the count and the names are read from it
  // too, so a new row becomes a new test by itself.
  static const std::vector<HeldRequest>& heldRequests() {
    static const std::vector<HeldRequest> cases = {
        {"provider session", "GET", "/me/provider-session",
         [](RepositoryTeardownTest& t) { return dropResult(t.providerSession(true)); }},
        {"account", "GET", "/me",
         [](RepositoryTeardownTest& t) { return dropResult(t.repository_->refreshSession()); }},
        {"token refresh", "POST", "/auth/refresh",
         [](RepositoryTeardownTest& t) { return dropResult(t.repository_->refreshSession()); },
         [](RepositoryTeardownTest& t) { t.model_->expireAccessTokens(); }},
        {"library", "GET", libraryPath(),
         [](RepositoryTeardownTest& t) { return dropResult(t.repository_->library(true)); }},
        {"watched mark", "PUT", libraryPath("/watched"),
         [](RepositoryTeardownTest& t) {
           // Needs the series that this row's prepare step stored; a default SeriesDetail may hold
           // no episode 0.
           return dropResult(t.repository_->markWatched(t.series_.episodes().at(0)));
         },
         [](RepositoryTeardownTest& t) {
           t.series_ = t.plantSeries("50", {2});
           ASSERT_TRUE(finish(t.repository_->library(false)).value);
         }},
        {"progress upload", "PUT", libraryPath("/progress"),
         [](RepositoryTeardownTest& t) {
           return dropResult(t.repository_->saveProgress(t.movie("4242"), 600, 6000));
         }},
        {"positions read", "GET", libraryPath("/progress"),
         [](RepositoryTeardownTest& t) { return dropResult(t.repository_->recentPlayback()); }},
    };
    return cases;
  }

  // Carries the planted series from the prepare step of "watched mark" to its start step.
  SeriesDetail series_;
};

TEST_P(RepositoryTeardownTest, TheRepositoryMayGoWhileItsRequestIsHeld) {
  destroyDuring(heldRequests().at(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RepositoryTeardownTest,
                         ::testing::Range<std::size_t>(0,
                                                       RepositoryTeardownTest::heldRequestCount()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name = RepositoryTeardownTest::heldRequestName(info.param);
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "provider session" becomes "provider_session".
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace velmora
