/*
 * Builds the error that carries an open checkout and supplies the Turkish message of each case.
 * what() passes on the data() of the view returned here as a C string, so every message must stay
 * a null-terminated literal.
 */
#include "core/billing/stripe_billing_error.h"

#include <utility>

namespace velmora {

StripeBillingError StripeBillingError::openCheckout(UUID checkoutID,
                                                    std::optional<std::string> packageSlug) {
  // The constructor sets only the case, so the checkout's data is filled in afterwards.
  StripeBillingError error(existingCheckout);
  error.checkoutID_ = checkoutID;
  error.packageSlug_ = std::move(packageSlug);
  return error;
}

std::string_view StripeBillingError::description(Case c) noexcept {
  switch (c) {
    case existingCheckout:
    case conflict:
      return "Bu hesap için yeni bir ödeme başlatılamadı. Mevcut paketini kontrol et.";
    case invalidResponse: return "Ödeme bilgileri doğrulanamadı. Paketleri yeniden aç.";
    case unavailable: return "Paket satın alma şu anda kullanılamıyor. Daha sonra tekrar dene.";
    case limited: return "Çok sık istek gönderildi. Biraz bekleyip yeniden dene.";
    case unavailablePlan: return "Bu paket artık satışta değil. Paketleri yenileyip yeniden seç.";
  }
  // Reached only by a value outside the enumeration.
  return "Paket satın alma şu anda kullanılamıyor. Daha sonra tekrar dene.";
}

}  // namespace velmora
