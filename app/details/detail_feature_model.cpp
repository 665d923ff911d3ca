/*
 * Keeps the shown item, its information line and its favourite mark in step with the store. A
 * store signal runs the derived model's storeUpdated(), which is to call show() with the item;
 * show() signals only on a change and then renews the favourite mark. Playing and toggling go to
 * the store, and their results come back through its signals.
 */
#include "app/details/detail_feature_model.h"

#include <utility>

#include "core/browse/detail_texts.h"

namespace velmora {

DetailFeatureModel::DetailFeatureModel(QObject* parent) : QObject(parent) {}

void DetailFeatureModel::setStore(AppStore* store) {
  if (store_ == store) return;
  // Drops every connection from the old store to this object, those a derived class made included.
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) {
    connect(store_, &AppStore::detailsChanged, this, [this] { storeUpdated(); });
    connect(store_, &AppStore::libraryChanged, this, &DetailFeatureModel::updateFavorite);
    connect(store_, &AppStore::favoriteWritesChanged, this, &DetailFeatureModel::updateFavorite);
    connect(store_, &AppStore::playbackChanged, this, &DetailFeatureModel::statusChanged);
    connect(store_, &AppStore::errorChanged, this, &DetailFeatureModel::statusChanged);
    storeUpdated();
  } else {
    // storeUpdated() may count on a store, so without one the sheet is emptied here directly.
    show(std::nullopt, {});
  }
  Q_EMIT storeChanged();
  Q_EMIT statusChanged();
}

void DetailFeatureModel::show(std::optional<CatalogItem> item,
                              const std::vector<std::string>& information) {
  const QString line = QString::fromStdString(velmora::informationLine(information));
  // The same item with the same line is no change, so repeated store signals do not make the sheet
  // read its texts again.
  if (item_ == item && information_ == line) return;
  item_ = std::move(item);
  information_ = line;
  Q_EMIT itemChanged();
  updateFavorite();
}

void DetailFeatureModel::updateFavorite() {
  // Without a store or an item the mark is false.
  const bool favorite = store_ && item_ && store_->isFavorite(*item_);
  if (favorite_ == favorite) return;
  favorite_ = favorite;
  Q_EMIT favoriteChanged();
}

QString DetailFeatureModel::kind() const {
  // The raw value is passed with its length, so it need not end in a null character.
  return item_ ? QString::fromUtf8(rawValue(item_->kind).data(), static_cast<qsizetype>(rawValue(item_->kind).size())) : QString();
}

QString DetailFeatureModel::key() const {
  return item_ ? QString::fromStdString(item_->key()) : QString();
}

QString DetailFeatureModel::title() const {
  return item_ ? QString::fromStdString(item_->title) : QString();
}

QString DetailFeatureModel::description() const {
  return item_ ? QString::fromStdString(item_->description) : QString();
}

QString DetailFeatureModel::artworkURL() const {
  return item_ ? QString::fromStdString(item_->artworkURL) : QString();
}

QString DetailFeatureModel::ratingText() const {
  if (!item_ || !item_->rating) return {};
  return QString::fromStdString(velmora::ratingText(*item_->rating));
}

QString DetailFeatureModel::playText() const {
  return live() ? QStringLiteral("Canlı izle") : QStringLiteral("İzle");
}

bool DetailFeatureModel::preparing() const {
  return store_ && store_->preparingPlayback();
}

QString DetailFeatureModel::errorText() const {
  return store_ ? store_->errorText() : QString();
}

void DetailFeatureModel::play() {
  if (store_ && item_) store_->play(*item_);
}

void DetailFeatureModel::toggleFavorite() {
  // favorite_ is not touched here; it follows when the store's signals reach updateFavorite().
  if (store_ && item_) store_->toggleFavorite(*item_);
}

}  // namespace velmora
