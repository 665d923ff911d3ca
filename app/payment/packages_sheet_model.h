#pragma once

#include <optional>
#include <stop_token>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/payment/plan_row_list_model.h"
#include "app/state/stripe_purchase_store.h"

namespace velmora {

// The packages sheet's decisions over the purchase store: its face, the plan rows, the
// checkout panel and the replacement confirmation. The sheet lays out and binds.
class PackagesSheetModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::StripePurchaseStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool checkoutShown READ checkoutShown NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  // "progress", "empty" or "list".
  Q_PROPERTY(QString listFace READ listFace NOTIFY changed)
  Q_PROPERTY(velmora::PlanRowListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString openCheckoutLabel READ openCheckoutLabel NOTIFY changed)
  Q_PROPERTY(QString headline READ headline NOTIFY changed)
  Q_PROPERTY(bool processingNote READ processingNote NOTIFY changed)
  // "page", "reopen", "unverifiable" or "status".
  Q_PROPERTY(QString mainArea READ mainArea NOTIFY changed)
  Q_PROPERTY(QString paymentURL READ paymentURL NOTIFY changed)
  Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)
  Q_PROPERTY(bool checkStatusShown READ checkStatusShown NOTIFY changed)
  Q_PROPERTY(bool confirming READ confirming NOTIFY replacementChanged)
  Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY replacementChanged)

 public:
  explicit PackagesSheetModel(QObject* parent = nullptr);

  StripePurchaseStore* store() const { return store_; }
  void setStore(StripePurchaseStore* store);

  QString title() const;
  bool checkoutShown() const;
  bool loading() const;
  QString message() const;
  QString listFace() const;
  PlanRowListModel* rows() const noexcept { return rows_; }
  QString openCheckoutLabel() const;
  QString headline() const;
  bool processingNote() const;
  QString mainArea() const;
  QString paymentURL() const;
  QString statusMessage() const;
  bool checkStatusShown() const;
  bool confirming() const { return replacement_.has_value(); }
  QString confirmationMessage() const;

  // The sheet came on screen / left it.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void disappear();
  // A plan row's button: asks first when an open form for another package or price would go.
  Q_INVOKABLE void choose(const QString& slug);
  Q_INVOKABLE void confirmReplacement();
  Q_INVOKABLE void cancelReplacement();

 Q_SIGNALS:
  void storeChanged();
  void changed();
  void replacementChanged();

 private:
  // The rows follow the plans and the open checkout only.
  void refreshRows();

  QPointer<StripePurchaseStore> store_;
  PlanRowListModel* const rows_;  // a child
  // The catalogue load started when the sheet came on screen; stopped when it leaves.
  std::stop_source showTask_;
  std::optional<StripePlan> replacement_;
};

}  // namespace velmora
