// The browse lists as QML sees them: one list model object each, whose rows follow the store.
//
// The models read the store's shared lists (catalogues, presentations, search answers) in
// place; a change of route, selection or content resets their rows, the objects stay.
#include <algorithm>
#include <climits>
#include <utility>

#include "app/state/app_store.h"
#include "app/state/browse_scroll_position.h"
#include "core/async/worker.h"
#include "core/browse/browse_page.h"
#include "core/browse/formatted_count.h"
#include "core/browse/page_jump.h"

namespace velmora {

namespace {

// A shelf shows its first 18 items; the favourites page shows every item of its shelves.
constexpr std::size_t kShelfItems = 18;
// Home and favourites without a category or a presentation: the first page, unpaged.
constexpr std::size_t kPlainGridItems = static_cast<std::size_t>(BrowsePage::capacity);

void detachTask(QCoro::Task<void> task) {
  // Dropping the Task detaches the frame; it frees itself when it finishes.
  (void)task;
}

QString qtext(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

CatalogItemListModel::Content whole(SharedItems items) {
  return {{std::move(items)}, nullptr, 0, SIZE_MAX};
}

int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

}  // namespace

void AppStore::connectListModels() {
  routeItems_ = new CatalogItemListModel(this);
  pagedItems_ = new CatalogItemListModel(this);
  liveRows_ = new CatalogItemListModel(this);
  heroItems_ = new CatalogItemListModel(this);
  shelves_ = new ShelfListModel(this);
  continueWatchingItems_ = new CatalogItemListModel(this);
  searchResults_ = new CatalogItemListModel(this);
  categoryRows_ = new CategoryRowListModel(this);

  const auto favorite = [this](const CatalogItem& item) { return isFavorite(item); };
  for (CatalogItemListModel* model : {routeItems_, pagedItems_, liveRows_, heroItems_,
                                      continueWatchingItems_, searchResults_}) {
    model->setFavoriteTest(favorite);
  }
  shelves_->setFavoriteTest(favorite);

  connect(this, &AppStore::libraryChanged, this, [this] {
    favoriteList_ = SharedItems(library_.favorites);
    updateListModels();
    updateFavoriteRoles();
  });
  connect(this, &AppStore::continueWatchingChanged, this, [this] {
    continueList_ = SharedItems(continueWatching_);
    updateListModels();
  });
  connect(this, &AppStore::favoriteWritesChanged, this, [this] { updateFavoriteRoles(); });
  for (auto signal : {&AppStore::routeChanged, &AppStore::sessionChanged,
                      &AppStore::catalogsChanged, &AppStore::browseSelectionsChanged,
                      &AppStore::presentationsChanged, &AppStore::categorySearchResultsChanged}) {
    connect(this, signal, this, [this] { updateListModels(); });
  }
}

std::vector<SharedItems> AppStore::segmentsOf(AppRoute route) const {
  const auto catalogItems = [this](MediaKind kind) {
    const auto found = catalogs_.find(kind);
    return found == catalogs_.end() ? SharedItems() : SharedItems(found->second);
  };
  switch (route) {
    case AppRoute::favorites: return {favoriteList_};
    case AppRoute::live: return {catalogItems(MediaKind::live)};
    case AppRoute::movies: return {catalogItems(MediaKind::movie)};
    case AppRoute::series: return {catalogItems(MediaKind::series)};
    case AppRoute::home:
    case AppRoute::account: break;
  }
  // The combined list's order, without making it.
  return {catalogItems(MediaKind::movie), catalogItems(MediaKind::series),
          catalogItems(MediaKind::live)};
}

void AppStore::updateListModels() {
  if (routeItems_ == nullptr) return;
  using Content = CatalogItemListModel::Content;
  const BrowseSelection selection = browseSelection();
  const std::optional<CategorySearchRequest> request = categorySearchRequest();
  const std::vector<SharedItems> segments = segmentsOf(route_);

  routeItems_->setContent({segments, nullptr, 0, SIZE_MAX});
  // The continue-watching shelf belongs to the home page, and steps aside for a search.
  continueWatchingItems_->setContent(route_ == AppRoute::home && !request ? whole(continueList_)
                                                                          : Content{});
  categoryRows_->setCurrent(qtext(selection.category));

  // The search answer, only for the request on show.
  const CategorySearchResults* results = nullptr;
  if (const auto found = categorySearchResults_.find(route_);
      request && found != categorySearchResults_.end() && found->second.request == *request) {
    results = &found->second;
  }
  searchResults_->setContent(results ? whole(SharedItems(results->items.shared())) : Content{});

  // The presentation, only when it was built for the route's revision and category. Home
  // without a category keeps its earlier hero and shelves while the next are built over a
  // newer catalogue, and before its first shows nothing rather than a plain grid that the
  // hero and shelves would replace a moment later.
  const BrowsePresentation* presentation = nullptr;
  bool homeWaits = false;
  if (const auto found = presentations_.find(route_);
      found != presentations_.end() &&
      found->second.isCurrent(browseRevision(), selection.category)) {
    presentation = &found->second;
  } else if (route_ == AppRoute::home && selection.category.empty() && session_) {
    if (found != presentations_.end() && found->second.category.empty()) {
      presentation = &found->second;
    } else {
      homeWaits = homePresentationMissed_ != browseRevision();
    }
  }
  // Hero and shelves without a category or a search; on movies and series on page 1 only.
  const bool kindRoute = route_ == AppRoute::movies || route_ == AppRoute::series;
  const bool browsing = presentation && presentation->category.empty() && !request &&
                        (!kindRoute || selection.page == 1);
  const bool presents =
      browsing && (!presentation->hero.empty() || !presentation->shelves.empty());
  heroItems_->setContent(browsing ? whole(SharedItems(presentation->hero.shared())) : Content{});
  shelves_->setShelves(browsing ? presentation->shelves : SharedList<Shelf>(),
                       route_ == AppRoute::favorites ? SIZE_MAX : kShelfItems);

  // The grid: what it lists, whether that is still on its way, and whether it pages.
  Content grid;
  GridState state;
  bool paged = true;
  if (request) {
    state.pending = results == nullptr;
    if (results) grid.segments = {SharedItems(results->items.shared())};
  } else if (route_ == AppRoute::live) {
    const std::string category = liveCategory();
    auto key = std::make_tuple(selection.country, category, catalogStamp_);
    if (livePositionsKey_ != key) {
      livePositionsKey_ = key;
      livePositions_ = std::make_shared<const std::vector<std::size_t>>(
          channels_.positions(selection.country, category));
    }
    grid.segments = segments;
    grid.positions = livePositions_;
  } else if (!selection.category.empty()) {
    state.pending = presentation == nullptr;
    if (presentation) grid.segments = {SharedItems(presentation->filtered.shared())};
  } else if (kindRoute) {
    grid.segments = segments;
  } else {
    // Home and favourites show their first items in a plain grid only while there is no hero
    // or shelf to show. A home page built over the catalogues that came first with nothing on
    // it (the series alone make no hero) waits likewise, while the others are on their way or
    // a build over what came since runs.
    if (route_ == AppRoute::home && presentation && !presents &&
        (!loadingKinds_.empty() || (!presentation->isCurrent(browseRevision(), "") &&
                                    homePresentationMissed_ != browseRevision()))) {
      homeWaits = true;
    }
    state.pending = homeWaits;
    if (!presents && !homeWaits) grid.segments = segments;
    grid.limit = kPlainGridItems;
    paged = false;
  }
  std::size_t total = 0;
  if (grid.positions) {
    total = grid.positions->size();
  } else {
    for (const SharedItems& segment : grid.segments) total += segment.size();
  }
  const BrowsePage page(static_cast<std::int64_t>(total), paged ? selection.page : 1);
  if (paged) {
    grid.first = static_cast<std::size_t>(page.range().lowerBound);
    grid.limit = static_cast<std::size_t>(page.range().size());
  }
  state.pageNumber = clampToInt(page.number());
  state.pageCount = paged ? clampToInt(page.count()) : 1;
  state.total = clampToInt(static_cast<std::int64_t>(total));
  if (results && !results->items.empty()) {
    state.resultCountText =
        qtext(formattedCount(static_cast<std::int64_t>(results->items.size())) + " sonuç");
  }
  if (route_ == AppRoute::live) {
    liveRows_->setContent(std::move(grid));
    pagedItems_->clear();
  } else {
    pagedItems_->setContent(std::move(grid));
    liveRows_->clear();
  }
  if (!(state == grid_)) {
    grid_ = std::move(state);
    Q_EMIT gridChanged();
  }
}

void AppStore::updateFavoriteRoles() {
  for (CatalogItemListModel* model : {routeItems_, pagedItems_, liveRows_, heroItems_,
                                      continueWatchingItems_, searchResults_}) {
    model->favoritesChanged();
  }
  shelves_->favoritesChanged();
}

// --- Row actions -----------------------------------------------------------------------------

const CatalogItem* AppStore::rowItem(QObject* model, int row) const {
  if (auto* items = qobject_cast<CatalogItemListModel*>(model)) return items->itemAt(row);
  return nullptr;
}

void AppStore::playRow(QObject* model, int row) {
  if (const CatalogItem* item = rowItem(model, row)) play(CatalogItem(*item));
}

void AppStore::inspectRow(QObject* model, int row) {
  if (const CatalogItem* item = rowItem(model, row)) inspect(CatalogItem(*item));
}

void AppStore::toggleFavoriteRow(QObject* model, int row) {
  if (const CatalogItem* item = rowItem(model, row)) toggleFavorite(CatalogItem(*item));
}

// --- Category picker -------------------------------------------------------------------------

void AppStore::prepareCategoryRows() {
  // A sheet that opens starts with an empty search field, even over rows made before.
  categoryRows_->setQuery(QString());
  const std::pair key(route_, browseRevision());
  if (categoryRowsKey_ == key && categoryRows_->rows()) return;
  categoryRowsKey_ = key;
  categoryRows_->setPreparing();
  detachTask(prepareRows(QPointer<AppStore>(this), key.first, key.second, currentItemsSource()));
}

QCoro::Task<void> AppStore::prepareRows(QPointer<AppStore> self, AppRoute route, UUID revision,
                                        ItemsSource source) {
  auto build = [source] {
    SharedItems items = source.resolve();
    auto rows = std::make_shared<const CategoryRows>(categoryRows(items.items()));
    return std::pair(std::move(items), std::move(rows));
  };
  std::optional<std::pair<SharedItems, std::shared_ptr<const CategoryRows>>> outcome;
  try {
    outcome = co_await runOnWorker(std::move(build));
  } catch (...) {
    co_return;  // the picker keeps showing that it prepares; a reopen tries again
  }
  if (!self) co_return;
  self->adoptCombined(source, outcome->first);
  // Rows of another route or revision never replace those asked for since.
  if (self->categoryRowsKey_ != std::pair(route, revision)) co_return;
  self->categoryRows_->setRows(std::move(outcome->second));
}

void AppStore::chooseCategoryRow(int row) {
  if (row < 0 || row >= categoryRows_->count()) return;
  selectCategory(categoryRows_->idAt(row).toStdString(), categoryRows_->titleAt(row).toStdString());
}

// --- Pager and scroll offset -----------------------------------------------------------------

bool AppStore::submitPageJump(const QString& input) {
  const PageJump jump{grid_.pageNumber, grid_.pageCount};
  const std::optional<std::int64_t> page = jump.choice(input.toStdString());
  if (!page) return false;
  setPage(*page);
  return true;
}

QString AppStore::scrollKey() const {
  return qtext(BrowseScrollPosition::key(route_, browseSelection(),
                                         session_ ? session_->sourceScope : std::string()));
}

double AppStore::savedScrollOffset() const {
  const auto found = scrollOffsets_.find(route_);
  return found == scrollOffsets_.end() ? 0 : found->second;
}

bool AppStore::saveScrollOffset(const QString& key, double y) {
  // A view that was replaced (other route, selection or source) reports into nothing.
  if (key != scrollKey()) return false;
  scrollOffsets_[route_] = BrowseScrollPosition::savedOffset(y);
  return true;
}

}  // namespace velmora
