/*
 * Keeps two lists beside the programmes, with one entry per row: start times worked out once per
 * list, and marks that depend on now_. setProgrammes() fills all three and sets an alarm. The
 * alarm posts tick() to the model's thread, which refreshes now_ and the marks and sets the next
 * alarm, so the cycle goes on while there are programmes.
 */
#include "app/browse/programme_list_model.h"

#include <QMetaObject>
#include <QPointer>

#include "core/async/wall_clock.h"

namespace velmora {

ProgrammeListModel::ProgrammeListModel(QObject* parent)
    : ProgrammeListModel(std::make_shared<WallClock>(), {}, parent) {}

ProgrammeListModel::ProgrammeListModel(std::shared_ptr<Clock> clock, std::string_view zoneID,
                                       QObject* parent)
    : QAbstractListModel(parent), clock_(std::move(clock)), texts_(zoneID) {
  now_ = clock_->now();
}

ProgrammeListModel::~ProgrammeListModel() = default;

void ProgrammeListModel::setProgrammes(std::vector<Programme> programmes) {
  alarm_.reset();
  beginResetModel();
  programmes_ = std::move(programmes);
  // Read before the loop, since marksOf() works against now_.
  now_ = clock_->now();
  marks_.clear();
  times_.clear();
  marks_.reserve(programmes_.size());
  times_.reserve(programmes_.size());
  for (const Programme& programme : programmes_) {
    marks_.push_back(marksOf(programme));
    times_.push_back(texts_.timeText(programme.startsAt));
  }
  endResetModel();
  Q_EMIT countChanged();
  Q_EMIT nowChanged();
  schedule();
}

ProgrammeListModel::Marks ProgrammeListModel::marksOf(const Programme& programme) const {
  return Marks{isOnAir(programme, now_), texts_.dateLine(programme.startsAt, now_)};
}

void ProgrammeListModel::schedule() {
  // An empty guide has no timeline of its own.
  if (programmes_.empty()) return;
  // The wake-up may come on the thread that moves the clock: it only posts the tick here.
  QPointer<ProgrammeListModel> self(this);
  // Counted from the stored now_, not from a fresh reading: marks worked out at 1000 are due again
  // at 1030.
  alarm_ = clock_->schedule(now_ + kRefreshSeconds, [self] {
    QMetaObject::invokeMethod(
        self.data(),
        [self] {
          if (self) self->tick();
        },
        Qt::QueuedConnection);
  });
}

void ProgrammeListModel::tick() {
  now_ = clock_->now();
  for (std::size_t row = 0; row < programmes_.size(); ++row) {
    Marks marks = marksOf(programmes_[row]);
    // Start times do not move with the clock, so a row that keeps both its mark and its date line
    // needs no signal.
    if (marks == marks_[row]) continue;
    marks_[row] = std::move(marks);
    const QModelIndex at = index(static_cast<int>(row));
    Q_EMIT dataChanged(at, at, {LiveRole, DateLineRole});
  }
  // Sent even when no row changed, because now_ was read anew.
  Q_EMIT nowChanged();
  schedule();
}

int ProgrammeListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: rows have no children, so a valid parent counts none.
  return parent.isValid() ? 0 : count();
}

QVariant ProgrammeListModel::data(const QModelIndex& index, int role) const {
  // With 3 programmes, row 3 is already past the end and gives an empty value, as does an invalid
  // index.
  if (!index.isValid() || index.row() >= count()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const Programme& programme = programmes_[row];
  switch (role) {
    case ProgrammeIDRole: return QString::fromStdString(programme.id());
    case Qt::DisplayRole:
    case TitleRole: return QString::fromStdString(programme.title);
    case TimeTextRole: return QString::fromStdString(times_[row]);
    case DateLineRole: return QString::fromStdString(marks_[row].dateLine);
    case LiveRole: return marks_[row].live;
    default: return {};
  }
}

QHash<int, QByteArray> ProgrammeListModel::roleNames() const {
  return {{ProgrammeIDRole, "programmeID"},
          {TitleRole, "title"},
          {TimeTextRole, "timeText"},
          {DateLineRole, "dateLine"},
          {LiveRole, "live"}};
}

}  // namespace velmora
