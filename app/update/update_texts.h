/*
 * Holds the updater's user-visible Turkish wording as UTF-8 literals, which the sheet's model
 * converts with QString::fromUtf8 when a text is read.
 */
#pragma once

namespace velmora::update_texts {

// What the updater tells the user, UTF-8.
inline constexpr const char* noCompatibleUpdate = "Uyumlu yeni bir sürüm bulunamadı.";
inline constexpr const char* checkFailed =
    "Güncelleme bilgisine ulaşılamadı. Daha sonra tekrar deneyebilirsin.";
inline constexpr const char* verifying = "Apple doğrulaması kontrol ediliyor…";
inline constexpr const char* opened =
    "Açılan pencerede Velmora Pro’yu Uygulamalar klasörüne sürükleyebilirsin.";
inline constexpr const char* downloadCancelled = "İndirme iptal edildi.";
inline constexpr const char* downloadFailed =
    "Güncelleme güvenlik denetiminden geçmedi; kurulum açılmadı.";

// The sheet's own texts.
inline constexpr const char* sheetTitle = "Güncellemeler";
// The trailing space matters: the version is appended directly, so 2.1 reads "Yüklü sürüm 2.1".
inline constexpr const char* installedVersionPrefix = "Yüklü sürüm ";
inline constexpr const char* noInstalledVersion = "–";
inline constexpr const char* checking = "Yeni sürüm denetleniyor…";
// Also joined directly with the version name, hence the space at the end.
inline constexpr const char* offerPrefix = "Velmora Pro ";
inline constexpr const char* downloadingLabel = "İndiriliyor";
inline constexpr const char* close = "Kapat";
// Buttons keep only a view of this text, which works because literals live as long as the program.
inline constexpr const char* checkAgain = "Yeniden denetle";
inline constexpr const char* downloadUpdate = "Güncellemeyi indir";

}  // namespace velmora::update_texts
