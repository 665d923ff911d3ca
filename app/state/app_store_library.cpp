// Favourites, progress, watched marks, the welcome choice, the packages sheet and the last
// position at quit.
//
// Tokens: a favourite write and a position save publish only under the generation and viewer
// revision they began with; the welcome choice also checks that its answer belongs to the
// account and source scope it was made for.
#include <utility>

#include <QEventLoop>
#include <QTimer>

#include "app/state/app_store.h"
#include "app/state/error_cases.h"
#include "app/state/user_message.h"
#include "core/async/captured.h"
#include "core/async/detached.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr std::string_view kMonthlyOfferID = "welcome-monthly-50-v1";

// Favouring an episode favours its series.
std::string favoriteWriteKey(const CatalogItem& item) {
  if (item.kind == MediaKind::episode) return "series:" + item.seriesID;
  return item.key();
}

}  // namespace

// --- Favourites ------------------------------------------------------------------------------

void AppStore::toggleFavorite(const CatalogItem& item) {
  if (!session_) return;
  std::string key = favoriteWriteKey(item);
  if (favoriteWrites_.contains(key)) return;  // a second click while the write runs
  std::set<std::string> writes = favoriteWrites_;
  writes.insert(key);
  setFavoriteWrites(std::move(writes));
  const bool favorited = !isFavorite(item);
  detach(writeFavorite(QPointer<AppStore>(this), item, std::move(key), favorited, generation_,
                       viewerRevision_, consentEpoch()));
}

QCoro::Task<void> AppStore::writeFavorite(QPointer<AppStore> self, CatalogItem item,
                                          std::string key, bool favorited, UUID generation,
                                          UUID viewerRevision, int epoch) {
  if (!self) co_return;
  const auto repository = self->repository_;
  auto [library, failure] = co_await captured(repository->setFavorite(item, favorited));
  if (!self) co_return;
  const bool sameSession = self->generation_ == generation;
  const bool sameViewer = self->viewerRevision_ == viewerRevision;
  if (library && sameSession && sameViewer) {
    // Nothing was changed locally before the write: the service's answer is the library.
    if (!(*library == self->library_)) {
      self->setLibrary(std::move(*library));
      self->renewBrowseRevision(AppRoute::favorites);
      self->renewCatalogRevision();
      self->updateBrowseTasks();
    }
    self->environment_.analytics->contentEvent(
        favorited ? "add_to_wishlist" : "remove_from_wishlist", item, epoch);
  } else if (failure && sameSession && !error_cases::isCancellation(failure)) {
    self->setError(userMessage(failure));
  }
  // After a viewer or session change the set was emptied already.
  if (sameSession && sameViewer) {
    std::set<std::string> writes = self->favoriteWrites_;
    writes.erase(key);
    self->setFavoriteWrites(std::move(writes));
  }
}

// --- Progress and watched marks ----------------------------------------------------------

QCoro::Task<void> AppStore::saveProgress(CatalogItem item, double seconds, double duration,
                                         UUID viewerRevision, UUID generation) {
  if (viewerRevision != viewerRevision_ || generation != generation_) co_return;
  const QPointer<AppStore> self(this);
  const auto repository = repository_;
  ++pendingSaves_;
  {
    auto call = repository->saveProgress(std::move(item), seconds, duration);
    co_await call;
  }
  if (!self) co_return;
  --pendingSaves_;
  // Once the player has closed, the shelf shows where the viewer stopped.
  if (viewerRevision == viewerRevision_ && generation == generation_ && !playback_) {
    co_await refreshContinueWatching();
  }
}

QCoro::Task<void> AppStore::markWatched(CatalogItem item) {
  const auto repository = repository_;
  auto call = repository->markWatched(std::move(item));
  co_await call;
}

void AppStore::setQuitPositionSource(std::function<std::optional<PositionReport>()> source) {
  quitPositionSource_ = std::move(source);
}

bool AppStore::saveProgressBeforeQuit(double seconds) {
  if (quitPositionSource_) {
    if (std::optional<PositionReport> report = quitPositionSource_()) {
      detach(saveProgress(std::move(report->item), report->seconds, report->duration,
                          report->viewerRevision, report->generation));
    }
  }
  if (pendingSaves_ == 0) return true;
  // The saves run on the repository's thread and resume here: run this thread's events until
  // they are done, or the bound has passed.
  QEventLoop loop;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
    if (pendingSaves_ == 0) loop.quit();
  });
  bound.start(static_cast<int>(seconds * 1000));
  poll.start(5);
  loop.exec();
  return pendingSaves_ == 0;
}

// --- Welcome choice and packages ---------------------------------------------------------

QCoro::Task<bool> AppStore::chooseWelcome(bool monthly) {
  const QPointer<AppStore> self(this);
  const UUID generation = generation_;
  const std::optional<std::string> accountID =
      session_ ? std::optional(session_->account.id) : std::nullopt;
  const std::optional<std::string> scope = loadedScope_;
  const int epoch = consentEpoch();
  const auto repository = repository_;
  auto [chosen, failure] = co_await captured(repository->chooseWelcome(monthly));
  if (!self || generation_ != generation) co_return false;
  if (failure) {
    if (!error_cases::isCancellation(failure)) setError(userMessage(failure));
    co_return false;
  }
  // An answer for another account or another source scope is not ours to apply.
  if (!accountID || !text::canonicallyEqual(chosen->account.id, *accountID) || !scope ||
      !text::canonicallyEqual(*scope, chosen->sourceScope)) {
    co_return false;
  }
  apply(*chosen);
  setShowWelcome(false);
  if (monthly) {
    environment_.analytics->event("welcome_offer_select",
                                  {{"offer_id", std::string(kMonthlyOfferID)}}, epoch);
  } else {
    environment_.analytics->event("trial_select", {}, epoch);
  }
  setInitialLoading(false);
  // An account that could not play before the choice has no catalogues yet (a no-op while a
  // load runs).
  if (session_ && session_->account.canPlay && loadingKinds_.empty()) {
    loadTask_.cancel();
    startLoading();
  }
  co_return true;
}

void AppStore::openPackages() {
  if (!session_ || signingOut_) return;
  setShowPackages(true);
  sendEvent("package_open", std::nullopt);
}

}  // namespace velmora
