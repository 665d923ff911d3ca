// Details of an opened item and the programme guides.
//
// Tokens: `inspection` lets only the newest detail load publish; `generation` drops what
// arrives after a sign-out or a change of source scope (which empty the guide state too). A
// guide is asked for again only after its deadline, and never twice at once for one channel.
#include <utility>

#include "app/state/app_store.h"
#include "app/state/error_cases.h"
#include "app/state/user_message.h"
#include "core/async/captured.h"
#include "core/async/detached.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr double kGuideFreshSeconds = 300;  // after a guide with entries
constexpr double kGuideRetrySeconds = 60;   // after an empty guide or a failure

}  // namespace

void AppStore::setDetails(std::optional<SeriesDetail> detail) {
  if (details_ == detail) return;
  details_ = std::move(detail);
  Q_EMIT detailsChanged();
}

void AppStore::setFilmDetails(std::optional<CatalogItem> item) {
  if (filmDetails_ == item) return;
  filmDetails_ = std::move(item);
  Q_EMIT detailsChanged();
}

void AppStore::setProgrammesChanged() {
  Q_EMIT programmesChanged();
}

void AppStore::inspect(const CatalogItem& item) {
  if (!session_) return;
  inspection_ = UUID::random();
  const QPointer<AppStore> self(this);
  switch (item.kind) {
    case MediaKind::live:
      detach(loadProgrammes(item, false));
      setFilmDetails(item);
      break;
    case MediaKind::movie:
      setFilmDetails(item);
      detach(loadFilmInformation(self, item, generation_, inspection_));
      break;
    case MediaKind::series:
      // The detail shown so far stays until the new one arrives.
      detach(loadSeriesDetail(self, item, generation_, inspection_));
      break;
    case MediaKind::episode: setFilmDetails(item); break;
  }
}

QCoro::Task<void> AppStore::loadFilmInformation(QPointer<AppStore> self, CatalogItem item,
                                                UUID generation, UUID inspection) {
  if (!self) co_return;
  const auto repository = self->repository_;
  std::optional<CatalogItem> enriched;
  try {
    auto call = repository->movieInformation(item);
    enriched = co_await call;
  } catch (...) {
    co_return;  // the plain item stays shown
  }
  if (!self || self->generation_ != generation || self->inspection_ != inspection) co_return;
  if (!self->filmDetails_ || !text::canonicallyEqual(self->filmDetails_->key(), item.key())) {
    co_return;
  }
  self->setFilmDetails(std::move(*enriched));
}

QCoro::Task<void> AppStore::loadSeriesDetail(QPointer<AppStore> self, CatalogItem item,
                                             UUID generation, UUID inspection) {
  if (!self) co_return;
  const auto repository = self->repository_;
  auto [detail, failure] = co_await captured(repository->seriesDetail(item));
  if (!self || self->generation_ != generation) co_return;
  if (failure) {
    // Shown even when a newer detail was opened meanwhile: the failure is still news.
    if (!error_cases::isCancellation(failure)) self->setError(userMessage(failure));
    co_return;
  }
  if (self->inspection_ != inspection) co_return;
  self->setDetails(std::move(*detail));
}

QCoro::Task<void> AppStore::loadProgrammes(CatalogItem item, bool force) {
  const QPointer<AppStore> self(this);
  const std::string key = item.key();
  const UUID generation = generation_;
  const auto wall = environment_.wallClock;
  if (!force) {
    const auto deadline = programmeDeadlines_.find(key);
    if (deadline != programmeDeadlines_.end() && deadline->second > wall->now()) co_return;
  }
  // Forcing skips the deadline, never a request already in flight.
  if (!programmeRequests_.insert(key).second) co_return;

  const auto repository = repository_;
  std::optional<std::vector<Programme>> guide;
  try {
    auto call = repository->epg(item);
    guide = co_await call;
  } catch (...) {
    // Recorded below as a failure so that the views can offer a retry; no text.
  }
  // After a change of generation the guide state was emptied with it: touch nothing.
  if (!self || generation_ != generation) co_return;
  if (guide) {
    const bool empty = guide->empty();
    programmes_[key] = std::move(*guide);
    programmeFailures_.erase(key);
    programmeDeadlines_[key] = wall->now() + (empty ? kGuideRetrySeconds : kGuideFreshSeconds);
  } else {
    programmeFailures_.insert(key);
    programmeDeadlines_[key] = wall->now() + kGuideRetrySeconds;
  }
  programmeRequests_.erase(key);
  setProgrammesChanged();
}

}  // namespace velmora
