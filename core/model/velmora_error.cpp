/*
 * Maps each error case to a fixed Turkish sentence; the returned views point at string literals,
 * so they stay valid for the whole run.
 */
#include "core/model/velmora_error.h"

namespace velmora {

std::string_view VelmoraErrorTraits::description(Case c) noexcept {
  switch (c) {
    case invalidData: return "İçerik bilgisi doğrulanamadı.";
    case authentication: return "Oturumun sona erdi. Yeniden giriş yap.";
    case accessExpired: return "Aktif izleme erişimin bulunmuyor.";
    case staleSource: return "Hesap bilgisi değişti. Lütfen tekrar dene.";
    case network: return "Bağlantı kurulamadı. Lütfen tekrar dene.";
    case limit: return "İçerik listesi izin verilen boyutu aşıyor.";
    case keychain: return "Güvenli oturum bilgisi kaydedilemedi.";
    case keychainPermission: return "Kayıtlı oturuma erişilemedi.";
    case updateUnavailable: return "Güvenilir bir uygulama güncellemesi bulunamadı.";
  }
  // Reached only by a value outside the enumerators, which gets the same text as invalidData.
  return "İçerik bilgisi doğrulanamadı.";
}

}  // namespace velmora
