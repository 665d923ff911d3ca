// Browse state per route: selections, the in-category search and the prepared presentations.
//
// The presentation and the search of the current route run as tasks keyed like a screen's
// tasks would be: by route, browse revision and category, and by the search request. A change
// of key cancels the running task and starts the next, so a burst of keystrokes ends in one
// search 100 ms after the last. Both re-check their inputs after every suspension.
#include <algorithm>
#include <array>
#include <utility>

#include "app/state/app_store.h"
#include "app/state/presentation_builder.h"
#include "app/state/selector_text.h"
#include "core/async/cancellation_error.h"
#include "core/async/sleep.h"
#include "core/async/start_trace.h"
#include "core/async/worker.h"
#include "core/browse/discovery.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr double kSearchPauseSeconds = 0.1;

}  // namespace

// --- Derived state ---------------------------------------------------------------------------

BrowseSelection AppStore::browseSelection() const {
  return selectionOf(route_);
}

UUID AppStore::browseRevision() const {
  return revisionOf(route_);
}

BrowseSelection AppStore::selectionOf(AppRoute route) const {
  const auto found = browseSelections_.find(route);
  return found == browseSelections_.end() ? BrowseSelection{} : found->second;
}

UUID AppStore::revisionOf(AppRoute route) const {
  const auto found = browseRevisions_.find(route);
  return found == browseRevisions_.end() ? generation_ : found->second;
}

std::string AppStore::liveCategory() const {
  const BrowseSelection selection = browseSelection();
  const std::vector<std::string> categories = channels_.categories(selection.country);
  const std::string chosen = liveCategoryOfSelector(selection.category);
  const auto found = std::find_if(categories.begin(), categories.end(), [&](const std::string& id) {
    return text::canonicallyEqual(id, chosen);
  });
  if (found != categories.end()) return *found;
  return categories.empty() ? std::string() : categories.front();
}

std::optional<CategorySearchRequest> AppStore::categorySearchRequest() const {
  if (route_ == AppRoute::account) return std::nullopt;
  const BrowseSelection selection = browseSelection();
  const std::string_view query = text::trimmed(selection.query());
  if (query.empty()) return std::nullopt;
  CategorySearchRequest request;
  request.scope.route = route_;
  request.scope.revision = browseRevision();
  request.scope.category = route_ == AppRoute::live ? liveCategory() : selection.category;
  request.scope.country = selection.country;
  request.query = std::string(query);
  return request;
}

SharedItems AppStore::currentItems() const {
  return itemsOf(route_);
}

SharedItems AppStore::itemsOf(AppRoute route) const {
  const auto catalogItems = [this](MediaKind kind) {
    const auto found = catalogs_.find(kind);
    return found == catalogs_.end() ? SharedItems() : SharedItems(found->second);
  };
  switch (route) {
    case AppRoute::favorites: return SharedItems(library_.favorites);
    case AppRoute::live: return catalogItems(MediaKind::live);
    case AppRoute::movies: return catalogItems(MediaKind::movie);
    case AppRoute::series: return catalogItems(MediaKind::series);
    case AppRoute::home:
    case AppRoute::account: break;
  }
  return combinedItems();
}

// --- Changing the selection ------------------------------------------------------------------

void AppStore::storeSelection(BrowseSelection selection) {
  scrollOffsets_[route_] = 0;
  browseSelections_[route_] = std::move(selection);
  Q_EMIT browseSelectionsChanged();
  updateBrowseTasks();
}

void AppStore::setQuery(std::string text) {
  BrowseSelection selection = browseSelection();
  if (selection.query() == text) return;
  selection.setQuery(std::move(text));
  storeSelection(std::move(selection));
}

void AppStore::selectCategory(std::string id, std::string title) {
  const BrowseSelection current = browseSelection();
  if (current.category == id) return;
  BrowseSelection selection;
  selection.category = id;
  selection.categoryTitle = std::move(title);
  selection.country = current.country;
  storeSelection(std::move(selection));
  if (!fixtureMode_) {
    environment_.analytics->event("category_select", {{"category_id", hashedContentID(id)}},
                                  std::nullopt);
  }
}

