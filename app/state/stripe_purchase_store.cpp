/*
 * Loads the plan catalogue, starts or adopts one Stripe checkout at a time, polls its status and
 * fetches the URL of its payment page. Loading, starting and reopening are coroutines that can be
 * overtaken while they wait, so they capture generation_ first and drop their result if
 * clearCheckout or reset has replaced it meanwhile. Each also holds the store through a QPointer
 * and tests it after waiting, because the store may be destroyed in between. Errors that need a
 * message or end the session meet in handleFailure, and the setters signal QML.
 */
#include "app/state/stripe_purchase_store.h"

#include <algorithm>
#include <utility>

#include "app/state/error_cases.h"
#include "core/async/cancellation_error.h"
#include "core/async/sleep.h"
#include "core/model/velmora_error.h"

namespace velmora {

namespace {

// Shown for a failure that is neither a billing refusal nor the end of the session.
constexpr const char* kUnreachableText =
    "Ödeme servisine ulaşılamadı. Bağlantını kontrol edip yeniden dene.";

// One poll sends at most this many status requests; the first few come quickly, while the
// payment is most likely to change, the rest less often.
constexpr int kPollRequests = 180;
// Pauses follow requests 1 to 10 at the quick rate and 11 to 180 at the slow one: 10 × 3 + 170 ×
// 10 = 1730 units of pause for a full poll, plus the time of the requests.
constexpr int kQuickRequests = 10;
constexpr double kQuickPause = 3;
constexpr double kSlowPause = 10;

QString qText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Returns the billing refusal inside the error, or nothing for another kind of exception. The
// pointer must not be null, because rethrow_exception requires a real exception.
std::optional<StripeBillingError> billingError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const StripeBillingError& e) {
    return e;
  } catch (...) {
    return std::nullopt;
  }
}

bool endsSession(const std::exception_ptr& error) {
  return error_cases::velmoraCase(error) == VelmoraError::authentication;
}

// A status after which the poll has nothing more to learn.
bool endsPoll(StripePaymentStatus status) {
  switch (status) {
    case StripePaymentStatus::active:
    case StripePaymentStatus::reviewRequired:
    case StripePaymentStatus::expired:
    case StripePaymentStatus::failed:
      return true;
    default:
      return false;
  }
}

// Fire-and-forget from QML: a dropped QCoro task runs on by itself.
void detach(QCoro::Task<void> task) {
  static_cast<void>(task);
}

}  // namespace

