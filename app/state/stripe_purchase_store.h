#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include "app/state/stripe_plan_list_model.h"
#include "core/async/clock.h"
#include "core/async/shared_task.h"
#include "core/billing/stripe_values.h"
#include "core/model/uuid.h"
#include "core/repository/stripe_billing_repository.h"

namespace velmora {

// The model behind the packages sheet: the catalogue, the start or resumption of one
// package's hosted checkout, one idempotency key per package, the payment page's address while
// payment is awaited, and the status poll until the package is active or the checkout ends.
//
// Lives on the user-interface thread. Every operation that awaits the repository copies
// `generation` first and applies a result only while it still holds (a payment-page request
// also compares the presentation ticket), so clearCheckout() and reset() drop everything in
// flight. No operation throws: failures end in `message` or in the session-ended callback.
class StripePurchaseStore final : public QObject {
  Q_OBJECT

  // The catalogue's packages, one row each (the model object stays for the store's life).
  Q_PROPERTY(velmora::StripePlanListModel* planItems READ planItems CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged)
  // Lower-case UUID text; empty when no checkout is followed.
  Q_PROPERTY(QString checkoutID READ checkoutIDText NOTIFY checkoutIDChanged)
  // The payment page to show; empty for none.
  Q_PROPERTY(QString presentationURL READ presentationURLText NOTIFY presentationURLChanged)
  Q_PROPERTY(QString selectedSlug READ selectedSlug NOTIFY selectedChanged)
  // The status's raw value; empty before the first reply.
  Q_PROPERTY(QString status READ statusText NOTIFY statusChanged)
  Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)
  Q_PROPERTY(bool presented READ presented WRITE setPresented NOTIFY presentedChanged)

 public:
  using Callback = std::function<QCoro::Task<void>()>;

  // `clock` times the poll's pauses. The callbacks are awaited in the flow that triggers them:
  // `onActive` when the followed checkout turns active, `onSessionEnded` when a request fails
  // because the session ended.
  StripePurchaseStore(std::shared_ptr<StripeBillingRepository> repository, Callback onActive,
                      Callback onSessionEnded, std::shared_ptr<Clock> clock,
                      QObject* parent = nullptr);
  ~StripePurchaseStore() override;

  // --- Published state -----------------------------------------------------------------------
  const std::vector<StripePlan>& plans() const noexcept { return plans_; }
  StripePlanListModel* planItems() const noexcept { return planItems_; }
  const std::optional<StripePendingCheckout>& pending() const noexcept { return pending_; }
  bool loading() const noexcept { return loading_; }
  const std::optional<UUID>& checkoutID() const noexcept { return checkoutID_; }
  const std::optional<std::string>& presentationURL() const noexcept { return presentationURL_; }
  const std::optional<StripePlan>& selected() const noexcept { return selected_; }
  const std::optional<StripePaymentStatus>& status() const noexcept { return status_; }
  const std::optional<std::string>& message() const noexcept { return message_; }

  // --- Other state ---------------------------------------------------------------------------
  const UUID& generation() const noexcept { return generation_; }
  const UUID& presentationTicket() const noexcept { return presentationTicket_; }
  const std::map<std::string, UUID>& attempts() const noexcept { return attempts_; }
  bool presented() const noexcept { return presented_; }
  // Set true when the sheet is shown, before loadPlans(); false when it closes, before
  // clearCheckout().
  void setPresented(bool value);
  bool polling() const noexcept;

  // The first charge the followed checkout is expected to take: the open checkout's own when
  // it is the one followed (same checkout, or the selected package), otherwise the selected
  // package's. The price of another package's checkout is never used for this one.
  std::optional<std::int64_t> expectedFirstChargeMinor() const;

  // --- Operations for the packages sheet -----------------------------------------------------
  QCoro::Task<void> loadPlans(std::stop_token stop = {});
  // True when choosing `plan` replaces an open checkout that still awaits payment, which the
  // user must confirm first.
  bool needsReplacementConfirmation(const StripePlan& plan) const;
  QCoro::Task<void> startCheckout(StripePlan plan, bool replacingPending,
                                  std::stop_token stop = {});
  void resumePendingCheckout();
  // Fetches a fresh payment page for the followed checkout; never changes `loading`.
  QCoro::Task<void> reopenCheckout(std::stop_token stop = {});
  // A new status poll with a fresh request counter.
  void startPolling();
  QCoro::Task<void> returnToPackages(std::stop_token stop = {});
  void clearCheckout();

  // --- For the application state store: on every sign-out -----------------------------------
  void reset();

  // --- QML entry points: each starts the operation and returns at once -----------------------
  Q_INVOKABLE void requestPlans();
  Q_INVOKABLE bool needsReplacementConfirmationFor(const QString& slug) const;
  Q_INVOKABLE void choosePlan(const QString& slug, bool replacingPending);
  Q_INVOKABLE void resumePending();
  Q_INVOKABLE void requestPaymentPage();
  Q_INVOKABLE void checkStatus();
  Q_INVOKABLE void backToPackages();
  Q_INVOKABLE void forgetCheckout();

  // QML property readers.
  bool hasPending() const noexcept { return pending_.has_value(); }
  QString checkoutIDText() const;
  QString presentationURLText() const;
  QString selectedSlug() const;
  QString statusText() const;
  QString messageText() const;

 Q_SIGNALS:
  void plansChanged();
  void pendingChanged();
  void loadingChanged();
  void checkoutIDChanged();
  void presentationURLChanged();
  void selectedChanged();
  void statusChanged();
  void messageChanged();
  void presentedChanged();

 private:
  void setPlans(std::vector<StripePlan> plans);
  void setPending(std::optional<StripePendingCheckout> pending);
  void setLoading(bool value);
  void setCheckoutID(std::optional<UUID> id);
  void setPresentationURL(std::optional<std::string> url);
  void setSelected(std::optional<StripePlan> plan);
  void setStatus(std::optional<StripePaymentStatus> status);
  void setMessage(std::optional<std::string> text);

  // Follows a checkout that exists already: its package's plan, a key for it, no status yet.
  void adoptCheckout(UUID id, const std::string& packageSlug);
  const StripePlan* planWithSlug(const std::string& slug) const;
  // The poll task's body. Holds the store weakly and ends at its next step once it is gone.
  static QCoro::Task<void> pollCheckoutStatus(QPointer<StripePurchaseStore> self, UUID id,
                                              UUID generation, std::shared_ptr<Clock> clock,
                                              std::stop_token stop);
  // Publishes a failure whose operation still applies; a cancellation is never shown.
  QCoro::Task<void> handleFailure(std::exception_ptr error, UUID generation);

  const std::shared_ptr<StripeBillingRepository> repository_;
  const Callback onActive_;
  const Callback onSessionEnded_;
  const std::shared_ptr<Clock> clock_;
  StripePlanListModel* const planItems_;  // a child

  std::vector<StripePlan> plans_;
  std::optional<StripePendingCheckout> pending_;
  bool loading_ = false;
  std::optional<UUID> checkoutID_;
  std::optional<std::string> presentationURL_;
  std::optional<StripePlan> selected_;
  std::optional<StripePaymentStatus> status_;
  std::optional<std::string> message_;

  UUID generation_ = UUID::random();
  std::map<std::string, UUID> attempts_;
  bool presented_ = false;
  UUID presentationTicket_ = UUID::random();
  SharedTask<void> pollTask_;
};

}  // namespace velmora