void AppStore::selectCountry(std::string country) {
  BrowseSelection selection = browseSelection();
  if (selection.country == country) return;
  selection.country = std::move(country);
  const std::vector<std::string> categories = channels_.categories(selection.country);
  const std::string chosen = liveCategoryOfSelector(selection.category);
  const bool listed = std::any_of(categories.begin(), categories.end(), [&](const std::string& id) {
    return text::canonicallyEqual(id, chosen);
  });
  if (!listed) {
    selection.category.clear();
    selection.categoryTitle.clear();
  }
  selection.setQuery("");
  selection.page = 1;
  selection.pageBeforeSearch = 1;
  storeSelection(std::move(selection));
}

void AppStore::setPage(std::int64_t page) {
  BrowseSelection selection = browseSelection();
  selection.page = page;
  storeSelection(std::move(selection));
}

// --- In-category search ----------------------------------------------------------------------

QCoro::Task<void> AppStore::runCategorySearch(std::stop_token stop) {
  const std::optional<CategorySearchRequest> request = categorySearchRequest();
  if (!request) co_return;  // the route's earlier results stay
  if (const auto found = categorySearchResults_.find(route_);
      found != categorySearchResults_.end() && found->second.request == *request) {
    co_return;  // already answered
  }
  const QPointer<AppStore> self(this);
  const auto clock = environment_.clock;
  try {
    co_await sleepFor(*clock, kSearchPauseSeconds, stop);
  } catch (const CancellationError&) {
    co_return;  // a newer keystroke restarted the search
  }
  if (!self || categorySearchRequest() != request) co_return;

  // The live route searches the channels of its country and category, in directory order.
  std::optional<ChannelDirectory> directory;
  if (route_ == AppRoute::live) directory = channels_;
  const ItemsSource source = currentItemsSource();
  auto search = [index = categoryIndex_, request = *request, source,
                 directory = std::move(directory), country = browseSelection().country, stop] {
    const std::vector<std::size_t>* positions =
        directory ? &directory->positions(country, request.scope.category) : nullptr;
    SharedItems items = source.resolve();
    std::vector<CatalogItem> found = index->search(request, items.items(), positions, stop);
    return std::pair(std::move(items), std::move(found));
  };
  std::optional<std::pair<SharedItems, std::vector<CatalogItem>>> outcome;
  try {
    outcome = co_await runOnWorker(std::move(search));
  } catch (...) {
    co_return;  // a search ends silently, cancelled or not
  }
  if (!self) co_return;
  adoptCombined(source, outcome->first);
  if (stop.stop_requested() || categorySearchRequest() != request) co_return;
  categorySearchResults_[route_] = CategorySearchResults{*request, std::move(outcome->second)};
  Q_EMIT categorySearchResultsChanged();
}

// --- Presentation ----------------------------------------------------------------------------

QCoro::Task<void> AppStore::refreshPresentation(std::stop_token stop) {
  const AppRoute route = route_;
  const UUID revision = revisionOf(route);
  const QPointer<AppStore> self(this);
  co_await presentationFor(route, true, stop);
  if (!self || stop.stop_requested() || route != AppRoute::home || route_ != route) co_return;
  // A first home build left to finish over older catalogues misses nothing of the newer ones.
  if (revisionOf(route) != revision) co_return;
  const auto found = presentations_.find(route);
  if (found != presentations_.end() && found->second.isCurrent(revision, selectionOf(route).category)) {
    co_return;
  }
  homePresentationMissed_ = revision;
  updateListModels();
}

