#include "core/repository/catalogue_read_ahead.h"

#include <functional>
#include <utility>
#include <vector>

#include "core/async/start_trace.h"
#include "core/repository/cache_work.h"
#include "core/repository/stored_catalog_read.h"

namespace velmora {

CatalogueReadAhead CatalogueReadAhead::start(const MetadataCache& cache,
                                             const std::filesystem::path& record, Date now,
                                             bool afterHomePage) {
  CatalogueReadAhead ahead;
  ahead.source_ = readRememberedSource(record);
  if (!ahead.source_) return ahead;
  std::vector<std::function<void()>> launches;
  for (const MediaKind kind : {MediaKind::movie, MediaKind::series, MediaKind::live}) {
    // The session's own limit is not known yet: the taker applies it (usable()). The ticket
    // keeps the repository from going while a read is in its directory.
    auto read = [ticket = std::make_shared<cache_work::Ticket>(cache.root()), cache,
                 source = *ahead.source_, kind, now](std::stop_token stop) -> std::optional<Read> {
      if (stop.stop_requested()) return std::nullopt;
      Read read;
      std::optional<CacheHit<Catalog>> hit = readStoredCatalog(
          cache, source.cacheScope, kind, source.scope, kDistantFuture, now, read.storedExpiry);
      start_trace::mark("catalogue read ahead ends", rawValue(kind));
      if (!hit) return std::nullopt;
      read.hit = std::move(*hit);
      return read;
    };
    auto [task, launch] = Task::preparedOnWorker(std::move(read));
    ahead.reads_.emplace(kind, std::move(task));
    launches.push_back(std::move(launch));
  }
  ahead.launchCatalogues_ = [launches = std::move(launches)] {
    for (const std::function<void()>& launch : launches) launch();
  };

  // The home page first: a few hundred items, shown before any catalogue is decoded.
  auto readHomePage = [ticket = std::make_shared<cache_work::Ticket>(cache.root()), cache,
                       source = *ahead.source_, now, afterHomePage,
                       launchCatalogues = ahead.launchCatalogues_](
                          std::stop_token stop) -> std::optional<HomePageRead> {
    std::optional<HomePageRead> outcome;
    if (!stop.stop_requested()) {
      HomePageRead read;
      std::optional<CacheHit<StoredHomePage>> hit = readStoredHomePage(
          cache, source.cacheScope, source.scope, kDistantFuture, now, read.storedExpiry);
      start_trace::mark("home page read ahead ends");
      if (hit) {
        read.hit = std::move(*hit);
        outcome = std::move(read);
      }
    }
    // Nothing to show before the catalogues: they are all there is to wait for.
    if (!outcome && afterHomePage) launchCatalogues();
    return outcome;
  };
  ahead.homePage_ = HomePageTask::startOnWorker(std::move(readHomePage));
  if (!afterHomePage) ahead.launchCatalogues_();
  return ahead;
}

std::optional<CatalogueReadAhead::Task> CatalogueReadAhead::take(MediaKind kind,
                                                                 const RememberedSource& source) {
  keepOnlyFor(source);
  const auto found = reads_.find(kind);
  if (found == reads_.end()) return std::nullopt;
  Task task = std::move(found->second);
  reads_.erase(found);
  return task;
}

std::optional<CatalogueReadAhead::HomePageTask> CatalogueReadAhead::takeHomePage(
    const RememberedSource& source) {
  keepOnlyFor(source);
  return std::exchange(homePage_, std::nullopt);
}

void CatalogueReadAhead::release() const {
  if (launchCatalogues_) launchCatalogues_();
}

void CatalogueReadAhead::keepOnlyFor(const RememberedSource& source) {
  if (source_ != source) drop();
}

void CatalogueReadAhead::drop() {
  // A read still running ends on its worker; its outcome goes with the last handle.
  for (const auto& [kind, task] : reads_) task.cancel();
  // A read not begun yet begins, to end at once: its waiters hear of the cancel.
  release();
  reads_.clear();
  if (homePage_) homePage_->cancel();
  homePage_.reset();
  launchCatalogues_ = nullptr;
  source_.reset();
}

}  // namespace velmora
