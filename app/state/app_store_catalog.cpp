// Navigation, and the catalogue, library and continue-watching loads of the store.
//
// Tokens: every per-kind load carries the load token (the generation when its run began) and
// publishes only while it is unchanged; the library and the shelf also check the viewer
// revision, and the shelf its own request token, so only the newest request publishes.
#include <array>
#include <utility>
#include <vector>

#include "app/state/app_store.h"
#include "app/state/error_cases.h"
#include "app/state/user_message.h"
#include "core/async/captured.h"
#include "core/async/start_trace.h"
#include "core/async/worker.h"
#include "core/browse/discovery.h"
#include "core/browse/listing_facts.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

AppRoute routeOfKind(MediaKind kind) {
  switch (kind) {
    case MediaKind::live: return AppRoute::live;
    case MediaKind::movie: return AppRoute::movies;
    case MediaKind::series: return AppRoute::series;
    case MediaKind::episode: break;
  }
  return AppRoute::home;  // episodes are never loaded as a catalogue
}

// The kinds in the order their loads start: the route's own kind first. The home page needs
// all three and waits for the channels longest (their indexing follows the read), so they
// lead there.
std::array<MediaKind, 3> loadOrder(AppRoute route) {
  switch (route) {
    case AppRoute::movies: return {MediaKind::movie, MediaKind::live, MediaKind::series};
    case AppRoute::series: return {MediaKind::series, MediaKind::live, MediaKind::movie};
    default: return {MediaKind::live, MediaKind::movie, MediaKind::series};
  }
}

}  // namespace

// --- Setters ---------------------------------------------------------------------------------

void AppStore::setLibrary(PersonalLibrary library) {
  if (library_ == library) return;
  library_ = std::move(library);
  Q_EMIT libraryChanged();
}

void AppStore::setContinueWatching(std::vector<CatalogItem> items) {
  if (continueWatching_ == items) return;
  continueWatching_ = std::move(items);
  Q_EMIT continueWatchingChanged();
}

void AppStore::setFavoriteWrites(std::set<std::string> writes) {
  if (favoriteWrites_ == writes) return;
  favoriteWrites_ = std::move(writes);
  Q_EMIT favoriteWritesChanged();
}

void AppStore::renewBrowseRevision(AppRoute route) {
  browseRevisions_[route] = UUID::random();
}

void AppStore::renewCatalogRevision() {
  catalogRevision_ = UUID::random();
  Q_EMIT catalogRevisionChanged();
}

// --- Derived state ---------------------------------------------------------------------------

namespace {

SharedItems concatenated(const std::array<Catalog, 3>& catalogs) {
  std::size_t count = 0;
  for (const Catalog& catalog : catalogs) count += catalog.items().size();
  std::vector<CatalogItem> items;
  items.reserve(count);
  for (const Catalog& catalog : catalogs) {
    items.insert(items.end(), catalog.items().begin(), catalog.items().end());
  }
  return SharedItems(std::move(items));
}

}  // namespace

AppStore::ItemsSource AppStore::currentItemsSource() const {
  return itemsSourceOf(route_);
}

AppStore::ItemsSource AppStore::itemsSourceOf(AppRoute route) const {
  ItemsSource source;
  if ((route != AppRoute::home && route != AppRoute::account) || combined_) {
    source.items = itemsOf(route);
    for (const auto& [kind, facts] : listingFacts_) {
      if (facts->describe(source.items->items())) source.facts = facts;
    }
    return source;
  }
  // A fixed order, whichever kind finished first.
  const std::array<MediaKind, 3> order = {MediaKind::movie, MediaKind::series, MediaKind::live};
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (const auto found = catalogs_.find(order[i]); found != catalogs_.end()) {
      source.catalogs[i] = found->second;
    }
    if (const auto found = homeChannels_.find(order[i]); found != homeChannels_.end()) {
      source.homeChannels[i] = found->second;
    }
    if (const auto found = listingFacts_.find(order[i]); found != listingFacts_.end()) {
      source.catalogFacts[i] = found->second;
    }
  }
  source.homeFeatured = homeFeatured_;
  source.stamp = catalogStamp_;
  return source;
}

