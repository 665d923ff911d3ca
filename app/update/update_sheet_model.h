#pragma once

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

#include "app/update/mac_updater_environment.h"

namespace velmora {

class MacUpdater;

// One button of the update sheet's button row.
struct UpdateSheetButton {
  enum class Action { check, download };
  std::string_view label;  // UTF-8, also the control's objectName; compared by its text
  Action action;
  bool prominent;
  friend bool operator==(const UpdateSheetButton&, const UpdateSheetButton&) = default;
};

// The buttons right of "Kapat" for an updater state, in their order: none while a check or a
// download runs; "Yeniden denetle" (prominent without an offer) and, with an offer,
// "Güncellemeyi indir" (always prominent).
std::vector<UpdateSheetButton> updateSheetButtons(bool checking, bool downloading,
                                                  bool hasDescriptor);

// The update sheet's view-model: it owns the sheet's own updater for one presentation, says
// which blocks show, lists the row's buttons (roles label, prominent, action) and turns the
// sheet's coming and going into a check and a stop.
class UpdateSheetModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString installedVersionText READ installedVersionText CONSTANT)
  Q_PROPERTY(QString checkingText READ checkingText CONSTANT)
  Q_PROPERTY(QString progressLabel READ progressLabel CONSTANT)
  Q_PROPERTY(QString closeText READ closeText CONSTANT)
  Q_PROPERTY(bool checking READ checking NOTIFY changed)
  Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
  Q_PROPERTY(bool showsOffer READ showsOffer NOTIFY changed)
  Q_PROPERTY(QString offerTitle READ offerTitle NOTIFY changed)
  Q_PROPERTY(QString notes READ notes NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
  Q_PROPERTY(QString message READ message NOTIFY changed)

 public:
  enum Role { labelRole = Qt::UserRole + 1, prominentRole, actionRole };

  explicit UpdateSheetModel(MacUpdaterEnvironment environment, QObject* parent = nullptr);
  ~UpdateSheetModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The sheet came on screen: a check starts.
  Q_INVOKABLE void shown();
  // The sheet went away: the running task is cancelled and the client invalidated; the task
  // ends on its own.
  Q_INVOKABLE void hidden();
  // The button of `row` was pressed.
  Q_INVOKABLE void trigger(int row);

  QString title() const;
  QString installedVersionText() const;
  QString checkingText() const;
  QString progressLabel() const;
  QString closeText() const;
  bool checking() const;
  bool downloading() const;
  bool showsOffer() const;
  QString offerTitle() const;
  QString notes() const;
  double progress() const;
  // The progress as a whole percentage in the user's locale ("%42" in Turkish).
  QString progressText() const;
  QString message() const;

  MacUpdater& updater() const { return *updater_; }

 Q_SIGNALS:
  void changed();
  void progressChanged();

 private:
  void refreshButtons();

  std::optional<std::string> installedVersion_;
  std::unique_ptr<MacUpdater> updater_;
  std::vector<UpdateSheetButton> buttons_;
};

}  // namespace velmora
