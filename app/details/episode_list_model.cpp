/*
 * Serves one season's episodes and their watched marks to a view. New episodes reset the whole
 * model and clear the marks, so setWatched() has to follow setEpisodes(); it then signals just the
 * rows whose mark changed.
 */
#include "app/details/episode_list_model.h"

#include <utility>

namespace velmora {

void EpisodeListModel::setEpisodes(std::vector<CatalogItem> episodes) {
  // An equal list returns before the reset, which keeps the marks and the view's position.
  if (episodes == episodes_) return;
  const bool counted = episodes.size() != episodes_.size();
  beginResetModel();
  episodes_ = std::move(episodes);
  // Resized within the reset, so a view never reads a row that has no mark.
  watched_.assign(episodes_.size(), false);
  endResetModel();
  if (counted) Q_EMIT countChanged();
}

void EpisodeListModel::setWatched(const PersonalLibrary::KeySet& keys) {
  for (std::size_t row = 0; row < episodes_.size(); ++row) {
    const bool watched = keys.count(episodes_[row].key()) != 0;
    if (watched_[row] == watched) continue;
    watched_[row] = watched;
    const QModelIndex at = index(static_cast<int>(row));
    Q_EMIT dataChanged(at, at, {WatchedRole});
  }
}

const CatalogItem* EpisodeListModel::itemAt(int row) const {
  if (row < 0 || row >= count()) return nullptr;
  return &episodes_[static_cast<std::size_t>(row)];
}

int EpisodeListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : count();
}

QVariant EpisodeListModel::data(const QModelIndex& index, int role) const {
  const CatalogItem* item = itemAt(index.row());
  // An invalid index has row -1, for which itemAt() gives null.
  if (item == nullptr || index.parent().isValid()) return {};
  switch (role) {
    case KeyRole: return QString::fromStdString(item->key());
    case TitleRole: return QString::fromStdString(item->title);
    case ArtworkURLRole: return QString::fromStdString(item->artworkURL);
    case SeasonRole: return QVariant::fromValue<qint64>(item->season);
    case EpisodeRole: return QVariant::fromValue<qint64>(item->episode);
    // vector<bool> yields a proxy object, so it is made a plain bool for the QVariant.
    case WatchedRole: return bool(watched_[static_cast<std::size_t>(index.row())]);
    default: return {};
  }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const {
  return {{KeyRole, "key"},         {TitleRole, "title"},     {ArtworkURLRole, "artworkURL"},
          {SeasonRole, "season"},   {EpisodeRole, "episode"}, {WatchedRole, "watched"}};
}

}  // namespace velmora