bool AppStore::ItemsSource::empty() const {
  if (items) return items->empty();
  for (const Catalog& catalog : catalogs) {
    if (!catalog.items().empty()) return false;
  }
  return true;
}

SharedItems AppStore::ItemsSource::resolve() const {
  return items ? *items : concatenated(catalogs);
}

void AppStore::adoptCombined(const ItemsSource& source, const SharedItems& built) {
  if (!source.items && !combined_ && source.stamp == catalogStamp_) combined_ = built;
}

SharedItems AppStore::combinedItems() const {
  if (!combined_) {
    ItemsSource source;
    const std::array<MediaKind, 3> order = {MediaKind::movie, MediaKind::series, MediaKind::live};
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (const auto found = catalogs_.find(order[i]); found != catalogs_.end()) {
        source.catalogs[i] = found->second;
      }
    }
    combined_ = concatenated(source.catalogs);
  }
  return *combined_;
}

const std::vector<CatalogItem>& AppStore::liveItems() const {
  static const std::vector<CatalogItem> none;
  const auto found = catalogs_.find(MediaKind::live);
  return found == catalogs_.end() ? none : found->second.items();
}

std::set<std::string> AppStore::favoriteKeys() const {
  std::set<std::string> keys;
  for (const CatalogItem& item : library_.favorites) keys.insert(item.key());
  return keys;
}

bool AppStore::isFavorite(const CatalogItem& item) const {
  if (item.kind != MediaKind::episode) {
    const std::string key = item.key();
    for (const CatalogItem& favorite : library_.favorites) {
      if (text::canonicallyEqual(favorite.key(), key)) return true;
    }
    return false;
  }
  // Favouring an episode favours its series (the same series id under the same scope).
  for (const CatalogItem& favorite : library_.favorites) {
    if (favorite.kind == MediaKind::series && text::canonicallyEqual(favorite.id, item.seriesID) &&
        text::canonicallyEqual(favorite.scope, item.scope)) {
      return true;
    }
  }
  return false;
}

// --- Navigation ------------------------------------------------------------------------------

void AppStore::select(AppRoute route) {
  environment_.analytics->screen(rawValue(route));
  if (playback_ || preparingPlayback_) closePlayback();
  // Without an account that may play there is only the account page; the detail token and
  // the error text stay, so a failure that led here stays readable.
  if (route != AppRoute::account && (!session_ || !session_->account.canPlay)) {
    setRoute(AppRoute::account);
    return;
  }
  setRoute(route);
  inspection_ = UUID::random();
  setError(std::nullopt);
  updateBrowseTasks();
  prepareWaitingAhead();
}

// --- Loading everything ----------------------------------------------------------------------

QCoro::Task<void> AppStore::loadCatalogs(bool force, std::stop_token stop) {
  if (!session_ || !session_->account.canPlay || !loadingKinds_.empty()) co_return;
  const QPointer<AppStore> self(this);
  const UUID loadToken = generation_;
  const int epoch = consentEpoch();
  for (const MediaKind kind : {MediaKind::movie, MediaKind::series, MediaKind::live}) {
    loadingKinds_.insert(kind);
  }
  Q_EMIT loadingKindsChanged();

  // Five children at once (a task starts when it is made); each publishes as soon as its own
  // work is done, and the run ends when all did. The catalogues the route shown needs are
  // asked for first, so their reads lead the repository's and the workers' queues.
  std::vector<QCoro::Task<void>> catalogs;
  for (const MediaKind kind : loadOrder(route_)) {
    catalogs.push_back(loadCatalog(self, kind, force, loadToken, epoch, stop));
  }
  auto library = libraryChild(self, force, stop);
  auto recent = recentChild(self, stop);
  for (QCoro::Task<void>& catalog : catalogs) co_await catalog;
  co_await library;
  co_await recent;
}

