/*
 * Feeds the account screen from the store. The card's texts are a snapshot that readAccount
 * rebuilds when the store is set or its session changes, while hasAccount and accountID ask the
 * store directly. Refreshing, support and sign-out are handed to the store and do nothing without
 * one.
 */
#include "app/account/account_view_model.h"

#include <velmora/build_settings.h>

#include "app/account/account_texts.h"

namespace velmora {

AccountViewModel::AccountViewModel(QObject* parent)
    : QObject(parent), version_(std::string(build::version)) {}

void AccountViewModel::setStore(AppStore* store) {
  if (store_ == store) return;
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) connect(store_, &AppStore::sessionChanged, this, &AccountViewModel::readAccount);
  readAccount();
  Q_EMIT storeChanged();
}

void AccountViewModel::readAccount() {
  const Account* account = store_ ? store_->account() : nullptr;
  // Without an account the card is reset to empty texts, so nothing of the previous account stays
  // visible.
  card_ = account != nullptr ? accessCardTexts(*account) : AccessCardTexts{};
  Q_EMIT accountChanged();
}

QString AccountViewModel::accountID() const {
  return hasAccount() ? QString::fromStdString(store_->account()->id) : QString();
}

QString AccountViewModel::versionLine() const {
  // The view points into version_ and is used only during this call. The velmora:: prefix is
  // needed because the member of the same name hides the free function.
  return velmora::versionLine(version_ ? std::optional<std::string_view>(*version_)
                                       : std::nullopt);
}

QString AccountViewModel::signOutQuestion() {
  return QString::fromUtf8(account_texts::signOutQuestion);
}

QString AccountViewModel::cachingNote() {
  return QString::fromUtf8(account_texts::cachingNote);
}

void AccountViewModel::setVersion(std::optional<std::string> version) {
  version_ = std::move(version);
  Q_EMIT versionChanged();
}

void AccountViewModel::setRefreshing(bool refreshing) {
  if (refreshing_ == refreshing) return;
  refreshing_ = refreshing;
  Q_EMIT refreshingChanged();
}

void AccountViewModel::refreshPackage() {
  // runRefresh sets refreshing_ before it first suspends, so a second press during a refresh ends
  // here.
  if (refreshing_ || !store_) return;
  static_cast<void>(runRefresh());
}

QCoro::Task<void> AccountViewModel::runRefresh() {
  const QPointer<AccountViewModel> self(this);
  const QPointer<AppStore> store = store_;
  setRefreshing(true);
  // The store reports the outcome; a changed account redraws the card through the store.
  if (store) co_await store->refreshSession();
  // The screen may have closed during the await; the flag is reset only if the model still exists.
  if (self) setRefreshing(false);
}

void AccountViewModel::openSupport() {
  if (store_) store_->openContactPage();
}

void AccountViewModel::signOut() {
  if (store_) store_->requestSignOut();
}

}  // namespace velmora
