#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "app/state/app_store.h"
#include "core/billing/membership_summary.h"
#include "core/repository/stripe_billing_repository.h"

namespace velmora {

// The membership block of the account screen: the subscriptions at the payment provider and
// the way into its customer portal. Failures show the block's own fixed texts.
class MembershipBlockModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The screens give the store, whose repository is read afresh for every call.
  Q_PROPERTY(velmora::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
  // One map per subscription: "renewal" and "amount" (empty when not shown).
  Q_PROPERTY(QVariantList subscriptions READ subscriptions NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool opening READ opening NOTIFY changed)
  Q_PROPERTY(bool showing READ showing WRITE setShowing NOTIFY changed)
  Q_PROPERTY(QUrl portalURL READ portalURL NOTIFY changed)

 public:
  explicit MembershipBlockModel(QObject* parent = nullptr);

  void setRepository(std::shared_ptr<StripeBillingRepository> repository);
  AppStore* store() const { return store_; }
  void setStore(AppStore* store);

  QCoro::Task<void> loadSummary();
  QCoro::Task<void> openPortal();

  // QML entry points: each starts its operation and returns.
  Q_INVOKABLE void requestSummary();
  Q_INVOKABLE void requestPortal();
  // The portal sheet has gone, by any means: forget the address and reload.
  Q_INVOKABLE void portalDismissed();

  const std::optional<MembershipSummary>& summary() const noexcept { return summary_; }
  bool hasCustomer() const { return summary_ && summary_->hasCustomer; }
  QVariantList subscriptions() const;
  QString error() const { return error_; }
  bool opening() const noexcept { return opening_; }
  bool showing() const noexcept { return showing_; }
  void setShowing(bool showing);
  QUrl portalURL() const { return portalURL_; }

  static QString loadFailureText();
  static QString portalFailureText();

 Q_SIGNALS:
  void changed();
  void storeChanged();

 private:
  std::shared_ptr<StripeBillingRepository> currentRepository() const;

  QPointer<AppStore> store_;
  std::shared_ptr<StripeBillingRepository> repository_;
  std::optional<MembershipSummary> summary_;
  QString error_;
  QUrl portalURL_;
  bool showing_ = false;
  bool opening_ = false;
};

}  // namespace velmora
