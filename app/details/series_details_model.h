#pragma once

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QStringList>

#include "app/details/detail_feature_model.h"
#include "app/details/episode_list_model.h"
#include "core/model/series_detail.h"

namespace velmora {

// The series sheet over the store's `details`: the header with its season and episode counts,
// the season picker (its labels and the chosen index) and the chosen season's episodes with
// their watched marks. A new series starts at its first season; a refreshed detail of the same
// series keeps the chosen season.
class SeriesDetailsModel : public DetailFeatureModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList seasonLabels READ seasonLabels NOTIFY seasonsChanged)
  Q_PROPERTY(int seasonIndex READ seasonIndex WRITE setSeasonIndex NOTIFY seasonChanged)
  Q_PROPERTY(int season READ season NOTIFY seasonChanged)
  Q_PROPERTY(velmora::EpisodeListModel* episodes READ episodes CONSTANT)

 public:
  explicit SeriesDetailsModel(QObject* parent = nullptr);

  QStringList seasonLabels() const;
  int seasonIndex() const;
  void setSeasonIndex(int index);
  // The chosen season's number; 0 for a series without seasons.
  int season() const noexcept { return season_; }
  EpisodeListModel* episodes() const noexcept { return episodes_; }

  // Hands every episode of the series to the store, then plays the row's episode.
  Q_INVOKABLE void playEpisode(int row);
  void close() override;

 Q_SIGNALS:
  void seasonsChanged();
  void seasonChanged();

 protected:
  void storeUpdated() override;

 private:
  void updateEpisodes();
  void updateWatched();

  std::optional<SeriesDetail> detail_;
  int season_ = 0;
  EpisodeListModel* episodes_;
};

}  // namespace velmora