QCoro::Task<void> AppStore::presentationFor(AppRoute route, bool shown, std::stop_token stop) {
  const UUID revision = revisionOf(route);
  const std::string category = selectionOf(route).category;
  if (route == AppRoute::live || route == AppRoute::account) co_return;
  if (const auto found = presentations_.find(route);
      found != presentations_.end() && found->second.isCurrent(revision, category)) {
    co_return;  // up to date
  }
  const QPointer<AppStore> self(this);
  // The route shown joins a build prepared ahead for the same inputs rather than making a
  // second one; when that build did not publish, it builds after all.
  if (const auto ahead = aheadTasks_.find(route);
      shown && ahead != aheadTasks_.end() && ahead->second && !ahead->second.isDone() &&
      !ahead->second.isCancellationRequested() &&
      aheadInputs_[route] == std::pair(revision, category)) {
    const SharedTask<void> task = ahead->second;
    try {
      co_await task.waitOrLeave(stop);
    } catch (...) {
      co_return;  // left when a newer key cancelled this task; an ahead build never throws
    }
    if (!self || stop.stop_requested() || route_ != route) co_return;
    if (const auto found = presentations_.find(route);
        found != presentations_.end() && found->second.isCurrent(revision, category)) {
      co_return;
    }
  }
  const ItemsSource source = itemsSourceOf(route);
  if (source.empty()) co_return;  // an earlier presentation stays

  const Date day = environment_.wallClock->now();
  // What a build gives back: the combined list when it made one.
  struct Built {
    std::optional<SharedItems> combined;
    BrowsePresentation presentation;
  };
  // A build superseded meanwhile (a newer catalogue, another route shown) stops between its
  // stages rather than holding cores the current builds need.
  auto build = [route, source, category, revision, day, stop] {
    throwIfCancelled(stop);
    start_trace::mark("presentation build runs on a worker", rawValue(route));
    // The home page's shelves read the catalogues where they are: joining 100,000 items
    // first would cost more than the shelves.
    if (!source.items && category.empty()) {
      std::vector<const std::vector<CatalogItem>*> channels;
      std::array<std::vector<CatalogItem>, 3> made;
      for (std::size_t i = 0; i < source.catalogs.size(); ++i) {
        const std::optional<SharedItems>& ready = source.homeChannels[i];
        if (!ready) made[i] = Discovery::homeChannels(source.catalogs[i].items());
        channels.push_back(ready ? &ready->items() : &made[i]);
      }
      std::vector<const Discovery::ListingFacts*> facts;
      for (const auto& made : source.catalogFacts) facts.push_back(made.get());
      BrowsePresentation presentation = buildHomePresentation(
          source.catalogs, channels, *source.homeFeatured, revision, day, stop, facts).first;
      return Built{std::nullopt, std::move(presentation)};
    }
    SharedItems items = source.resolve();
    BrowsePresentation built =
        buildPresentation(route, items.items(), category, revision, day, stop, source.facts.get());
    return Built{std::move(items), std::move(built)};
  };
  std::optional<Built> outcome;
  if (stop.stop_requested()) co_return;  // superseded before it began
  start_trace::mark("presentation build begins", rawValue(route));
  try {
    outcome = co_await runOnWorker(std::move(build));
  } catch (...) {
    co_return;  // nothing to show for it; the earlier presentation stays
  }
  if (!self) co_return;
  start_trace::mark("presentation built", rawValue(route));
  if (outcome->combined) adoptCombined(source, *outcome->combined);
  if (stop.stop_requested()) co_return;
  // The route shown must still be this one; a route prepared ahead only needs its own inputs.
  // A home page with nothing on it yet takes a build over older catalogues: a newer build is
  // on its way, and mostly keeps what this one shows.
  const bool firstHome =
      shown && route == AppRoute::home && category.empty() && homeShowsNothingYet();
  if ((shown && route_ != route) || (revisionOf(route) != revision && !firstHome) ||
      selectionOf(route).category != category) {
    co_return;
  }
  if (route == AppRoute::home && category.empty()) {
    // The kept page stays until a build over every catalogue that comes takes its place: one
    // over those that came first shows less than it.
    if (homeFromStore_ && !loadingKinds_.empty()) co_return;
    // A first page over older catalogues is shown, but only the build over the current ones is
    // what the next start would build first.
    if (revisionOf(route) == revision) keepHomePage(outcome->presentation, day);
  }
  if (route == AppRoute::home) homeFromStore_ = false;
  presentations_[route] = std::move(outcome->presentation);
  Q_EMIT presentationsChanged();
  start_trace::mark("presentation published", rawValue(route));
}

bool AppStore::homeShowsNothingYet() const { return !presentations_.contains(AppRoute::home); }

