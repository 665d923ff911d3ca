// What the discovery screen reads besides the browse lists: the header's texts, which content
// the scroll area shows, and the live route's country menu and category chips. All of it is
// derived from the store's state; nothing here walks a catalogue.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/state/app_store.h"
#include "app/state/selector_text.h"
#include "core/browse/formatted_count.h"
#include "core/lineup/live_lineup.h"

namespace velmora {

namespace {

// The explicit length keeps text after an embedded null byte, which a plain C string conversion
// would cut off.
QString qtext(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Home, favourites and account belong to no single kind and give nullopt, which routeLoading takes
// as a cue to look at all kinds.
std::optional<MediaKind> kindOf(AppRoute route) {
  switch (route) {
    case AppRoute::live: return MediaKind::live;
    case AppRoute::movies: return MediaKind::movie;
    case AppRoute::series: return MediaKind::series;
    default: return std::nullopt;
  }
}

}  // namespace

// Must run before anything calls updateDiscovery, which uses both models without a null check. A
// second run would replace the models and connect every signal twice.
void AppStore::connectDiscovery() {
  liveCountries_ = new BrowseChoiceListModel(this);
  liveCategories_ = new BrowseChoiceListModel(this);
  // discoveryChanged must stay out of this list: updateDiscovery emits it on each run and would
  // call itself without end.
  for (auto signal : {&AppStore::routeChanged, &AppStore::sessionChanged,
                      &AppStore::catalogsChanged, &AppStore::browseSelectionsChanged,
                      &AppStore::libraryChanged, &AppStore::loadingKindsChanged,
                      &AppStore::presentationsChanged, &AppStore::categorySearchResultsChanged,
                      &AppStore::gridChanged}) {
    connect(this, signal, this, [this] { updateDiscovery(); });
  }
  // Fills the models from the present state, since no signal may have fired yet.
  updateDiscovery();
}

// Rebuilds both lists from scratch. Away from the live route they stay empty, so setChoices clears
// what the live page had shown.
void AppStore::updateDiscovery() {
  const BrowseSelection selection = browseSelection();
  std::vector<BrowseChoiceListModel::Choice> countries;
  std::vector<BrowseChoiceListModel::Choice> categories;
  if (route_ == AppRoute::live) {
    // The empty id stands for no country filter, so this row is selected exactly when the
    // selection names no country.
    countries.push_back({QString(), QStringLiteral("Tüm ülkeler"), {}, selection.country.empty()});
    for (const std::string& id : channels_.countries()) {
      countries.push_back({qtext(id), qtext(LiveLineup::countryTitle(id)), {},
                           id == selection.country});
    }
    const std::string chosen = liveCategory();
    for (const std::string& id : channels_.categories(selection.country)) {
      // Counted within the selected country, so the same category can show another number after a
      // country change.
      const auto size = channels_.positions(selection.country, id).size();
      categories.push_back({qtext(id), qtext(LiveLineup::categoryTitle(id)),
                            qtext(formattedCount(static_cast<std::int64_t>(size))),
                            id == chosen});
    }
  }
  liveCountries_->setChoices(std::move(countries));
  liveCategories_->setChoices(std::move(categories));
  Q_EMIT discoveryChanged();
}

QString AppStore::browseQueryText() const {
  return qtext(browseSelection().query());
}

QString AppStore::browseCategoryText() const {
  return qtext(browseSelection().category);
}

QString AppStore::browseCategoryTitleText() const {
  return qtext(browseSelection().categoryTitle);
}

QString AppStore::browseCountryText() const {
  return qtext(browseSelection().country);
}

QString AppStore::countryMenuTitle() const {
  const std::string country = browseSelection().country;
  return country.empty() ? QStringLiteral("Ülkeler") : qtext(LiveLineup::countryTitle(country));
}

// Adds up segment sizes, so a route made of several catalogues needs no joined list just to be
// counted.
std::size_t AppStore::routeItemCount() const {
  std::size_t total = 0;
  for (const SharedItems& segment : segmentsOf(route_)) total += segment.size();
  return total;
}

QString AppStore::routeCountText() const {
  if (route_ == AppRoute::home || route_ == AppRoute::account) return {};
  const auto count = static_cast<std::int64_t>(routeItemCount());
  return qtext(formattedCount(count) + (route_ == AppRoute::live ? " kanal" : " içerik"));
}

// The live test comes first, so a chosen live category keeps the channel wording; on the other
// routes a category overrides the route's own text.
QString AppStore::searchPlaceholder() const {
  if (route_ == AppRoute::live) return QStringLiteral("Bu kategoride kanal ara");
  if (!browseSelection().category.empty()) return QStringLiteral("Bu kategoride ara");
  switch (route_) {
    case AppRoute::movies: return QStringLiteral("Filmlerde ara");
    case AppRoute::series: return QStringLiteral("Dizilerde ara");
    case AppRoute::favorites: return QStringLiteral("Favorilerde ara");
    default: return QStringLiteral("Katalogda ara");
  }
}

// With only series still loading, the films route reports false while home and favourites report
// true.
bool AppStore::routeLoading() const {
  if (const std::optional<MediaKind> kind = kindOf(route_)) return loadingKinds_.count(*kind) > 0;
  return !loadingKinds_.empty();
}

// Having an entry is not enough: it must also match the route's present revision and category, and
// renewBrowseRevision changes that revision.
bool AppStore::routePresented() const {
  if (route_ == AppRoute::live || route_ == AppRoute::account) return true;
  const auto found = presentations_.find(route_);
  return found != presentations_.end() &&
         found->second.isCurrent(revisionOf(route_), selectionOf(route_).category);
}

// Choosing a category or searching ends this, because the stored page answers neither.
bool AppStore::routeShowsStoredPage() const {
  return route_ == AppRoute::home && homeFromStore_ && browseSelection().category.empty() &&
         !categorySearchRequest();
}

// The order of the tests decides the result, and an account page gets an empty string.
QString AppStore::discoveryContent() const {
  if (route_ == AppRoute::account) return {};
  // A stored home page can be shown before any catalogue has arrived, so a count of zero does not
  // make it empty.
  if (routeItemCount() == 0 && !routeShowsStoredPage()) {
    return routeLoading() ? QStringLiteral("loading") : QStringLiteral("empty");
  }
  // A home page that waits for its hero and shelves while catalogues load is still loading.
  if (route_ == AppRoute::home && grid_.pending && routeLoading() && !categorySearchRequest() &&
      browseSelection().category.empty()) {
    return QStringLiteral("loading");
  }
  // Tested before the search, so a search on the live route still yields "live".
  if (route_ == AppRoute::live) return QStringLiteral("live");
  return categorySearchRequest() ? QStringLiteral("search") : QStringLiteral("browse");
}

bool AppStore::gridChannelsOnly() const {
  // A page holds at most 36 rows.
  const int rows = pagedItems_->count();
  for (int row = 0; row < rows; ++row) {
    if (pagedItems_->itemAt(row)->kind != MediaKind::live) return false;
  }
  // A page without rows is not a channels page, although the loop found nothing against it.
  return rows > 0;
}

// Takes the bare id that updateDiscovery put in the chip. The prefix goes only into the selector;
// the title is looked up from the bare id.
void AppStore::chooseLiveCategory(const QString& category) {
  const std::string id = category.toStdString();
  selectCategory(std::string(kLiveCategorySelectorPrefix) + id, LiveLineup::categoryTitle(id));
}

}  // namespace velmora
