/*
 * Puts one updater behind a list model of buttons plus read-only texts and flags. The sheet's
 * calls go down to the updater as check, download or stop; its signals come back, rebuild the rows
 * if they differ and make bindings read again. Only the rows and the installed version are stored
 * here; flags, offer, progress and message are read from the updater on demand.
 */
#include "app/update/update_sheet_model.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <cmath>

#include "app/update/mac_updater.h"
#include "app/update/update_texts.h"

namespace velmora {

std::vector<UpdateSheetButton> updateSheetButtons(bool checking, bool downloading,
                                                  bool hasDescriptor) {
  using Action = UpdateSheetButton::Action;
  // An empty row while work runs also blocks trigger, whose range check then rejects whatever row
  // it gets.
  if (checking || downloading) return {};
  if (!hasDescriptor) return {{update_texts::checkAgain, Action::check, true}};
  return {{update_texts::checkAgain, Action::check, false},
          {update_texts::downloadUpdate, Action::download, true}};
}

// The version is copied before the environment is moved into the updater. Members initialise in
// declaration order, so installedVersion_ must stay declared above updater_.
UpdateSheetModel::UpdateSheetModel(MacUpdaterEnvironment environment, QObject* parent)
    : QAbstractListModel(parent),
      installedVersion_(environment.installedVersion),
      updater_(std::make_unique<MacUpdater>(std::move(environment))) {
  // Rows are refreshed before changed goes out, so a binding that reads the flags again finds
  // buttons that match them.
  connect(updater_.get(), &MacUpdater::stateChanged, this, [this] {
    refreshButtons();
    Q_EMIT changed();
  });
  connect(updater_.get(), &MacUpdater::messageChanged, this, &UpdateSheetModel::changed);
  connect(updater_.get(), &MacUpdater::progressChanged, this, &UpdateSheetModel::progressChanged);
  // Filled without a model reset, as no view can be attached yet: one prominent check button.
  buttons_ = updateSheetButtons(false, false, false);
}

// Members are destroyed after this body, so updater_ is still valid for the calls in hidden.
UpdateSheetModel::~UpdateSheetModel() {
  // Whatever still runs ends on its own failure path once the updater is gone.
  hidden();
}

int UpdateSheetModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : static_cast<int>(buttons_.size());
}

QVariant UpdateSheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const UpdateSheetButton& button = buttons_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case labelRole:
      // The length is passed because a string_view need not end in a null byte.
      return QString::fromUtf8(button.label.data(), static_cast<qsizetype>(button.label.size()));
    case prominentRole: return button.prominent;
    case actionRole:
      return button.action == UpdateSheetButton::Action::check ? QStringLiteral("check")
                                                               : QStringLiteral("download");
    default: return {};
  }
}

QHash<int, QByteArray> UpdateSheetModel::roleNames() const {
  return {{labelRole, "label"}, {prominentRole, "prominent"}, {actionRole, "action"}};
}

void UpdateSheetModel::shown() {
  updater_->check();
}

void UpdateSheetModel::hidden() {
  updater_->cancelTask();
  updater_->invalidateClient();
}

void UpdateSheetModel::trigger(int row) {
  if (row < 0 || row >= rowCount()) return;
  switch (buttons_[static_cast<std::size_t>(row)].action) {
    case UpdateSheetButton::Action::check: updater_->check(); break;
    case UpdateSheetButton::Action::download: updater_->download(); break;
  }
}

void UpdateSheetModel::refreshButtons() {
  std::vector<UpdateSheetButton> next =
      updateSheetButtons(updater_->checking(), updater_->downloading(), updater_->hasDescriptor());
  // A reset makes views rebuild their delegates, so state changes that leave the row as it was
  // skip it.
  if (next == buttons_) return;
  beginResetModel();
  buttons_ = std::move(next);
  endResetModel();
}

QString UpdateSheetModel::title() const {
  return QString::fromUtf8(update_texts::sheetTitle);
}

QString UpdateSheetModel::installedVersionText() const {
  return QString::fromUtf8(update_texts::installedVersionPrefix) +
         (installedVersion_ ? QString::fromStdString(*installedVersion_)
                            : QString::fromUtf8(update_texts::noInstalledVersion));
}

QString UpdateSheetModel::checkingText() const {
  return QString::fromUtf8(update_texts::checking);
}

QString UpdateSheetModel::progressLabel() const {
  return QString::fromUtf8(update_texts::downloadingLabel);
}

QString UpdateSheetModel::closeText() const {
  return QString::fromUtf8(update_texts::close);
}

bool UpdateSheetModel::checking() const {
  return updater_->checking();
}

bool UpdateSheetModel::downloading() const {
  return updater_->downloading();
}

bool UpdateSheetModel::showsOffer() const {
  return updater_->hasDescriptor();
}

QString UpdateSheetModel::offerTitle() const {
  return updater_->hasDescriptor()
             ? QString::fromUtf8(update_texts::offerPrefix) + updater_->versionName()
             : QString();
}

QString UpdateSheetModel::notes() const {
  return updater_->notes();
}

double UpdateSheetModel::progress() const {
  return updater_->progress();
}

QString UpdateSheetModel::progressText() const {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createPercentInstance(icu::Locale::getDefault(), status));
  // Rounds down, so 0.996 gives 0.99 and shows 99 percent; plain formatting would round it up to
  // 100 before the download is complete.
  const double share = std::floor(updater_->progress() * 100.0) / 100.0;
  // Without a formatter the number is built by hand. lround matters: 0.29 * 100 falls just below
  // 29 in floating point, and truncation would show 28.
  if (U_FAILURE(status) || !format) return QString::number(std::lround(share * 100)) + u'%';
  format->setMaximumFractionDigits(0);
  icu::UnicodeString text;
  format->format(share, text);
  // ICU text is UTF-16 like QString; the length is needed because getBuffer promises no
  // terminator.
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString UpdateSheetModel::message() const {
  return updater_->message();
}

}  // namespace velmora
