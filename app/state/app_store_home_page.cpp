// The home page kept between starts. A start of a restored session shows the page the last
// build over all three stored catalogues gave, as soon as the repository has read it (a few
// hundred items, against tens of thousands in the catalogues): the page is there while the
// catalogues are decoded. Their own build then takes its place; the list models keep every row
// whose items are the same, so an unchanged page changes nothing on screen.
#include <chrono>
#include <utility>

#include <QScopeGuard>
#include <QTimer>

#include "app/state/app_store.h"
#include "core/async/start_trace.h"
#include "core/browse/discovery.h"

namespace velmora {

namespace {

constexpr std::chrono::milliseconds kCatalogueHoldLimit{300};

}  // namespace

void AppStore::showStoredHomePage() {
  const QPointer<AppStore> self(this);
  storedHomeTask_.cancel();
  storedHomeTask_ = SharedTask<void>::startNow([self](std::stop_token stop) -> QCoro::Task<void> {
    if (!self) co_return;
    co_await self->readStoredHomePage(std::move(stop));
  });
}

QCoro::Task<void> AppStore::readStoredHomePage(std::stop_token stop) {
  const QPointer<AppStore> self(this);
  const UUID generation = generation_;
  const auto repository = repository_;
  // Unless the page is shown, the catalogues the repository holds back for it are read now.
  bool shown = false;
  const auto release = qScopeGuard([&shown, repository] {
    if (!shown) repository->releaseCatalogueReads();
  });
  std::optional<StoredHomePage> page;
  try {
    auto call = repository->storedHomePage(stop);
    page = co_await call;
  } catch (...) {
    co_return;  // the page is built as it always is
  }
  if (!self || generation_ != generation || stop.stop_requested() || !page) co_return;
  keptHome_ = *page;
  // Only on the day it was made for (the selection moves on at Istanbul midnight), and only
  // while catalogues are still to come and no build has shown the page yet.
  if (page->dayKey != Discovery::dayKey(environment_.wallClock->now()) || loadingKinds_.empty() ||
      presentations_.contains(AppRoute::home) || (page->hero.empty() && page->shelves.empty())) {
    co_return;
  }
  BrowsePresentation presentation;  // of no revision: never current, so the build still runs
  presentation.hero = std::move(page->hero);
  presentation.shelves = std::move(page->shelves);
  presentations_[AppRoute::home] = std::move(presentation);
  homeFromStore_ = true;
  shown = true;
  holdsCatalogueReads_ = true;
  // Released once the screen shows it (routeContentShown), or after this long in any case:
  // another route shown meanwhile, or a window that draws nothing.
  QTimer::singleShot(kCatalogueHoldLimit, this, [this] { releaseCatalogueReads(); });
  Q_EMIT presentationsChanged();
  start_trace::mark("stored home page shown");
}

void AppStore::releaseCatalogueReads() {
  if (!std::exchange(holdsCatalogueReads_, false)) return;
  start_trace::mark("catalogue reads released");
  repository_->releaseCatalogueReads();
}

void AppStore::routeContentShown() {
  releaseCatalogueReads();
}

void AppStore::keepHomePage(const BrowsePresentation& presentation, Date day) {
  // Only a page over all three catalogues is what the next start would build first.
  if (!session_ || !loadingKinds_.empty() || catalogs_.size() < 3 ||
      !presentation.category.empty()) {
    return;
  }
  std::string dayKey = Discovery::dayKey(day);
  // Compared in place: the page is copied only when it is to be written.
  if (keptHome_ && keptHome_->dayKey == dayKey && keptHome_->hero == presentation.hero.get() &&
      keptHome_->shelves == presentation.shelves.get()) {
    return;
  }
  keptHome_ =
      StoredHomePage{std::move(dayKey), presentation.hero.get(), presentation.shelves.get()};
  // Dropping the Task detaches the frame; it frees itself when it finishes.
  (void)repository_->keepHomePage(*keptHome_, session_->sourceScope);
}

}  // namespace velmora