void AppStore::prepareAhead(AppRoute route) {
  if (route == route_ || !session_) return;
  auto& task = aheadTasks_[route];
  task.cancel();
  aheadInputs_[route] = {revisionOf(route), selectionOf(route).category};
  const QPointer<AppStore> self(this);
  task = SharedTask<void>::start([self, route](std::stop_token stop) -> QCoro::Task<void> {
    if (!self) co_return;
    co_await self->presentationFor(route, false, std::move(stop));
  });
}

void AppStore::prepareWaitingAhead() {
  // Beside the route shown's own build, which went to the workers first: each build holds one
  // core for most of its length, so they do not wait for one another.
  if (aheadWaiting_.empty() || routeLoading()) return;
  for (const AppRoute route : std::exchange(aheadWaiting_, {})) prepareAhead(route);
}

// --- Keyed tasks -----------------------------------------------------------------------------

void AppStore::updateBrowseTasks() {
  const QPointer<AppStore> self(this);
  std::optional<std::tuple<AppRoute, UUID, std::string>> presentationKey;
  if (session_) presentationKey.emplace(route_, browseRevision(), browseSelection().category);
  if (presentationKey != presentationKey_) {
    // A newer catalogue for a home page that shows nothing yet: the build under way finishes
    // and shows its shelves (the oldest such build only), the newer one follows.
    const auto homeWithoutCategory = [](const auto& key) {
      return key && std::get<0>(*key) == AppRoute::home && std::get<2>(*key).empty();
    };
    const bool firstHomeRunning = firstHomeTask_ && !firstHomeTask_.isDone();
    if (homeWithoutCategory(presentationKey_) && homeWithoutCategory(presentationKey) &&
        homeShowsNothingYet() && presentationTask_ && !presentationTask_.isDone() &&
        !firstHomeRunning) {
      firstHomeTask_ = std::move(presentationTask_);
    } else {
      presentationTask_.cancel();
    }
    presentationTask_ = {};
    presentationKey_ = presentationKey;
    if (presentationKey) {
      // Begun here: the build goes to a worker before this event ends, rather than after
      // whatever the event loop holds meanwhile (a screen's build slices, a frame).
      presentationTask_ =
          SharedTask<void>::startNow([self](std::stop_token stop) -> QCoro::Task<void> {
            if (!self) co_return;
            co_await self->refreshPresentation(std::move(stop));
          });
    }
  }

  std::optional<CategorySearchRequest> searchKey;
  if (session_) searchKey = categorySearchRequest();
  if (searchKey != searchKey_) {
    searchTask_.cancel();
    searchTask_ = {};
    searchKey_ = searchKey;
    if (searchKey) {
      searchTask_ = SharedTask<void>::start([self](std::stop_token stop) -> QCoro::Task<void> {
        if (!self) co_return;
        co_await self->runCategorySearch(std::move(stop));
      });
    }
  }
}

// --- Reset -----------------------------------------------------------------------------------

void AppStore::resetBrowse() {
  channels_ = ChannelDirectory();
  combined_.reset();
  const bool had =
      !browseSelections_.empty() || !presentations_.empty() || !categorySearchResults_.empty();
  browseSelections_.clear();
  presentations_.clear();
  categorySearchResults_.clear();
  categoryIndex_ = std::make_shared<CategorySearchIndex>();
  browseRevisions_.clear();
  scrollOffsets_.clear();
  // The keyed tasks belong to the old content; the next change of key starts new ones.
  presentationTask_.cancel();
  firstHomeTask_.cancel();
  searchTask_.cancel();
  for (const auto& [route, task] : aheadTasks_) task.cancel();
  aheadTasks_.clear();
  aheadInputs_.clear();
  aheadWaiting_.clear();
  presentationKey_.reset();
  homePresentationMissed_.reset();
  homeFromStore_ = false;
  keptHome_.reset();
  storedHomeTask_.cancel();
  releaseCatalogueReads();
  searchKey_.reset();
  if (had) {
    Q_EMIT browseSelectionsChanged();
    Q_EMIT presentationsChanged();
    Q_EMIT categorySearchResultsChanged();
  }
}

}  // namespace velmora