QCoro::Task<void> AppStore::libraryChild(QPointer<AppStore> self, bool force,
                                         std::stop_token stop) {
  if (!self) co_return;
  co_await self->refreshLibrary(force, std::move(stop));
}

QCoro::Task<void> AppStore::recentChild(QPointer<AppStore> self, std::stop_token stop) {
  if (!self) co_return;
  co_await self->refreshContinueWatching(std::move(stop));
}

// --- One kind --------------------------------------------------------------------------------

QCoro::Task<void> AppStore::loadCatalog(QPointer<AppStore> self, MediaKind kind, bool force,
                                        UUID loadToken, int epoch, std::stop_token stop) {
  if (!self) co_return;
  const auto repository = self->repository_;
  // What a kind's worker makes from its catalogue: on a worker as soon as the repository has
  // the answer, without waiting for this thread (which may be building the screens).
  struct Prepared {
    std::optional<ChannelDirectory> directory;
    std::optional<SharedItems> homeChannels;
    std::shared_ptr<const Discovery::ListingFacts> facts;
  };
  auto prepared = std::make_shared<Prepared>();
  auto prepare = [kind, prepared](const Catalog& catalog) {
    if (kind == MediaKind::movie || kind == MediaKind::series) {
      // Made once, in list order on all cores, for the tab and every home page built over it.
      prepared->facts = std::make_shared<const Discovery::ListingFacts>(catalog);
    }
    if (kind == MediaKind::live) {
      // Indexing tens of thousands of channels stays off the user-interface thread, and so does
      // ordering them for the home page, whose later rebuilds (as films and series come) then
      // reuse the order. The index first: it analyses every channel on all cores and leaves the
      // analyses cached for the order, which would otherwise make them a second time. A
      // line-up read back at a start takes both from the facts stored beside it instead.
      const SharedItems items(catalog);
      prepared->directory.emplace(items.items());
      prepared->homeChannels.emplace(Discovery::homeChannels(items.items()));
    }
    start_trace::mark("catalogue prepared", rawValue(kind));
  };
  std::optional<Catalog> catalog;
  std::exception_ptr failure;
  try {
    auto call = repository->preparedCatalog(kind, force, stop, std::move(prepare));
    catalog = co_await call;
    start_trace::mark("catalogue answered on main", rawValue(kind));
  } catch (...) {
    failure = std::current_exception();
  }
  // A sign-out or another source scope meanwhile: they reset the loading state themselves.
  if (!self || self->generation_ != loadToken) co_return;
  if (failure) {
    self->catalogFailed(kind, failure);
    co_return;
  }
  start_trace::mark("catalogue publish begins", rawValue(kind));
  self->publishCatalog(kind, std::move(*catalog), std::move(prepared->directory),
                       std::move(prepared->homeChannels), std::move(prepared->facts), epoch);
  start_trace::mark("catalogue published", rawValue(kind));
}

void AppStore::publishCatalog(MediaKind kind, Catalog catalog,
                              std::optional<ChannelDirectory> directory,
                              std::optional<SharedItems> homeChannels,
                              std::shared_ptr<const Discovery::ListingFacts> facts, int epoch) {
  const auto count = static_cast<std::int64_t>(catalog.items().size());
  catalogs_[kind] = std::move(catalog);
  if (directory) channels_ = std::move(*directory);
  if (homeChannels) {
    homeChannels_[kind] = std::move(*homeChannels);
  } else {
    homeChannels_.erase(kind);
  }
  if (facts) {
    listingFacts_[kind] = std::move(facts);
  } else {
    listingFacts_.erase(kind);
  }
  combined_.reset();
  ++catalogStamp_;
  renewBrowseRevision(AppRoute::home);
  renewBrowseRevision(routeOfKind(kind));
  Q_EMIT catalogsChanged();
  renewCatalogRevision();
  removeLoadingKind(kind);
  setInitialLoading(false);
  if (!fixtureMode_) {
    environment_.analytics->event(
        "catalog_page_loaded",
        {{"result_count", count}, {"content_type", std::string(rawValue(kind))}}, epoch);
  }
  updateBrowseTasks();
  // A films or series tab not on screen is prepared in parallel, so that moving to it finds
  // its shelves ready; while the route shown still loads, once it has its catalogues, so that
  // the builds do not take the cores its load needs.
  aheadWaiting_.insert(routeOfKind(kind));
  prepareWaitingAhead();
}

