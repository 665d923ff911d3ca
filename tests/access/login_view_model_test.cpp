// The sign-in screen's header and its split between the picture and the form column.
#include <cmath>
#include <limits>
#include <vector>

#include "access_fixture.h"
#include "app/access/login_view_model.h"
#include "core/model/email_login_error.h"

namespace velmora::testing {
namespace {

using State = LoginViewModel::HeaderState;
constexpr auto kCode = EmailAccessMode::code;
constexpr auto kPassword = EmailAccessMode::password;
// The trailing underscore is there because register is a reserved word in C++ and cannot name an
// enumerator.
constexpr auto kRegister = EmailAccessMode::register_;

// Both functions are checked without a store or a screen: they take the whole state as a value.
// The first row of the last group sets the reload, the challenge and the token together and still
// expects "Hesabını yükle", which is what fixes the reload's place above the other two.
TEST(LoginViewModelRules, TitleAndSubtitleFollowTheFirstRowThatApplies) {
  const QString masked = "d***@example.com";
  const QString codeSent = masked + " adresine gönderilen 6 haneli kodu gir.";
  const QString verified = "E-postan doğrulandı. Bilgilerini kontrol edip hesabını oluştur.";
  struct Case {
    State state;
    QString title;
    QString subtitle;
  };
  // The states are filled by position: account reload, challenge present, masked address,
  // registration token present, mode. Reordering the fields of HeaderState would change what these
  // rows mean, and swapping two of the bools would still compile.
  const std::vector<Case> cases = {
      {{false, false, {}, false, kPassword},
       "Giriş yap",
       "Velmora hesabının e-posta adresini ve şifresini gir."},
      {{false, false, {}, false, kCode},
       "Giriş yap",
       "E-posta adresine tek kullanımlık bir doğrulama kodu göndereceğiz."},
      {{false, false, {}, false, kRegister},
       "Hesap oluştur",
       "Bilgilerini gir, ardından e-posta adresini doğrula."},
      // A challenge: the subtitle names the address whatever the mode; the title does not.
      {{false, true, masked, false, kCode}, "Giriş kodunu gir", codeSent},
      {{false, true, masked, false, kPassword}, "Giriş kodunu gir", codeSent},
      {{false, true, masked, false, kRegister}, "E-postanı doğrula", codeSent},
      // A token already names the registration while the mode is still a sign-in one.
      {{false, false, {}, true, kCode}, "Hesap oluştur", verified},
      {{false, false, {}, true, kPassword}, "Hesap oluştur", verified},
      {{false, false, {}, true, kRegister}, "Hesap oluştur", verified},
      // The account reload overrides everything.
      {{true, true, masked, true, kRegister},
       "Hesabını yükle",
       "Oturumun açık. Hesap bilgilerini yeniden yükleyebilirsin."},
      {{true, false, {}, false, kCode},
       "Hesabını yükle",
       "Oturumun açık. Hesap bilgilerini yeniden yükleyebilirsin."},
  };
  for (const Case& c : cases) {
    // A failed title is labelled with the row's subtitle, and a failed subtitle with its title, so
    // the message helps to find the row.
    EXPECT_EQ(LoginViewModel::title(c.state), c.title) << c.subtitle.toStdString();
    EXPECT_EQ(LoginViewModel::subtitle(c.state), c.subtitle) << c.title.toStdString();
  }
}

// The widths fit the smaller of width - 450 and a share of the width, 0.41 for the registration
// and 0.53 for the other modes, with a floor of 0. At 1000 the form leaves 550, so the shares 530
// and 410 win.
TEST(LoginViewModelRules, PictureTakesTheSmallerOfWhatTheFormLeavesAndItsShare) {
  struct Case {
    double width;
    EmailAccessMode mode;
    double artwork;
  };
  // 763 and 957 sit where the two limits cross. At 763 the form leaves 313: the registration's
  // share is 312.83 and wins, while the password's 404.39 does not. At 957 the form leaves 507,
  // just under the password's share of 507.21.
  const std::vector<Case> cases = {
      {450, kPassword, 0},    {450, kRegister, 0},
      {300, kCode, 0},  // never negative
      {763, kPassword, 313},  {763, kRegister, 763 * 0.41},
      {957, kPassword, 507},  {957, kRegister, 957 * 0.41},
      {1000, kPassword, 530}, {1000, kRegister, 410},
      {1280, kCode, 678.4},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LoginViewModel::artworkWidth(c.width, c.mode), c.artwork, 1e-9)
        << c.width << " " << rawValue(c.mode).toStdString();
  }
  // Ordered comparisons with NaN are false, so a clamp made of min and max can let it through
  // depending on the argument order. The expected width is a plain 0.
  EXPECT_EQ(LoginViewModel::artworkWidth(std::numeric_limits<double>::quiet_NaN(), kCode), 0);
  EXPECT_EQ(LoginViewModel::formMaximumWidth(kPassword), 374);
  EXPECT_EQ(LoginViewModel::formMaximumWidth(kRegister), 448);
}

TEST_F(AccessModelTest, ScreenFollowsTheFormsModeAndTheStoresFlow) {
  LoginViewModel screen;
  screen.setStore(store_.get());
  screen.setWidth(1000);
  screen.setModeName(form_.modeName());
  EXPECT_EQ(screen.title(), "Giriş yap");
  EXPECT_EQ(screen.artworkWidth(), 530);
  // The registration widens the form and narrows the picture at once.
  screen.setMode(kRegister);
  // The mode alone changed; the width is still 1000, so the share drops from 530 to 1000 * 0.41 =
  // 410.
  EXPECT_EQ(screen.artworkWidth(), 410);
  EXPECT_EQ(screen.formMaximumWidth(), 448);

  receiveCode(challenge());
  // The mode is still the registration, hence this title and not "Giriş kodunu gir".
  EXPECT_EQ(screen.title(), "E-postanı doğrula");
  EXPECT_EQ(screen.subtitle(), "d***@example.com adresine gönderilen 6 haneli kodu gir.");

  // A sign-in whose account could not be read: the reload panel, which retries.
  store_->resetEmailFlow();
  // The handler has to be in place before the sign-in below, which ends in this error instead of a
  // session.
  repository_->onLogin = []() -> SessionState {
    throw EmailLoginError(EmailLoginError::retainedSession);
  };
  store_->signInWithPassword("a@example.com", "password");
  settle();
  EXPECT_TRUE(screen.showsReloadPanel());
  EXPECT_EQ(screen.title(), "Hesabını yükle");
  repository_->onRefreshSession = [] { return SessionState{}; };
  screen.reloadAccount();
  settle();
  EXPECT_EQ(repository_->count("refreshSession"), 1u);
  // An empty SessionState is enough: a session counts as present even with no account data in it.
  EXPECT_TRUE(store_->hasSession());
  EXPECT_FALSE(screen.showsReloadPanel());
}

}  // namespace
}  // namespace velmora::testing
