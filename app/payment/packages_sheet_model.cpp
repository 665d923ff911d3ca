/*
 * Derives what the packages sheet shows from the purchase store and passes the user's choices back
 * to it. The model keeps little of its own: the plan rows, the plan waiting for a replacement
 * answer and the stop source of the running load; the other getters compute their value from the
 * store on each read. Store signals are funnelled into changed, which makes the bindings read
 * again. A choice either goes straight to the store or waits in replacement_ until it is
 * confirmed, cancelled or the sheet leaves.
 */
#include "app/payment/packages_sheet_model.h"

#include "app/billing/packages_sheet_rules.h"
#include "core/async/detached.h"

namespace velmora {

PackagesSheetModel::PackagesSheetModel(QObject* parent)
    : QObject(parent), rows_(new PlanRowListModel(this)) {}

void PackagesSheetModel::setStore(StripePurchaseStore* store) {
  if (store_ == store) return;
  // Without this the previous store, if still alive, would go on triggering updates for a sheet
  // that no longer reads it.
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) {
    // One loop can connect them all because the signals share one type, which the braced list
    // needs to deduce its element.
    for (const auto signal :
         {&StripePurchaseStore::plansChanged, &StripePurchaseStore::pendingChanged,
          &StripePurchaseStore::loadingChanged, &StripePurchaseStore::checkoutIDChanged,
          &StripePurchaseStore::presentationURLChanged, &StripePurchaseStore::selectedChanged,
          &StripePurchaseStore::statusChanged, &StripePurchaseStore::messageChanged}) {
      connect(store_, signal, this, &PackagesSheetModel::changed);
    }
    connect(store_, &StripePurchaseStore::plansChanged, this, &PackagesSheetModel::refreshRows);
    connect(store_, &StripePurchaseStore::pendingChanged, this, &PackagesSheetModel::refreshRows);
  }
  // Runs for a null store too, which empties the rows left by the previous one.
  refreshRows();
  Q_EMIT storeChanged();
  Q_EMIT changed();
}

QString PackagesSheetModel::title() const {
  return checkoutShown() ? QStringLiteral("Ödeme") : QStringLiteral("İzleme paketleri");
}

bool PackagesSheetModel::checkoutShown() const { return store_ && store_->checkoutID(); }

bool PackagesSheetModel::loading() const { return store_ && store_->loading(); }

QString PackagesSheetModel::message() const {
  return store_ && store_->message() ? QString::fromStdString(*store_->message()) : QString();
}

QString PackagesSheetModel::listFace() const {
  // Until a store is set the sheet counts as loading, not as empty.
  if (!store_) return QStringLiteral("progress");
  switch (planListFace(store_->loading(), store_->plans().empty(), store_->message().has_value())) {
    case PlanListFace::progress: return QStringLiteral("progress");
    case PlanListFace::emptyNotice: return QStringLiteral("empty");
    case PlanListFace::list: break;
  }
  return QStringLiteral("list");
}

void PackagesSheetModel::refreshRows() {
  std::vector<PlanRow> rows;
  if (store_) {
    rows.reserve(store_->plans().size());
    for (const StripePlan& plan : store_->plans()) rows.push_back(planRow(plan, store_->pending()));
  }
  rows_->setRows(std::move(rows));
}

QString PackagesSheetModel::openCheckoutLabel() const {
  if (!store_) return {};
  const StripePurchaseStore* store = store_;
  return velmora::openCheckoutLabel(store->plans(), store->pending(), [store](const StripePlan& plan) {
    return store->needsReplacementConfirmation(plan);
  });
}

QString PackagesSheetModel::headline() const {
  if (!store_ || !store_->selected()) return {};
  return checkoutHeadline(*store_->selected(), store_->pending());
}

bool PackagesSheetModel::processingNote() const {
  return store_ && showsProcessingNote(store_->status(), store_->presentationURL().has_value());
}

QString PackagesSheetModel::mainArea() const {
  if (!store_) return QStringLiteral("status");
  switch (checkoutMainArea(store_->status(), store_->presentationURL().has_value(),
                           store_->selected().has_value())) {
    case CheckoutMainArea::paymentPage: return QStringLiteral("page");
    case CheckoutMainArea::reopenButton: return QStringLiteral("reopen");
    case CheckoutMainArea::unverifiable: return QStringLiteral("unverifiable");
    case CheckoutMainArea::statusMessage: break;
  }
  return QStringLiteral("status");
}

QString PackagesSheetModel::paymentURL() const {
  return store_ ? store_->presentationURLText() : QString();
}

QString PackagesSheetModel::statusMessage() const {
  // A missing store is passed on as an absent status, so the text for that case also comes from
  // the shared rules.
  return velmora::statusMessage(store_ ? store_->status() : std::nullopt);
}

bool PackagesSheetModel::checkStatusShown() const {
  return store_ && showsCheckStatusButton(store_->status());
}

QString PackagesSheetModel::confirmationMessage() const {
  if (!replacement_) return {};
  return QStringLiteral("Açık ödeme formu kapanacak ve “") +
         QString::fromStdString(replacement_->title) +
         QStringLiteral("” için yeni bir form açılacak.");
}

void PackagesSheetModel::appear() {
  if (!store_) return;
  // A stop source that was stopped stays stopped, so each showing needs a new one; otherwise a
  // sheet closed and opened again would hand its load a token already cancelled.
  showTask_ = std::stop_source();
  store_->setPresented(true);
  detach(store_->loadPlans(showTask_.get_token()));
}

// The load is stopped and the open question dropped even when the store is gone. Clearing
// replacement_ here keeps a sheet shown again from starting with the old confirmation.
void PackagesSheetModel::disappear() {
  showTask_.request_stop();
  if (replacement_) {
    replacement_.reset();
    Q_EMIT replacementChanged();
  }
  if (!store_) return;
  store_->setPresented(false);
  store_->clearCheckout();
}

// The slug is looked up in the store's current plans, so one that has since left the list does
// nothing.
void PackagesSheetModel::choose(const QString& slug) {
  if (!store_) return;
  for (const StripePlan& plan : store_->plans()) {
    if (QString::fromStdString(plan.slug) != slug) continue;
    if (store_->needsReplacementConfirmation(plan)) {
      // A copy, so the question keeps its title and slug even if the store's plans are replaced
      // while it is open.
      replacement_ = plan;
      Q_EMIT replacementChanged();
    } else {
      store_->choosePlan(slug, false);
    }
    // Leaving at once means the loop never steps on through a plan list that choosePlan may have
    // changed.
    return;
  }
}

void PackagesSheetModel::confirmReplacement() {
  if (!replacement_) return;
  // Taken before the reset, which destroys the plan it is read from. The question is closed before
  // the store acts, so a repeated confirmation finds nothing to confirm.
  const QString slug = QString::fromStdString(replacement_->slug);
  replacement_.reset();
  Q_EMIT replacementChanged();
  if (store_) store_->choosePlan(slug, true);
}

void PackagesSheetModel::cancelReplacement() {
  if (!replacement_) return;
  replacement_.reset();
  Q_EMIT replacementChanged();
}

}  // namespace velmora
