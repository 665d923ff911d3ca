/*
 * Pins the Turkish messages of three error types and the way errors compare, hash and are thrown.
 * The general error has a table of cases with their texts, while the other two are sampled.
 * Rewording a message listed here means changing this test with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "core/model/account_edit_error.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

TEST(VelmoraErrorTest, DescriptionsAreTheFixedTexts) {
  struct Row {
    VelmoraError::Case value;
    const char* text;
  };
  // Nothing here walks the cases of the enum, so a new case is covered only once it has a row.
  const Row rows[] = {
      {VelmoraError::Case::invalidData, "İçerik bilgisi doğrulanamadı."},
      {VelmoraError::Case::authentication, "Oturumun sona erdi. Yeniden giriş yap."},
      {VelmoraError::Case::accessExpired, "Aktif izleme erişimin bulunmuyor."},
      {VelmoraError::Case::staleSource, "Hesap bilgisi değişti. Lütfen tekrar dene."},
      {VelmoraError::Case::network, "Bağlantı kurulamadı. Lütfen tekrar dene."},
      {VelmoraError::Case::limit, "İçerik listesi izin verilen boyutu aşıyor."},
      {VelmoraError::Case::keychain, "Güvenli oturum bilgisi kaydedilemedi."},
      {VelmoraError::Case::keychainPermission, "Kayıtlı oturuma erişilemedi."},
      {VelmoraError::Case::updateUnavailable, "Güvenilir bir uygulama güncellemesi bulunamadı."},
  };
  for (const Row& row : rows) {
    VelmoraError error(row.value);
    EXPECT_EQ(error.errorDescription(), row.text);
    // what() gives a C string, so the characters have to be compared and not the pointers.
    EXPECT_STREQ(error.what(), row.text);
  }
  // The dotted capital İ is the two UTF-8 bytes C4 B0.
  EXPECT_EQ(VelmoraError(VelmoraError::invalidData).message().substr(0, 2), "\xC4\xB0");
}

TEST(VelmoraErrorTest, EqualityAndHashFollowTheCase) {
  const VelmoraError network = VelmoraError::network;
  const VelmoraError stale = VelmoraError::staleSource;
  EXPECT_NE(network, stale);
  EXPECT_EQ(network, VelmoraError(VelmoraError::network));
  EXPECT_EQ(network, VelmoraError::network);
  std::hash<VelmoraError> hash;
  EXPECT_EQ(hash(network), hash(VelmoraError(VelmoraError::network)));
  // Three values go in but two cases are distinct, so the repeated network error is dropped.
  std::unordered_set<VelmoraError> set{network, stale, VelmoraError::network};
  EXPECT_EQ(set.size(), 2u);
}

TEST(VelmoraErrorTest, ThrownAndCaughtByTypeAndCase) {
  try {
    throw VelmoraError(VelmoraError::authentication);
  } catch (const VelmoraError& error) {
    EXPECT_EQ(error, VelmoraError::authentication);
  }
}

TEST(AccountEditErrorTest, Descriptions) {
  EXPECT_EQ(AccountEditError(AccountEditError::duplicate).errorDescription(),
            "Bu isimde bir izleyici profili zaten var.");
  EXPECT_EQ(AccountEditError(AccountEditError::passwordUnavailable).errorDescription(),
            "Bu hesap için yeni bir şifre belirlenemiyor. Hesap bilgilerini yenile.");
}

TEST(EmailLoginErrorTest, RawValuesRoundTripAndUnknownGivesNothing) {
  using T = EmailLoginErrorTraits;
  // Walks the numbers from 0 to retainedSession. This needs cases numbered without gaps and
  // retainedSession as the last one; a case added after it would not be visited.
  for (int i = 0; i <= static_cast<int>(T::retainedSession); ++i) {
    const auto c = static_cast<T::Case>(i);
    EXPECT_EQ(T::fromRawValue(T::rawValue(c)), c);
  }
  // Raw texts match exactly, so a capital first letter is enough to give nothing.
  EXPECT_EQ(T::fromRawValue("Invalid_email"), std::nullopt);
  EXPECT_EQ(T::fromRawValue(""), std::nullopt);
  EXPECT_EQ(EmailLoginError(T::limited).errorDescription(),
            EmailLoginError(T::cooldown).errorDescription());
  // The two cases share one message, yet they stay unequal: equality follows the case and not the
  // text shown.
  EXPECT_NE(EmailLoginError(T::limited), EmailLoginError(T::cooldown));
}

}  // namespace
}  // namespace velmora
