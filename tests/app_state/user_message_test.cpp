// The one text a failure shows, and the only links the application opens.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/state/service_links.h"
#include "app/state/user_message.h"
#include "core/async/cancellation_error.h"
#include "core/billing/stripe_billing_error.h"
#include "core/model/account_edit_error.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

// Checks the text userMessage gives for a failure and the addresses ServiceLinks hands to its
// opener. Both are driven by tables whose rows pair an input with the expected result, and a
// failed expectation prints its row. Errors are held as std::exception_ptr so that unrelated
// classes, a plain int and a null pointer fit in one table. The link tests replace the opener with
// a lambda that records each URL, or leave it empty where nothing is opened.
struct MessageRow {
  const char* name;
  std::exception_ptr error;
  std::string text;
};

TEST(UserMessageTest, EachKindOfFailureHasItsText) {
  // The fallback: billing, account edit and cancellation errors share it with foreign exceptions,
  // a thrown int and a null pointer, so userMessage has to cope with all of these.
  const std::string general = "Bağlantı tamamlanamadı. Lütfen yeniden dene.";
  const std::string tooOften = "Çok sık deneme yaptın. Yeni kod istemeden önce biraz bekle.";
  const std::vector<MessageRow> rows = {
      {"limited", std::make_exception_ptr(EmailLoginError(EmailLoginError::limited)), tooOften},
      {"cooldown", std::make_exception_ptr(EmailLoginError(EmailLoginError::cooldown)), tooOften},
      {"invalid code", std::make_exception_ptr(EmailLoginError(EmailLoginError::invalidCode)),
       "Kod veya doğrulama süresi geçersiz. Bilgileri kontrol et ya da yeni kod iste."},
      {"retained session",
       std::make_exception_ptr(EmailLoginError(EmailLoginError::retainedSession)),
       "Giriş doğrulandı. Hesap bilgilerini yeniden yükleyebilirsin."},
      {"network", std::make_exception_ptr(VelmoraError(VelmoraError::network)),
       "Bağlantı kurulamadı. Lütfen tekrar dene."},
      {"authentication", std::make_exception_ptr(VelmoraError(VelmoraError::authentication)),
       "Oturumun sona erdi. Yeniden giriş yap."},
      {"access expired", std::make_exception_ptr(VelmoraError(VelmoraError::accessExpired)),
       "Aktif izleme erişimin bulunmuyor."},
      {"billing", std::make_exception_ptr(StripeBillingError(StripeBillingError::unavailable)),
       general},
      {"account edit", std::make_exception_ptr(AccountEditError(AccountEditError::invalid)),
       general},
      {"cancellation", std::make_exception_ptr(CancellationError()), general},
      {"other std::exception", std::make_exception_ptr(std::runtime_error("boom")), general},
      {"not an exception class", std::make_exception_ptr(42), general},
      {"no error at all", nullptr, general},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(userMessage(row.error), row.text) << row.name;
  }
}

// Here the error object itself is passed, not an exception_ptr, and the result must equal its own
// message().
TEST(UserMessageTest, EveryCaseOfBothEnumerationsShowsItsOwnDescription) {
  // Walks the numeric values from 0 up to retainedSession. An enumerator with a higher value is
  // not visited until this bound is moved.
  for (int c = 0; c <= static_cast<int>(EmailLoginError::retainedSession); ++c) {
    const EmailLoginError error(static_cast<EmailLoginError::Case>(c));
    EXPECT_EQ(userMessage(error), error.message()) << c;
  }
  for (int c = 0; c <= static_cast<int>(VelmoraError::updateUnavailable); ++c) {
    const VelmoraError error(static_cast<VelmoraError::Case>(c));
    EXPECT_EQ(userMessage(error), error.message()) << c;
  }
}

// The url serves twice: as the input, and for rows that open as the exact text the opener must
// receive.
struct LinkRow {
  const char* url;
  bool opens;
};

TEST(ServiceLinksTest, OnlyPagesOfTheServiceWebSiteOpen) {
  // Scheme, host and port must all match the site. A subdomain, a longer host that starts with the
  // site's name, another port and any user part before the host are each refused.
  const std::vector<LinkRow> rows = {
      {"https://velmora.tv/iletisim", true},
      {"https://velmora.tv", true},
      {"https://velmora.tv/yardim/sss?konu=odeme#iade", true},
      {"https://velmora.tv:443/iletisim", true},  // the default port is the same site
      {"http://velmora.tv/iletisim", false},
      {"HTTPS://velmora.tv/iletisim", false},  // the scheme exactly, not folded
      {"https://example.com/iletisim", false},
      {"https://destek.velmora.tv/iletisim", false},
      {"https://velmora.tv.example.com/", false},
      {"https://velmora.tv:8443/iletisim", false},
      {"https://user@velmora.tv/iletisim", false},
      {"https://velmora.tv@example.com/", false},
      {"ftp://velmora.tv/", false},
      {"velmora.tv/iletisim", false},
      {"not a url", false},
      {"https://", false},
      {"", false},
  };
  // Declared before links because the opener captures it by reference, so it outlives the object
  // that calls it.
  std::vector<QUrl> opened;
  const ServiceLinks links("https://velmora.tv", [&](const QUrl& url) { opened.push_back(url); });
  for (const auto& row : rows) {
    // Emptied for each row, so the count below belongs to this address alone.
    opened.clear();
    links.open(row.url);
    EXPECT_EQ(opened.size(), row.opens ? 1u : 0u) << row.url;
    // A failed EXPECT_EQ does not end the test, so the emptiness check keeps front() from being
    // called on an empty vector.
    if (row.opens && !opened.empty()) {
      // The address arrives unaltered, with its query, its fragment and even an explicit :443
      // kept.
      EXPECT_EQ(opened.front().toString().toStdString(), row.url);
    }
  }
}

TEST(ServiceLinksTest, TheContactPageIsOnTheWebHostAndAPortIsPartOfTheSite) {
  // An empty opener is enough, since this test only asks contactPage and accepts and never calls
  // open.
  const ServiceLinks links("https://velmora.tv", {});
  EXPECT_EQ(links.contactPage(), "https://velmora.tv/iletisim");
  EXPECT_TRUE(links.accepts(links.contactPage()));

  // The demo run's site on a loopback port: that port and no other.
  const ServiceLinks demo("https://127.0.0.1:8443", {});
  EXPECT_TRUE(demo.accepts(demo.contactPage()));
  // With no port given, https means 443, which is not this site's 8443. For the site above, which
  // names no port, 443 is the matching one.
  EXPECT_FALSE(demo.accepts("https://127.0.0.1/iletisim"));
  EXPECT_FALSE(demo.accepts("https://127.0.0.1:9443/iletisim"));
}

}  // namespace
}  // namespace velmora
