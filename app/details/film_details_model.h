#pragma once

#include <QtQml/qqmlregistration.h>
#include <QString>

#include "app/browse/programme_list_model.h"
#include "app/details/detail_feature_model.h"

namespace velmora {

// The sheet of a film, an episode or a live channel: the store's `filmDetails` (the fuller
// record once the film information arrived) and, for a channel, the state of its programme
// guide ("failed", "rows" or "loading"; "" for other kinds) with the guide's rows.
class FilmDetailsModel : public DetailFeatureModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString section READ section NOTIFY itemChanged)
  Q_PROPERTY(QString sectionIcon READ sectionIcon NOTIFY itemChanged)
  Q_PROPERTY(QString guideState READ guideState NOTIFY guideChanged)
  Q_PROPERTY(velmora::ProgrammeListModel* programmes READ programmes CONSTANT)
  // A retry of the guide is on its way (its button waits meanwhile).
  Q_PROPERTY(bool guideLoading READ guideLoading NOTIFY guideChanged)

 public:
  explicit FilmDetailsModel(QObject* parent = nullptr);

  QString section() const;
  QString sectionIcon() const;
  QString guideState() const { return guideState_; }
  bool guideLoading() const;
  ProgrammeListModel* programmes() const noexcept { return programmes_; }

  // Asks for the channel's guide again, past its deadline.
  Q_INVOKABLE void retryGuide();
  void close() override;

 Q_SIGNALS:
  void guideChanged();

 protected:
  void storeUpdated() override;

 private:
  void updateGuide();

  ProgrammeListModel* programmes_;
  QString guideState_;
};

}  // namespace velmora
