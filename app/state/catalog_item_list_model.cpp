/*
 * Turns a row number into an element of the shared lists at each read, so no item is stored here.
 * setContent() chooses between doing nothing, a silent swap and a full reset; it alone changes
 * content_ and rows_, and keeps rows_ equal to rowsOf(content_). data() goes through itemAt(),
 * which checks the row and leaves the lookup to resolveIn(). Favourites are not stored either: the
 * installed test is asked at each read, so views learn of changed answers only through
 * favoritesChanged().
 */
#include "app/state/catalog_item_list_model.h"

#include <algorithm>
#include <climits>

#include "core/browse/metadata_line.h"
#include "core/lineup/live_lineup.h"

namespace velmora {

namespace {

QString qtext(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

bool operator==(const CatalogItemListModel::Content& a, const CatalogItemListModel::Content& b) {
  // The positions compare as shared pointers: another vector with equal numbers counts as
  // different, and showsSameRows() then decides.
  if (a.positions != b.positions || a.first != b.first || a.limit != b.limit ||
      a.segments.size() != b.segments.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.segments.size(); ++i) {
    // The same list object, not equal elements: a reload gives new lists.
    if (&a.segments[i].items() != &b.segments[i].items()) return false;
  }
  return true;
}

CatalogItemListModel::CatalogItemListModel(QObject* parent) : QAbstractListModel(parent) {}

// Counts the rows a content would show. With 45 items, first 40 and limit 20, it gives min(45 -
// 40, 20) = 5, a short last page.
std::size_t CatalogItemListModel::rowsOf(const Content& content) noexcept {
  std::size_t total = 0;
  if (content.positions) {
    total = content.positions->size();
  } else {
    for (const SharedItems& segment : content.segments) total += segment.size();
  }
  // Must come before the subtraction below, which is unsigned and would wrap to a huge count for a
  // range that starts past the end.
  if (content.first >= total) return 0;
  // INT_MAX is a bound because Qt counts rows in int and setContent() casts this result.
  return std::min({total - content.first, content.limit, static_cast<std::size_t>(INT_MAX)});
}

std::size_t CatalogItemListModel::available() const noexcept { return rowsOf(content_); }

bool CatalogItemListModel::showsSameRows(const Content& content) const {
  const std::size_t rows = rowsOf(content);
  // Differing row counts need a reset anyway. The cap bounds the cost of comparing items by value:
  // 64 rows are compared, 65 always go to a reset. Two empty contents pass as the same.
  if (rows != static_cast<std::size_t>(rows_) || rows > kRowsComparedOnChange) return false;
  for (std::size_t row = 0; row < rows; ++row) {
    const CatalogItem* shown = resolveIn(content_, content_.first + row);
    const CatalogItem* next = resolveIn(content, content.first + row);
    // A position that leads to no item counts as a difference, so such content is never swapped in
    // silently.
    if (shown == nullptr || next == nullptr || !(*shown == *next)) return false;
  }
  return true;
}

void CatalogItemListModel::setContent(Content content) {
  if (content == content_) return;
  // A rebuilt list with the same items in the same order (a shelf or the hero when another
  // catalogue arrives) changes no row: the views keep their delegates, focus and scroll.
  if (showsSameRows(content)) {
    // The content is still replaced, although no signal is sent: later reads come from the new
    // lists, and this model lets go of the old ones.
    content_ = std::move(content);
    return;
  }
  const int before = rows_;
  beginResetModel();
  content_ = std::move(content);
  // Set between the begin and end of the reset, so that views asking for rowCount() when it ends
  // already get the new number. countChanged follows only after that.
  rows_ = static_cast<int>(available());
  endResetModel();
  if (rows_ != before) Q_EMIT countChanged();
}

void CatalogItemListModel::setFavoriteTest(std::function<bool(const CatalogItem&)> test) {
  favoriteTest_ = std::move(test);
  favoritesChanged();
}

void CatalogItemListModel::favoritesChanged() {
  // Without rows there is no valid index to name: index(rows_ - 1) would be index(-1). Naming the
  // one role spares the views from reading the others again.
  if (rows_ > 0) Q_EMIT dataChanged(index(0), index(rows_ - 1), {FavoriteRole});
}

// Finds an item in up to two steps: through the positions, if there are any, then by walking the
// segments. With segments of 3 and 5 items, index 4 passes the first (4 - 3 = 1) and gives element
// 1 of the second.
const CatalogItem* CatalogItemListModel::resolveIn(const Content& content, std::size_t index) {
  if (content.positions) {
    if (index >= content.positions->size()) return nullptr;
    index = (*content.positions)[index];
  }
  for (const SharedItems& segment : content.segments) {
    if (index < segment.size()) return &segment.items()[index];
    index -= segment.size();
  }
  return nullptr;  // a position past the lists
}

const CatalogItem* CatalogItemListModel::itemAt(int row) const {
  if (row < 0 || row >= rows_) return nullptr;
  // Rows count from the start of the range: with first 40, row 2 is index 42 of the positions or
  // joined segments.
  return resolveIn(content_, content_.first + static_cast<std::size_t>(row));
}

int CatalogItemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant CatalogItemListModel::data(const QModelIndex& index, int role) const {
  // Refuses invalid indexes, those of another model and those with a parent, since the list is
  // flat.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const CatalogItem* item = itemAt(index.row());
  if (item == nullptr) return {};
  switch (role) {
    case KeyRole: return qtext(item->key());
    case ItemIDRole: return qtext(item->id);
    case KindRole: return qtext(std::string(rawValue(item->kind)));
    case Qt::DisplayRole:
    case TitleRole: return qtext(item->title);
    case CategoryIDRole: return qtext(item->categoryID);
    case CategoryNameRole: return qtext(item->categoryName);
    case ArtworkURLRole: return qtext(item->artworkURL);
    case SourceTitleRole: return qtext(item->sourceTitle);
    case ScopeRole: return qtext(item->scope);
    case SeriesIDRole: return qtext(item->seriesID);
    case SeasonRole: return static_cast<qint64>(item->season);
    case EpisodeRole: return static_cast<qint64>(item->episode);
    case DescriptionRole: return qtext(item->description);
    case ReleaseYearRole: return static_cast<qint64>(item->releaseYear);
    case MetadataLineRole: return qtext(metadataLine(*item, false));
    case DetailLineRole: return qtext(metadataLine(*item, true));
    case LineupLineRole: {
      if (item->kind != MediaKind::live) return QString();
      const LiveInfo info = LiveLineup::info(*item);
      return qtext(LiveLineup::categoryTitle(info.categoryID) + "  \u00B7  " +
                   LiveLineup::countryTitle(info.countryID));
    }
    // Until a test is installed, no item is a favourite.
    case FavoriteRole: return favoriteTest_ ? favoriteTest_(*item) : false;
    case SoundKeyRole: return qtext(item->scope + item->key());
    default: return {};
  }
}

QHash<int, QByteArray> CatalogItemListModel::roleNames() const {
  return {
      {Qt::DisplayRole, "display"},
      {KeyRole, "key"},
      {ItemIDRole, "itemID"},
      {KindRole, "kind"},
      {TitleRole, "title"},
      {CategoryIDRole, "categoryID"},
      {CategoryNameRole, "categoryName"},
      {ArtworkURLRole, "artworkURL"},
      {SourceTitleRole, "sourceTitle"},
      {ScopeRole, "scope"},
      {SeriesIDRole, "seriesID"},
      {SeasonRole, "season"},
      {EpisodeRole, "episode"},
      {DescriptionRole, "description"},
      {ReleaseYearRole, "releaseYear"},
      {MetadataLineRole, "metadataLine"},
      {DetailLineRole, "detailLine"},
      {LineupLineRole, "lineupLine"},
      {FavoriteRole, "favorite"},
      {SoundKeyRole, "soundKey"},
  };
}

}  // namespace velmora
