// The catalogue with the caller's preparation run over it: on a worker, as soon as the
// repository has the answer (the caller's thread may be busy all that time), before the caller
// resumes; what the preparation throws is the call's error, and a failed call prepares nothing.
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include "repository/catalog_fixture.h"

namespace velmora {
namespace {

using testing::finish;

class PreparedCatalogTest : public testing::CatalogFixture {};

TEST_F(PreparedCatalogTest, PreparesOnAWorkerWhileTheCallersThreadIsBusy) {
  plantEnvelope(catalogOf(MediaKind::movie, 4), now());
  std::atomic<bool> prepared = false;
  std::atomic<bool> onCaller = false;
  std::atomic<std::size_t> seen = 0;
  QThread* const caller = QThread::currentThread();
  auto prepare = [&](const Catalog& catalog) {
    onCaller = QThread::currentThread() == caller;
    seen = catalog.items().size();
    prepared = true;
  };
  auto call = repository_->preparedCatalog(MediaKind::movie, false, {}, prepare);
  // This thread turns no event loop meanwhile: the answer reaches the worker without it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!prepared && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(prepared) << "the preparation waited for the caller's thread";
  EXPECT_FALSE(onCaller);
  const auto outcome = finish(std::move(call));
  ASSERT_TRUE(outcome.value);
  EXPECT_EQ(outcome.value->items().size(), 4u);
  EXPECT_EQ(seen, 4u);
}

TEST_F(PreparedCatalogTest, FailuresOfTheCallAndOfThePreparation) {
  struct Case {
    const char* name;
    bool catalogueFails;
    bool preparationThrows;
  };
  for (const Case c : {Case{"the preparation throws", false, true},
                       Case{"the catalogue fails", true, false}}) {
    SCOPED_TRACE(c.name);
    if (c.catalogueFails) {
      panel_->failNext("get_series", fake::ScriptedReply::statusOnly(500), 20);
    } else {
      plantEnvelope(catalogOf(MediaKind::series, 2), now());
    }
    int calls = 0;
    auto prepare = [&](const Catalog&) {
      ++calls;
      if (c.preparationThrows) throw VelmoraError(VelmoraError::invalidData);
    };
    const auto outcome =
        finish(repository_->preparedCatalog(MediaKind::series, c.catalogueFails, {}, prepare));
    EXPECT_FALSE(outcome.value);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(calls, c.catalogueFails ? 0 : 1);
    if (c.preparationThrows) {
      EXPECT_EQ(velmoraCase(outcome), VelmoraError::invalidData);
    }
  }
}

}  // namespace
}  // namespace velmora
