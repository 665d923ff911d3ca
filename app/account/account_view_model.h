#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "app/account/account_card_rules.h"
#include "app/state/app_store.h"

namespace velmora {

// The account screen's own state and texts: the access card of the store's account, the
// version line, the package refresh under way, the support link and the sign-out.
class AccountViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY accountChanged)
  Q_PROPERTY(QString accountID READ accountID NOTIFY accountChanged)
  Q_PROPERTY(QString packageName READ packageName NOTIFY accountChanged)
  Q_PROPERTY(QString access READ access NOTIFY accountChanged)
  Q_PROPERTY(QString accessEnd READ accessEnd NOTIFY accountChanged)
  Q_PROPERTY(QString message READ message NOTIFY accountChanged)
  Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
  Q_PROPERTY(QString signOutQuestion READ signOutQuestion CONSTANT)
  Q_PROPERTY(QString cachingNote READ cachingNote CONSTANT)

 public:
  explicit AccountViewModel(QObject* parent = nullptr);

  AppStore* store() const { return store_; }
  void setStore(AppStore* store);

  bool hasAccount() const { return store_ && store_->account() != nullptr; }
  QString accountID() const;
  QString packageName() const { return card_.packageName; }
  QString access() const { return card_.access; }
  QString accessEnd() const { return card_.accessEnd; }
  QString message() const { return card_.message; }
  QString versionLine() const;
  bool refreshing() const noexcept { return refreshing_; }
  static QString signOutQuestion();
  static QString cachingNote();

  // The version the screen shows; the build's by default, none for the fallback.
  void setVersion(std::optional<std::string> version);

  // "Paket bilgisini yenile": refreshes the session; the button stays disabled until it ends.
  Q_INVOKABLE void refreshPackage();
  QCoro::Task<void> runRefresh();
  // "Destek": the service's contact page, through the store's link check.
  Q_INVOKABLE void openSupport();
  // The confirmation's "Çıkış yap".
  Q_INVOKABLE void signOut();

 Q_SIGNALS:
  void storeChanged();
  void accountChanged();
  void versionChanged();
  void refreshingChanged();

 private:
  void readAccount();
  void setRefreshing(bool refreshing);

  QPointer<AppStore> store_;
  AccessCardTexts card_;
  std::optional<std::string> version_;
  bool refreshing_ = false;
};

}  // namespace velmora
