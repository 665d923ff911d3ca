/*
 * Maps each account edit failure to the fixed Turkish text that CaseError returns as its
 * description and, through data(), as what(), so every text must stay a null-terminated literal.
 */
#include "core/model/account_edit_error.h"

namespace velmora {

std::string_view AccountEditErrorTraits::description(Case c) noexcept {
  switch (c) {
    case invalid: return "Girdiğin bilgileri kontrol et.";
    case duplicate: return "Bu isimde bir izleyici profili zaten var.";
    case ownerRequired: return "Hesap bilgilerini düzenlemek için hesap sahibi olarak giriş yap.";
    case missing: return "İzleyici profili bulunamadı.";
    case passwordUnavailable:
      return "Bu hesap için yeni bir şifre belirlenemiyor. Hesap bilgilerini yenile.";
  }
  // Reached only by a value outside the enumeration.
  return "Girdiğin bilgileri kontrol et.";
}

}  // namespace velmora
