#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractListModel>

#include "app/state/shared_items.h"
#include "core/model/catalog_item.h"

namespace velmora {

// A list of catalogue items as QML sees it, over lists shared with the store: one or more
// segments read as one list (the home page's films, series and channels without combining
// them), optionally through a list of positions, and one range of that (a grid page). Setting
// new content resets the rows of this same object; nothing is copied.
class CatalogItemListModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    ItemIDRole,
    KindRole,
    TitleRole,
    CategoryIDRole,
    CategoryNameRole,
    ArtworkURLRole,
    SourceTitleRole,
    ScopeRole,
    SeriesIDRole,
    SeasonRole,
    EpisodeRole,
    DescriptionRole,
    ReleaseYearRole,
    MetadataLineRole,  // kind and year: the poster card's line
    DetailLineRole,    // kind, year and category: the hero's and the search list's line
    LineupLineRole,    // a channel's line-up category and country titles; "" for others
    FavoriteRole,
    SoundKeyRole,  // the poster sound's key: scope followed by key
  };

  struct Content {
    std::vector<SharedItems> segments;
    std::shared_ptr<const std::vector<std::size_t>> positions;  // into the segments; null: all
    std::size_t first = 0;                                     // of the range shown
    std::size_t limit = SIZE_MAX;                               // rows at most

    friend bool operator==(const Content& a, const Content& b);
  };

  explicit CatalogItemListModel(QObject* parent = nullptr);

  // Resets the rows unless the content is the same lists, positions and range, or shows the
  // same items in the same rows (compared for short lists only: shelves, the hero, a page).
  void setContent(Content content);
  void clear() { setContent({}); }
  const Content& content() const noexcept { return content_; }

  // Whether an item is a favourite (the store's rule); favouritesChanged() refreshes the role.
  void setFavoriteTest(std::function<bool(const CatalogItem&)> test);
  void favoritesChanged();

  // The item of a row; null outside the rows.
  const CatalogItem* itemAt(int row) const;
  int count() const noexcept { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  static constexpr std::size_t kRowsComparedOnChange = 64;

  static const CatalogItem* resolveIn(const Content& content, std::size_t index);
  static std::size_t rowsOf(const Content& content) noexcept;
  std::size_t available() const noexcept;
  bool showsSameRows(const Content& content) const;

  Content content_;
  int rows_ = 0;
  std::function<bool(const CatalogItem&)> favoriteTest_;
};

}  // namespace velmora
