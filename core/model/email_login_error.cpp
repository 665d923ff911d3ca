/*
 * Maps each e-mail sign-in failure to the service's reason code and to the Turkish text shown for
 * it, all from one constant table. Lookups by case index the table directly, while the lookup by
 * reason code scans it. A compile-time check ties the row order to the enum values, which is what
 * makes the direct indexing correct.
 */
#include "core/model/email_login_error.h"

#include <array>

namespace velmora {
namespace {

using C = EmailLoginErrorTraits::Case;

struct Row {
  C value;
  std::string_view raw;
  std::string_view text;
};

// Shared by `limited` and `cooldown`: the two stay separate cases with separate codes but read the
// same.
constexpr std::string_view kTooOften =
    "Çok sık deneme yaptın. Yeni kod istemeden önce biraz bekle.";

// Rows stand in the enum's declaration order. The check below compares each row with its index,
// not the row count with the enum, so a case added at the end of the enum also needs a row and a
// larger array size here.
constexpr std::array<Row, 16> kRows{{
    {C::invalidEmail, "invalid_email", "Geçerli bir e-posta adresi gir."},
    {C::invalidCode, "invalid_or_expired",
     "Kod veya doğrulama süresi geçersiz. Bilgileri kontrol et ya da yeni kod iste."},
    {C::invalidCredentials, "invalid_credentials", "E-posta adresi veya şifre yanlış."},
    {C::invalidName, "invalid_name", "Adını ve soyadını kontrol et."},
    {C::invalidPassword, "invalid_password", "Şifre 8–128 karakter olmalı."},
    {C::registrationRequired, "registration_required",
     "Bu e-posta adresiyle hesap bulunamadı. Yeni bir hesap oluşturabilirsin."},
    {C::conflict, "account_conflict", "Bu e-posta bir hesaba bağlı. Giriş yap seçeneğini kullan."},
    {C::unavailable, "temporarily_unavailable",
     "E-posta ile giriş şu anda kullanılamıyor. Biraz sonra tekrar dene."},
    {C::delivery, "delivery_unavailable", "E-posta gönderilemedi. Biraz sonra tekrar dene."},
    {C::limited, "rate_limited", kTooOften},
    {C::cooldown, "resend_cooldown", kTooOften},
    {C::installationLimit, "installation_limit",
     "Bu cihazda daha önce hesap oluşturulmuş. Mevcut hesabınla giriş yap."},
    {C::registrationIPLimit, "registration_ip_limit",
     "Bu bağlantıdaki hesap oluşturma sınırına ulaşıldı."},
    {C::unverifiedAccount, "existing_account_unverified",
     "Hesabın doğrulanamadı. Velmora desteğiyle iletişime geç."},
    {C::accountUnavailable, "account_unavailable",
     "Bu hesap için Velmora desteğiyle iletişime geç."},
    {C::retainedSession, "retainedSession",
     "Giriş doğrulandı. Hesap bilgilerini yeniden yükleyebilirsin."},
}};

constexpr bool rowsInCaseOrder() {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (static_cast<std::size_t>(kRows[i].value) != i) return false;
  }
  return true;
}
static_assert(rowsInCaseOrder());

// Unchecked index: `c` must be a declared case, so that its value is below the row count.
const Row& row(C c) noexcept {
  return kRows[static_cast<std::size_t>(c)];
}

}  // namespace

std::string_view EmailLoginErrorTraits::description(Case c) noexcept {
  return row(c).text;
}
std::string_view EmailLoginErrorTraits::rawValue(Case c) noexcept {
  return row(c).raw;
}

// Exact, case-sensitive match; an unknown code gives nullopt. The codes are all different, so the
// first match is the only one.
std::optional<EmailLoginErrorTraits::Case> EmailLoginErrorTraits::fromRawValue(
    std::string_view raw) noexcept {
  for (const Row& r : kRows) {
    if (r.raw == raw) return r.value;
  }
  return std::nullopt;
}

}  // namespace velmora
