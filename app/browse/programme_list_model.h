#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include "core/async/clock.h"
#include "core/browse/programme_schedule.h"
#include "core/model/programme.h"

namespace velmora {

// A channel's programme guide as rows: the start time, the date line (only for another day
// than now), the title and the on-air mark. While it holds programmes it looks at its clock
// every 30 seconds and updates the marks and date lines that changed; new programmes come only
// through setProgrammes().
class ProgrammeListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // The instant the marks were last worked out for (seconds since 2001).
  Q_PROPERTY(double now READ now NOTIFY nowChanged)

 public:
  enum Role { ProgrammeIDRole = Qt::UserRole + 1, TitleRole, TimeTextRole, DateLineRole, LiveRole };

  static constexpr double kRefreshSeconds = 30;

  // On the wall clock, in the machine's time zone.
  explicit ProgrammeListModel(QObject* parent = nullptr);
  // `clock` counts seconds since 2001 (a Date); `zoneID` "" is the machine's time zone.
  ProgrammeListModel(std::shared_ptr<Clock> clock, std::string_view zoneID,
                     QObject* parent = nullptr);
  ~ProgrammeListModel() override;

  void setProgrammes(std::vector<Programme> programmes);
  const std::vector<Programme>& programmes() const noexcept { return programmes_; }
  int count() const noexcept { return static_cast<int>(programmes_.size()); }
  double now() const noexcept { return now_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();
  void nowChanged();

 private:
  struct Marks {
    bool live = false;
    std::string dateLine;
    friend bool operator==(const Marks&, const Marks&) = default;
  };
  Marks marksOf(const Programme& programme) const;
  void tick();
  void schedule();

  std::shared_ptr<Clock> clock_;
  ProgrammeClock texts_;
  std::vector<Programme> programmes_;
  std::vector<Marks> marks_;
  std::vector<std::string> times_;
  double now_ = 0;
  std::unique_ptr<ClockAlarm> alarm_;
};

}  // namespace velmora
