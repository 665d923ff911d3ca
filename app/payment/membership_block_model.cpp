/*
 * Fetches the membership summary and the customer portal's address in coroutines and turns each
 * outcome into state for QML to bind to. A request goes from a QML entry point through a detached
 * task to the repository, and the answer is written to the fields before a single changed signal.
 * Dismissing the portal loads the summary again, so the block does not stay on what it knew before
 * the visit.
 */
#include "app/payment/membership_block_model.h"

#include <QVariantMap>

#include "app/billing/membership_rules.h"
#include "core/async/cancellation_error.h"

namespace velmora {

MembershipBlockModel::MembershipBlockModel(QObject* parent) : QObject(parent) {}

void MembershipBlockModel::setRepository(std::shared_ptr<StripeBillingRepository> repository) {
  repository_ = std::move(repository);
}

void MembershipBlockModel::setStore(AppStore* store) {
  if (store_ == store) return;
  store_ = store;
  Q_EMIT storeChanged();
}

// A store that is set wins, even if its repository is null. The repository given directly serves
// only without a store, which includes one since destroyed, as the QPointer then reads null.
std::shared_ptr<StripeBillingRepository> MembershipBlockModel::currentRepository() const {
  if (store_) return store_->repository();
  return repository_;
}

QString MembershipBlockModel::loadFailureText() {
  return QStringLiteral("Abonelik bilgileri yüklenemedi.");
}

QString MembershipBlockModel::portalFailureText() {
  return QStringLiteral("Abonelik yönetimi açılamadı.");
}

QCoro::Task<void> MembershipBlockModel::loadSummary() {
  QPointer<MembershipBlockModel> self(this);
  const auto repository = currentRepository();
  if (!repository) co_return;
  std::optional<MembershipSummary> loaded;
  bool cancelled = false;
  try {
    loaded = co_await repository->membershipSummary();
  } catch (const CancellationError&) {
    // A cancelled load is not a failure: the earlier summary and error text stay, and no signal
    // goes out.
    cancelled = true;
  } catch (...) {
  }
  // The block went away meanwhile: nothing to write.
  if (!self || cancelled) co_return;
  if (loaded) {
    summary_ = std::move(loaded);
    error_.clear();
  } else {
    // summary_ keeps its last good value, so a failed reload adds the error without emptying the
    // subscriptions.
    error_ = loadFailureText();
  }
  Q_EMIT changed();
}

QCoro::Task<void> MembershipBlockModel::openPortal() {
  const auto repository = currentRepository();
  if (opening_ || !repository) co_return;
  QPointer<MembershipBlockModel> self(this);
  // Set before the first suspension, so a second request made while the address is awaited returns
  // at the check above.
  opening_ = true;
  Q_EMIT changed();
  std::optional<std::string> address;
  try {
    address = co_await repository->membershipPortal();
  } catch (...) {
  }
  if (!self) co_return;
  if (address) {
    portalURL_ = QUrl(QString::fromStdString(*address), QUrl::StrictMode);
    showing_ = true;
    error_.clear();
  } else {
    error_ = portalFailureText();
  }
  opening_ = false;
  Q_EMIT changed();
}

namespace {
// Fire-and-forget from QML: a dropped QCoro task runs on by itself.
void detach(QCoro::Task<void> task) { static_cast<void>(task); }
}  // namespace

void MembershipBlockModel::requestSummary() { detach(loadSummary()); }

void MembershipBlockModel::requestPortal() { detach(openPortal()); }

void MembershipBlockModel::portalDismissed() {
  showing_ = false;
  portalURL_.clear();
  Q_EMIT changed();
  requestSummary();
}

void MembershipBlockModel::setShowing(bool showing) {
  if (showing_ == showing) return;
  showing_ = showing;
  Q_EMIT changed();
}

QVariantList MembershipBlockModel::subscriptions() const {
  QVariantList list;
  // This check also guarantees that summary_ holds a value for the loop to dereference.
  if (!hasCustomer()) return list;
  for (const MembershipSummary::Period& period : summary_->subscriptions) {
    list.append(QVariantMap{{QStringLiteral("renewal"), renewalLine(period)},
                            {QStringLiteral("amount"), amountLine(period)}});
  }
  return list;
}

}  // namespace velmora
