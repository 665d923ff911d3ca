/*
 * Keeps a copy of the store's series detail and derives the season picker and the episode list
 * from it. A store update goes through storeUpdated(), which settles the season before it refills
 * the header and the episodes; picking a season joins that path at updateEpisodes(). The choice is
 * held as a season number, and the picker's index is worked out from it on demand.
 */
#include "app/details/series_details_model.h"

#include <algorithm>

#include "core/browse/detail_texts.h"

namespace velmora {

SeriesDetailsModel::SeriesDetailsModel(QObject* parent)
    : DetailFeatureModel(parent), episodes_(new EpisodeListModel(this)) {
  connect(this, &DetailFeatureModel::storeChanged, this, [this] {
    if (store()) {
      // The unique connection keeps a store that is set again from running updateWatched() twice
      // for one change.
      connect(store(), &AppStore::libraryChanged, this, &SeriesDetailsModel::updateWatched,
              Qt::UniqueConnection);
    }
  });
}

void SeriesDetailsModel::storeUpdated() {
  const std::optional<SeriesDetail>& detail = store()->details();
  if (detail_ == detail) return;
  const bool sameSeries = detail_ && detail && detail_->series.key() == detail->series.key();
  detail_ = detail;
  // Reads detail_ unchecked, so the empty case has to be ruled out first, as the order of the
  // branches below does.
  const auto hasSeason = [this](int number) {
    return std::any_of(detail_->seasons.begin(), detail_->seasons.end(),
                       [number](const Season& s) { return s.number == number; });
  };
  if (!detail_) {
    season_ = 0;
  } else if (!sameSeries || !hasSeason(season_)) {
    season_ = detail_->seasons.empty() ? 0 : static_cast<int>(detail_->seasons.front().number);
  }
  std::optional<CatalogItem> series;
  std::vector<std::string> facts;
  if (detail_) {
    series = detail_->series;
    facts = seriesInformation(detail_->seasons.size(), detail_->episodes().size());
  }
  show(std::move(series), facts);
  Q_EMIT seasonsChanged();
  Q_EMIT seasonChanged();
  updateEpisodes();
}

QStringList SeriesDetailsModel::seasonLabels() const {
  QStringList labels;
  if (!detail_) return labels;
  for (const Season& season : detail_->seasons) {
    labels.push_back(QString::number(season.number) + QStringLiteral(". sezon"));
  }
  return labels;
}

// With seasons 1, 2 and 3 and season_ at 2 this gives 1; if a refresh puts a season 0 in front, it
// gives 2 and the choice stands.
int SeriesDetailsModel::seasonIndex() const {
  if (!detail_) return -1;
  for (std::size_t i = 0; i < detail_->seasons.size(); ++i) {
    if (detail_->seasons[i].number == season_) return static_cast<int>(i);
  }
  return -1;
}

void SeriesDetailsModel::setSeasonIndex(int index) {
  if (!detail_ || index < 0 || index >= static_cast<int>(detail_->seasons.size())) return;
  const int number = static_cast<int>(detail_->seasons[static_cast<std::size_t>(index)].number);
  if (number == season_) return;
  season_ = number;
  Q_EMIT seasonChanged();
  updateEpisodes();
}

void SeriesDetailsModel::updateEpisodes() {
  std::vector<CatalogItem> episodes;
  if (detail_) {
    const auto found = std::find_if(detail_->seasons.begin(), detail_->seasons.end(),
                                    [this](const Season& s) { return s.number == season_; });
    if (found != detail_->seasons.end()) episodes = found->episodes;
  }
  episodes_->setEpisodes(std::move(episodes));
  // The new rows need their marks now: picking a season does not change the library.
  updateWatched();
}

void SeriesDetailsModel::updateWatched() {
  if (store()) episodes_->setWatched(store()->library().watchedEpisodeKeys);
}

void SeriesDetailsModel::playEpisode(int row) {
  const CatalogItem* episode = episodes_->itemAt(row);
  if (!store() || !detail_ || episode == nullptr) return;
  store()->playEpisode(*episode, detail_->episodes());
}

void SeriesDetailsModel::close() {
  // detail_ stays as it is here and empties once storeUpdated() reads the cleared store.
  if (store()) store()->setDetails(std::nullopt);
}

}  // namespace velmora
