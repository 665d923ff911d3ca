#pragma once

// The fixed texts of the account screen that more than one file needs.
namespace velmora::account_texts {

// The sign-out question and the caching note speak of this computer: the application runs on
// Linux desktops, not on a Mac.
inline constexpr const char* signOutQuestion = "Bu bilgisayarda oturumu kapatmak istiyor musun?";
inline constexpr const char* cachingNote =
    "Katalog ve favoriler bu bilgisayarda önbelleğe alınır. Video dosyaları akış sırasında "
    "oynatılır.";
inline constexpr const char* emptyValue = "Eklenmedi";
inline constexpr const char* ownerFallbackName = "Ana profil";
inline constexpr const char* passwordSaved =
    "Şifren kaydedildi. E-posta adresin ve şifrenle giriş yapabilirsin.";
inline constexpr const char* passwordMismatch = "Şifreler eşleşmiyor.";
inline constexpr const char* versionPrefix = "Velmora Pro ";
inline constexpr const char* noVersion = "–";

}  // namespace velmora::account_texts
