#include "app/state/app_store.h"

namespace velmora {

namespace {

// The callbacks hold the application store weakly and do nothing once it is gone.
QCoro::Task<void> refreshAfterPurchase(QPointer<AppStore> store) {
  if (store) co_await store->refreshSession();
}

QCoro::Task<void> signOutAfterSessionEnded(QPointer<AppStore> store) {
  if (store) co_await store->signOut();
}

}  // namespace

StripePurchaseStore* AppStore::purchases() {
  if (!purchases_) {
    const QPointer<AppStore> self(this);
    purchases_ = std::make_unique<StripePurchaseStore>(
        repository_, [self] { return refreshAfterPurchase(self); },
        [self] { return signOutAfterSessionEnded(self); }, environment_.clock);
  }
  return purchases_.get();
}

}  // namespace velmora
