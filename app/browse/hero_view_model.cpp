/*
 * Keeps one row of a list model selected and gives QML that row's values, the page texts and the
 * layout sizes for a width. Structural signals from the model end in listChanged(), which compares
 * row keys to decide whether the selection survives. User turns go through step() to select(), the
 * one path that plays a sound. Item values are not cached: value() reads them from the model each
 * time.
 */
#include "app/browse/hero_view_model.h"

#include "app/browse/poster_sound.h"

namespace velmora {

namespace {

// Gives -1 when no role has this name, which value() turns into an invalid QVariant.
int roleOf(const QAbstractItemModel& model, const char* name) {
  const QHash<int, QByteArray> roles = model.roleNames();
  for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
    if (it.value() == name) return it.key();
  }
  return -1;
}

}  // namespace

HeroViewModel::HeroViewModel(QObject* parent) : QObject(parent) {}

void HeroViewModel::setItems(QAbstractItemModel* items) {
  if (items_ == items) return;
  // Drops every connection from the old model to this object at once; otherwise its signals would
  // still reach listChanged() and be answered with the new model's rows.
  if (items_ != nullptr) disconnect(items_, nullptr, this, nullptr);
  items_ = items;
  if (items_ != nullptr) {
    connect(items_, &QAbstractItemModel::modelReset, this, &HeroViewModel::listChanged);
    connect(items_, &QAbstractItemModel::layoutChanged, this, &HeroViewModel::listChanged);
    connect(items_, &QAbstractItemModel::rowsInserted, this, &HeroViewModel::listChanged);
    connect(items_, &QAbstractItemModel::rowsRemoved, this, &HeroViewModel::listChanged);
    // Changed data moves no rows, so the shown values are announced again and the page stays; the
    // keys are not compared here.
    connect(items_, &QAbstractItemModel::dataChanged, this, &HeroViewModel::shownChanged);
  }
  Q_EMIT itemsChanged();
  listChanged();
}

void HeroViewModel::setWidth(double width) {
  if (width == width_) return;
  width_ = width;
  layout_ = HeroPager::layout(width);
  Q_EMIT layoutChanged();
}

int HeroViewModel::count() const {
  return items_ != nullptr ? items_->rowCount() : 0;
}

QString HeroViewModel::pageText() const {
  return QString::fromStdString(
      HeroPager::pageText(static_cast<std::size_t>(selected_), static_cast<std::size_t>(count())));
}

QString HeroViewModel::pageAccessibleName() const {
  return QString::fromStdString(HeroPager::pageAccessibilityLabel(
      static_cast<std::size_t>(selected_), static_cast<std::size_t>(count())));
}

QVariant HeroViewModel::value(const char* role) const {
  // An empty list leaves selected_ at 0 with count() 0, so showsItem() is false and text() gives
  // an empty string.
  if (items_ == nullptr || !showsItem()) return {};
  const int id = roleOf(*items_, role);
  return id < 0 ? QVariant() : items_->data(items_->index(selected_, 0), id);
}

QStringList HeroViewModel::keys() const {
  QStringList keys;
  if (items_ == nullptr) return keys;
  const int role = roleOf(*items_, "key");
  for (int row = 0; row < items_->rowCount(); ++row) {
    keys.push_back(items_->data(items_->index(row, 0), role).toString());
  }
  return keys;
}

void HeroViewModel::listChanged() {
  QStringList now = keys();
  // Order counts too: on page 2, a reset from a, b, c to the same a, b, c stays there, while a, c,
  // b goes back to page 0. The signals below go out either way, as other roles may have changed.
  if (now != keys_) {
    keys_ = std::move(now);
    selected_ = 0;  // a new list starts at its first page, silently
  }
  Q_EMIT pageChanged();
  Q_EMIT shownChanged();
}

void HeroViewModel::step(int by) {
  const std::optional<std::size_t> next =
      HeroPager::step(static_cast<std::size_t>(selected_), by, static_cast<std::size_t>(count()));
  if (!next) return;
  select(static_cast<int>(*next));
}

void HeroViewModel::select(int index) {
  selected_ = index;
  Q_EMIT pageChanged();
  Q_EMIT shownChanged();
  // Comes after selected_ is set, since text() reads the sound key of the row now selected.
  if (showsItem()) PosterSound::shared().play(text("soundKey"));
}

}  // namespace velmora