StripePurchaseStore::StripePurchaseStore(std::shared_ptr<StripeBillingRepository> repository,
                                         Callback onActive, Callback onSessionEnded,
                                         std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      onActive_(std::move(onActive)),
      onSessionEnded_(std::move(onSessionEnded)),
      clock_(std::move(clock)),
      planItems_(new StripePlanListModel(this)) {}

// The poll holds the store weakly: it notices at its next step and ends.
StripePurchaseStore::~StripePurchaseStore() {
  pollTask_.cancel();
}

// --- Setters: notify only on a change ----------------------------------------------------------

void StripePurchaseStore::setPlans(std::vector<StripePlan> plans) {
  if (plans_ == plans) return;
  plans_ = std::move(plans);
  // The list model is filled before the signal, so a handler of plansChanged sees the same plans
  // in both places.
  planItems_->setPlans(plans_);
  Q_EMIT plansChanged();
}

void StripePurchaseStore::setPending(std::optional<StripePendingCheckout> pending) {
  if (pending_ == pending) return;
  pending_ = std::move(pending);
  Q_EMIT pendingChanged();
}

void StripePurchaseStore::setLoading(bool value) {
  if (loading_ == value) return;
  loading_ = value;
  Q_EMIT loadingChanged();
}

void StripePurchaseStore::setCheckoutID(std::optional<UUID> id) {
  if (checkoutID_ == id) return;
  checkoutID_ = id;
  Q_EMIT checkoutIDChanged();
}

void StripePurchaseStore::setPresentationURL(std::optional<std::string> url) {
  if (presentationURL_ == url) return;
  presentationURL_ = std::move(url);
  Q_EMIT presentationURLChanged();
}

void StripePurchaseStore::setSelected(std::optional<StripePlan> plan) {
  if (selected_ == plan) return;
  selected_ = std::move(plan);
  Q_EMIT selectedChanged();
}

void StripePurchaseStore::setStatus(std::optional<StripePaymentStatus> status) {
  if (status_ == status) return;
  status_ = status;
  Q_EMIT statusChanged();
}

void StripePurchaseStore::setMessage(std::optional<std::string> text) {
  if (message_ == text) return;
  message_ = std::move(text);
  Q_EMIT messageChanged();
}

void StripePurchaseStore::setPresented(bool value) {
  if (presented_ == value) return;
  presented_ = value;
  Q_EMIT presentedChanged();
}

bool StripePurchaseStore::polling() const noexcept {
  // A poll that was told to stop counts as ended at once, even if its coroutine is still
  // unwinding.
  return pollTask_ && !pollTask_.isDone() && !pollTask_.isCancellationRequested();
}

std::optional<std::int64_t> StripePurchaseStore::expectedFirstChargeMinor() const {
  // The amount of the pending checkout wins while that checkout, or its package, is the one being
  // followed. If it was opened at 300 and the plan now lists 500, the result is 300; without an
  // amount on the pending checkout the plan's 500 is used.
  if (pending_ && pending_->firstChargeMinor) {
    const bool followed = (checkoutID_ && *checkoutID_ == pending_->checkoutId) ||
                          (selected_ && selected_->slug == pending_->packageSlug);
    if (followed) return pending_->firstChargeMinor;
  }
  return selected_ ? selected_->firstChargeMinor : std::nullopt;
}

// The pointer leads into plans_ and is valid until setPlans replaces the list, so callers copy the
// plan before anything can change it.
const StripePlan* StripePurchaseStore::planWithSlug(const std::string& slug) const {
  const auto found = std::find_if(plans_.begin(), plans_.end(),
                                  [&](const StripePlan& plan) { return plan.slug == slug; });
  return found == plans_.end() ? nullptr : &*found;
}

// --- Catalogue ---------------------------------------------------------------------------------

QCoro::Task<void> StripePurchaseStore::loadPlans(std::stop_token stop) {
  // The catalogue is not reloaded under an open checkout; returnToPackages clears the checkout
  // first for this reason.
  if (loading_ || checkoutID_) co_return;
  const QPointer<StripePurchaseStore> self(this);
  const UUID generation = generation_;
  // A shared copy keeps the repository alive during the request even if the store is destroyed.
  const auto repository = repository_;
  setLoading(true);
  setMessage(std::nullopt);
  // With the list empty, no plan of the old catalogue can be chosen while the new one is on its
  // way.
  setPlans({});

  std::optional<StripePlanCatalog> catalog;
  std::exception_ptr failure;
  try {
    auto call = repository->stripePlans(stop);
    catalog = co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (catalog && generation_ == generation) {
    setPlans(std::move(catalog->items));
    setPending(std::move(catalog->pendingCheckout));
  }
  if (failure) {
    co_await handleFailure(failure, generation);
    if (!self) co_return;
  }
  // After a change of generation the flag is not ours: clearCheckout has already lowered it, and a
  // newer load may have raised it again.
  if (generation_ == generation) setLoading(false);
}

// True when choosing the plan would replace a checkout still awaiting payment, either for another
// package or for another first charge. A plan with amount 1000 and no first charge matches a
// pending 1000 and needs no confirmation, while a pending 300 does. A pending checkout without a
// first charge is taken as matching.
bool StripePurchaseStore::needsReplacementConfirmation(const StripePlan& plan) const {
  if (!pending_) return false;
  if (pending_->status != StripePaymentStatus::awaitingPayment) return false;
  if (pending_->packageSlug != plan.slug) return true;
  if (!pending_->firstChargeMinor) return false;
  return *pending_->firstChargeMinor != plan.firstChargeMinor.value_or(plan.amountMinor);
}

// --- Starting and following a checkout ---------------------------------------------------------

QCoro::Task<void> StripePurchaseStore::startCheckout(StripePlan plan, bool replacingPending,
                                                     std::stop_token stop) {
  if (loading_ || checkoutID_) co_return;
  // The whole plan is compared, not just its slug, so a choice made from an outdated list, with an
  // old price for example, is ignored.
  if (std::find(plans_.begin(), plans_.end(), plan) == plans_.end()) co_return;
  if (pending_ && !needsReplacementConfirmation(plan)) {
    // Must run before loading is raised, since resumePendingCheckout does nothing while loading.
    resumePendingCheckout();
    co_return;
  }
  if (pending_ && !replacingPending) co_return;

  const QPointer<StripePurchaseStore> self(this);
  const UUID generation = generation_;
  const auto repository = repository_;
  setLoading(true);
  setSelected(plan);
  setMessage(std::nullopt);
  const auto known = attempts_.find(plan.slug);
  // One key per package is remembered, so a retry after an error and a later reopenCheckout send
  // the same key as the first request.
  const UUID key = known != attempts_.end() ? known->second : UUID::random();
  attempts_[plan.slug] = key;

  std::exception_ptr failure;
  bool start = true;
  if (pending_) {
    // The user confirmed the replacement: the old checkout must end before a new one opens.
    const StripePendingCheckout old = *pending_;
    std::optional<StripePaymentStatus> left;
    try {
      auto call = repository->abandonStripeCheckout(old.checkoutId, stop);
      left = co_await call;
    } catch (...) {
      failure = std::current_exception();
    }
    // Leaving without lowering the loading flag is right here: a changed generation means
    // clearCheckout has already done it.
    if (!self || generation_ != generation) co_return;
    if (left) {
      if (*left == StripePaymentStatus::expired || *left == StripePaymentStatus::failed) {
        if (old.packageSlug != plan.slug) attempts_.erase(old.packageSlug);
        setPending(std::nullopt);
      } else {
        // Paid or being paid meanwhile: the old checkout stays and is followed instead.
        adoptCheckout(old.checkoutId, old.packageSlug);
        start = false;
      }
    } else {
      // The old checkout could not be ended, so no second one is opened; the error is handled
      // below.
      start = false;
    }
  }

  if (start) {
    std::optional<StripeCheckout> checkout;
    try {
      auto call = repository->startStripeCheckout(plan.slug, key, plan.firstChargeMinor, stop);
      checkout = co_await call;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    if (checkout && generation_ == generation) {
      setCheckoutID(checkout->id);
      // The URL is kept only while the sheet is shown; otherwise reopenCheckout fetches one later.
      setPresentationURL(presented_ ? std::optional(checkout->embedURL) : std::nullopt);
      setStatus(StripePaymentStatus::awaitingPayment);
      // Comes after the id and status are set, because startPolling captures the id and refuses to
      // run on a final status left from before.
      startPolling();
    }
  }

  if (failure) {
    const auto refusal = billingError(failure);
    // The service already has an open checkout and names it, so it is followed instead of showing
    // an error. When the refusal carries no package, the chosen plan's slug stands in.
    if (refusal && *refusal == StripeBillingError::existingCheckout && refusal->checkoutID()) {
      if (generation_ == generation) {
        adoptCheckout(*refusal->checkoutID(), refusal->packageSlug().value_or(plan.slug));
      }
    } else {
      co_await handleFailure(failure, generation);
      if (!self) co_return;
    }
  }
  if (generation_ == generation) setLoading(false);
}

void StripePurchaseStore::resumePendingCheckout() {
  if (!pending_ || loading_) return;
  // Copied because adoptCheckout emits signals while it still uses the slug by reference, and a
  // handler may replace pending_.
  const StripePendingCheckout pending = *pending_;
  adoptCheckout(pending.checkoutId, pending.packageSlug);
}

// Follows a checkout that already exists. The selection becomes empty when its package is not in
// the loaded list, and reopenCheckout then has nothing to work with.
void StripePurchaseStore::adoptCheckout(UUID id, const std::string& packageSlug) {
  setCheckoutID(id);
  const StripePlan* plan = planWithSlug(packageSlug);
  setSelected(plan ? std::optional(*plan) : std::nullopt);
  // reopenCheckout needs a key for the package; one that is already remembered is kept.
  if (!attempts_.contains(packageSlug)) attempts_[packageSlug] = UUID::random();
  // An unknown status lets startPolling run after an earlier final one, and makes the first
  // awaitingPayment reply fetch a page if the sheet has none.
  setStatus(std::nullopt);
  startPolling();
}

// --- Polling -----------------------------------------------------------------------------------

void StripePurchaseStore::startPolling() {
  if (!checkoutID_) return;
  if (status_ && isFinal(*status_)) return;
  // The previous poll is stopped first, so a restart replaces it and counts its requests from zero
  // again, at the quick rate.
  pollTask_.cancel();
  const QPointer<StripePurchaseStore> self(this);
  const UUID id = *checkoutID_;
  const UUID generation = generation_;
  pollTask_ = SharedTask<void>::start(
      [self, id, generation, clock = clock_](std::stop_token stop) {
        // Everything the poll needs is passed by value, so its coroutine does not depend on the
        // lambda or keep the store alive.
        return pollCheckoutStatus(self, id, generation, clock, std::move(stop));
      });
}

QCoro::Task<void> StripePurchaseStore::pollCheckoutStatus(QPointer<StripePurchaseStore> self,
                                                          UUID id, UUID generation,
                                                          std::shared_ptr<Clock> clock,
                                                          std::stop_token stop) {
  for (int counter = 0;; ++counter) {
    if (stop.stop_requested() || !self || self->generation_ != generation) co_return;
    const auto repository = self->repository_;
    std::optional<StripePaymentStatus> reply;
    std::exception_ptr failure;
    try {
      auto call = repository->stripeCheckoutStatus(id, stop);
      reply = co_await call;
    } catch (...) {
      failure = std::current_exception();
    }
    if (stop.stop_requested() || !self || self->generation_ != generation) co_return;

    if (reply) {
      // Guards against a reply about a checkout that is no longer the followed one.
      if (self->checkoutID_ != id) co_return;
      // A reply proves the service reachable again, so the message of an earlier failed request
      // goes.
      self->setMessage(std::nullopt);
      // Read before setStatus, because the page and the activation callback below depend on the
      // change of status and not on its value alone.
      const std::optional<StripePaymentStatus> previous = self->status_;
      self->setStatus(*reply);
      switch (*reply) {
        case StripePaymentStatus::awaitingPayment:
          // Payment is awaited again, or for the first time since the checkout was adopted:
          // the sheet needs a page when it shows none.
          if ((!previous || previous == StripePaymentStatus::processing) && self->presented_ &&
              !self->presentationURL_) {
            // This may call startPolling, which stops the present poll and begins another. The new
            // one sees awaitingPayment as the previous status too, so it does not fetch a page
            // again.
            co_await self->reopenCheckout(stop);
            if (!self) co_return;
          }
          break;
        case StripePaymentStatus::processing:
          // A bank's verification runs inside the payment page while the service reports
          // processing: the page stays.
          break;
        default:
          self->setPresentationURL(std::nullopt);
          break;
      }
      if (*reply == StripePaymentStatus::active && previous != StripePaymentStatus::active) {
        // The callback is copied to a local because it may reset or destroy the store while it is
        // awaited; nothing of the store is touched afterwards.
        const Callback onActive = self->onActive_;
        if (onActive) co_await onActive();
        co_return;
      }
      if (endsPoll(*reply)) co_return;
    } else {
      co_await self->handleFailure(failure, generation);
      // Other failures do not end the poll: the next request may succeed. Only the end of the
      // session makes further requests pointless.
      if (endsSession(failure)) co_return;
    }

    // The pause after the last request still runs, so a check right after it is no burst.
    try {
      co_await sleepFor(*clock, counter < kQuickRequests ? kQuickPause : kSlowPause, stop);
    } catch (const CancellationError&) {
      co_return;
    }
    if (counter + 1 >= kPollRequests) co_return;
  }
}

// --- The payment page --------------------------------------------------------------------------

QCoro::Task<void> StripePurchaseStore::reopenCheckout(std::stop_token stop) {
  // A page is fetched only for a shown sheet with a checkout awaiting payment, and only if the
  // package and its key are known, since both go into the request.
  if (!presented_ || status_ != StripePaymentStatus::awaitingPayment || !checkoutID_ ||
      !selected_ || !attempts_.contains(selected_->slug)) {
    co_return;
  }
  const QPointer<StripePurchaseStore> self(this);
  const UUID remembered = *checkoutID_;
  // The ticket marks the newest page request. A later call or clearCheckout replaces it, and an
  // older reply is then dropped even within the same generation.
  const UUID ticket = UUID::random();
  presentationTicket_ = ticket;
  const UUID generation = generation_;
  const auto repository = repository_;
  setPresentationURL(std::nullopt);

  const std::string slug = selected_->slug;
  const UUID key = attempts_.at(slug);
  std::optional<StripeCheckout> checkout;
  std::exception_ptr failure;
  try {
    // Repeats the start request with the remembered key and the amount the checkout was opened
    // with, and expects the same checkout back with a page.
    auto call = repository->startStripeCheckout(slug, key, expectedFirstChargeMinor(), stop);
    checkout = co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;

  if (checkout) {
    if (!presented_ || presentationTicket_ != ticket || generation_ != generation) co_return;
    if (checkout->id != remembered) {
      // A page of another checkout must never be shown for this one.
      failure = std::make_exception_ptr(StripeBillingError(StripeBillingError::invalidResponse));
    } else {
      // The poll may have moved the status on while this request was running; a page is then no
      // longer wanted.
      if (status_ == StripePaymentStatus::awaitingPayment) {
        setPresentationURL(std::move(checkout->embedURL));
      }
      setMessage(std::nullopt);
      co_return;
    }
  }

  // The failure is never null here: either the request threw or the mismatch above set it.
  const auto refusal = billingError(failure);
  if (refusal && *refusal == StripeBillingError::existingCheckout &&
      refusal->checkoutID() == remembered) {
    // The service holds the checkout open but offers no new page: its status decides.
    if (generation_ == generation && presentationTicket_ == ticket) startPolling();
    co_return;
  }
  if (presentationTicket_ == ticket) co_await handleFailure(failure, generation);
}

// --- Leaving a checkout ------------------------------------------------------------------------

QCoro::Task<void> StripePurchaseStore::returnToPackages(std::stop_token stop) {
  if (selected_ && (status_ == StripePaymentStatus::failed ||
                    status_ == StripePaymentStatus::expired)) {
    // That checkout is over: the next try of the package is a new purchase.
    attempts_.erase(selected_->slug);
  }
  // Must follow the erase above, which reads the selection, and precede loadPlans, which returns
  // at once while a checkout is set.
  clearCheckout();
  co_await loadPlans(std::move(stop));
}

// Leaves the checkout but keeps the plans, the pending checkout and the remembered keys. The
// generation changes first, so coroutines still waiting find themselves outdated when they resume.
void StripePurchaseStore::clearCheckout() {
  generation_ = UUID::random();
  pollTask_.cancel();
  presentationTicket_ = UUID::random();
  setCheckoutID(std::nullopt);
  setPresentationURL(std::nullopt);
  setSelected(std::nullopt);
  setStatus(std::nullopt);
  setLoading(false);
  setMessage(std::nullopt);
}

// Goes further than clearCheckout: the sheet is closed and the plans, keys and pending checkout
// are dropped, so nothing carries over to a next session.
void StripePurchaseStore::reset() {
  generation_ = UUID::random();
  pollTask_.cancel();
  pollTask_ = {};
  setPresented(false);
  clearCheckout();
  setPlans({});
  attempts_.clear();
  setPending(std::nullopt);
}

// --- Failures ----------------------------------------------------------------------------------

QCoro::Task<void> StripePurchaseStore::handleFailure(std::exception_ptr error, UUID generation) {
  // Outdated and cancelled work ends silently, since its message would appear over a state it does
  // not belong to.
  if (generation_ != generation || error_cases::isCancellation(error)) co_return;
  if (endsSession(error)) {
    // The application signs out, which resets this store; the message stays as it is.
    const Callback onSessionEnded = onSessionEnded_;
    if (onSessionEnded) co_await onSessionEnded();
    co_return;
  }
  // A billing refusal brings its own text; other errors get the general one.
  if (const auto refusal = billingError(error)) {
    setMessage(std::string(refusal->errorDescription()));
  } else {
    setMessage(kUnreachableText);
  }
}

// --- QML entry points --------------------------------------------------------------------------

void StripePurchaseStore::requestPlans() {
  detach(loadPlans());
}

bool StripePurchaseStore::needsReplacementConfirmationFor(const QString& slug) const {
  const StripePlan* plan = planWithSlug(slug.toStdString());
  return plan && needsReplacementConfirmation(*plan);
}

void StripePurchaseStore::choosePlan(const QString& slug, bool replacingPending) {
  if (const StripePlan* plan = planWithSlug(slug.toStdString())) {
    // The plan is copied into the coroutine's parameter, so the pointer into plans_ is not needed
    // once the call is made. An unknown slug is ignored.
    detach(startCheckout(*plan, replacingPending));
  }
}

void StripePurchaseStore::resumePending() {
  resumePendingCheckout();
}

void StripePurchaseStore::requestPaymentPage() {
  detach(reopenCheckout());
}

void StripePurchaseStore::checkStatus() {
  // Restarts the poll with an immediate request; nothing happens without a checkout or after a
  // final status.
  startPolling();
}

void StripePurchaseStore::backToPackages() {
  detach(returnToPackages());
}

void StripePurchaseStore::forgetCheckout() {
  // Forgets the checkout locally and sends the service no request to abandon it.
  clearCheckout();
}

QString StripePurchaseStore::checkoutIDText() const {
  return checkoutID_ ? qText(checkoutID_->lowerString()) : QString();
}

QString StripePurchaseStore::presentationURLText() const {
  return presentationURL_ ? qText(*presentationURL_) : QString();
}

QString StripePurchaseStore::selectedSlug() const {
  return selected_ ? qText(selected_->slug) : QString();
}

QString StripePurchaseStore::statusText() const {
  return status_ ? qText(std::string(rawValue(*status_))) : QString();
}

QString StripePurchaseStore::messageText() const {
  return message_ ? qText(*message_) : QString();
}

}  // namespace velmora