void AppStore::removeLoadingKind(MediaKind kind) {
  if (loadingKinds_.erase(kind) > 0) Q_EMIT loadingKindsChanged();
}

void AppStore::catalogFailed(MediaKind kind, const std::exception_ptr& error) {
  removeLoadingKind(kind);
  if (loadingKinds_.empty()) setInitialLoading(false);
  prepareWaitingAhead();
  if (homeFromStore_ && loadingKinds_.empty()) {
    // The kept home page waited for this one too: a build over those that came replaces it.
    renewBrowseRevision(AppRoute::home);
    updateBrowseTasks();
  }
  // An older catalogue stays on screen without a word; a cancelled load says nothing either.
  if (catalogs_.contains(kind) || error_cases::isCancellation(error)) return;
  setError(userMessage(error));
}

// --- Library ---------------------------------------------------------------------------------

QCoro::Task<void> AppStore::refreshLibrary(bool force, std::stop_token stop) {
  const QPointer<AppStore> self(this);
  const UUID generation = generation_;
  const UUID viewer = viewerRevision_;
  const auto repository = repository_;
  auto [loaded, failure] = co_await captured(repository->library(force, stop));
  if (!self || generation_ != generation || viewerRevision_ != viewer) co_return;
  if (failure) {
    if (route_ == AppRoute::favorites && !error_cases::isCancellation(failure)) {
      setError(userMessage(failure));
    }
    co_return;
  }
  if (*loaded == library_) co_return;  // an unchanged library invalidates nothing
  setLibrary(std::move(*loaded));
  renewBrowseRevision(AppRoute::favorites);
  renewCatalogRevision();
  updateBrowseTasks();
}

// --- Continue watching -----------------------------------------------------------------------

QCoro::Task<void> AppStore::refreshContinueWatching(std::stop_token stop) {
  if (!session_ || !session_->account.canPlay) co_return;
  const QPointer<AppStore> self(this);
  const UUID request = UUID::random();
  const UUID viewer = viewerRevision_;
  const UUID generation = generation_;
  recentRequest_ = request;
  const auto repository = repository_;
  std::optional<std::vector<CatalogItem>> recent;
  try {
    auto call = repository->recentPlayback(stop);
    recent = co_await call;
  } catch (...) {
    co_return;  // the shelf stays as it was
  }
  if (!self || viewerRevision_ != viewer || generation_ != generation ||
      recentRequest_ != request || stop.stop_requested()) {
    co_return;
  }
  setContinueWatching(std::move(*recent));
}

// --- Viewer switch ---------------------------------------------------------------------------

QCoro::Task<void> AppStore::selectViewer(std::optional<UUID> viewer, std::string accountID) {
  const auto sameAccount = [this, &accountID] {
    return session_ && text::canonicallyEqual(session_->account.id, accountID);
  };
  if (!sameAccount()) throw VelmoraError(VelmoraError::staleSource);
  const QPointer<AppStore> self(this);
  const auto repository = repository_;
  {
    auto call = repository->selectViewer(viewer, accountID);
    co_await call;
  }
  if (!self || !sameAccount()) throw VelmoraError(VelmoraError::staleSource);

  setActiveViewerID(viewer);
  viewerRevision_ = UUID::random();
  setContinueWatching({});
  setFavoriteWrites({});
  setLibrary({});
  renewBrowseRevision(AppRoute::favorites);
  renewCatalogRevision();
  if (categorySearchResults_.erase(AppRoute::favorites) > 0) {
    Q_EMIT categorySearchResultsChanged();
  }
  updateBrowseTasks();

  if (!session_->account.canPlay) co_return;
  auto recent = refreshContinueWatching();
  {
    auto call = refreshLibrary(true);
    co_await call;
  }
  co_await recent;
}

}  // namespace velmora
