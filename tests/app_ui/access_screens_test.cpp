// The sign-in screen and the welcome offer in the main window, on the real store and the fake
// repository: every step of every mode renders, the keys do what the form says, errors show,
// and each step's picture at 1280x800 is kept in the build tree.
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>

#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"
#include "core/model/welcome_offer.h"
#include "ui_fixture.h"

namespace velmora::testing {
namespace {

class AccessScreensTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // A signed-out store with an answer for nothing, whatever an earlier test left.
    signOutStore();
    store().resetEmailFlow();
    FakeRepository& fake = repository();
    fake.calls.clear();
    fake.onLogin = {};
    fake.onRequestEmailCode = {};
    fake.onVerifyEmailCode = {};
    fake.onCompleteEmailRegistration = {};
    fake.onRefreshSession = {};
    fake.onRestore = [] { return std::optional<SessionState>(); };
    fake.onChooseWelcome = {};
    MainWindowTest::SetUp();
    window_->requestActivate();
    settle();
  }

  void TearDown() override {
    repo().holds.releaseAll();
    settle();
    MainWindowTest::TearDown();
  }

  static FakeRepository& repository() { return *objects().repository; }
  FakeRepository& repo() { return repository(); }

  QObject* form() {
    QQuickItem* login = item("routeView_login");
    return login != nullptr ? login->property("form").value<QObject*>() : nullptr;
  }
  std::string formValue(const char* name) {
    return form()->property(name).toString().toStdString();
  }

  // The control labelled `name` inside the visible screen.
  QQuickItem* control(const QString& name) {
    const auto found = window_->findChildren<QQuickItem*>(name);
    for (QQuickItem* candidate : found) {
      if (candidate->isVisible()) return candidate;
    }
    return nullptr;
  }
  std::string text(const QString& name) {
    QQuickItem* found = control(name);
    return found != nullptr ? found->property("text").toString().toStdString() : "?";
  }

  void key(int code, const QString& typed = {}) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(window_, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(window_, &release);
    settle(20);
  }
  void type(const QString& typed) {
    for (const QChar c : typed) key(0, QString(c));
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &release);
    settle();
  }
  // The input that holds the keyboard focus, by its label.
  std::string focusedInput() {
    QQuickItem* focused = window_->activeFocusItem();
    return focused != nullptr ? focused->objectName().toStdString() : "";
  }

  // The root view's 1280x800 below the menu bar, kept as NAME.png in the build tree.
  QImage shot(const QString& name) {
    const QImage whole = grab(nullptr);
    const QImage screen = whole.copy(frame(item("rootView")));
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    screen.save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/") + name + ".png");
    return screen;
  }

  // A code sent now: another may be asked for in 42 seconds.
  // The whole window, menu bar included, kept in the build tree.
  void saveWhole(const QString& name) {
    QDir().mkpath(QStringLiteral(VELMORA_SCREENSHOT_DIR));
    grab(nullptr).save(QStringLiteral(VELMORA_SCREENSHOT_DIR "/") + name + ".png");
  }

  static EmailChallenge challenge() {
    const Date now = dateFromUnixSeconds(double(QDateTime::currentSecsSinceEpoch()));
    return EmailChallenge{"0b8f6a1e-3d4c-4f5a-9b6c-7d8e9f0a1b2c", "secret", "d***@example.com",
                          now + 600, now + 42};
  }

  static SessionState welcomeSession() {
    SessionState session;
    session.account.id = "account-new";
    // Without access yet: no catalogue loads behind the offer.
    session.account.canPlay = false;
    session.sourceScope = "account-new:v1";
    WelcomeOffer offer;
    offer.eligible = true;
    offer.state = "pending";
    session.welcomeOffer = offer;
    return session;
  }
};

TEST_F(AccessScreensTest, PasswordStepWalksWithReturnAndShowsTheServiceErrorUnderTheForm) {
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(text("loginTitle"), "Giriş yap");
  EXPECT_EQ(text("loginSubtitle"), "Velmora hesabının e-posta adresini ve şifresini gir.");
  EXPECT_EQ(focusedInput(), "E-posta adresi");
  ASSERT_NE(control("Giriş yap"), nullptr);
  EXPECT_FALSE(control("Giriş yap")->isEnabled());
  shot("sign-in-password");

  // The picture takes W − 450 of 1280 points less than its 0.53 share: 678.4.
  EXPECT_NEAR(item("accessArtwork")->width(), 678.4, 0.01);
  EXPECT_TRUE(item("accessArtworkImage")->isVisible()) << "the build's picture was not read";

  type("demo@example.com");
  key(Qt::Key_Return);
  EXPECT_EQ(focusedInput(), "Şifre");
  EXPECT_EQ(repo().count("login"), 0u) << "Return in the address only moves on";
  type("yanlış");
  // The password is masked on screen and kept as typed.
  QQuickItem* password = control("Şifre");
  ASSERT_NE(password, nullptr);
  EXPECT_NE(password->property("displayText").toString().toStdString(), "yanlış");
  EXPECT_EQ(formValue("password"), "yanlış");
  EXPECT_TRUE(control("Giriş yap")->isEnabled());
  shot("sign-in-password-filled");

  // Esc leaves everything where it was.
  key(Qt::Key_Escape);
  EXPECT_EQ(formValue("email"), "demo@example.com");
  EXPECT_EQ(formValue("password"), "yanlış");
  EXPECT_NE(item("routeView_login"), nullptr);

  repo().onLogin = []() -> SessionState { throw VelmoraError(VelmoraError::network); };
  key(Qt::Key_Return);
  settle();
  EXPECT_EQ(repo().count("login"), 1u);
  ASSERT_NE(item("accessErrorText"), nullptr);
  EXPECT_TRUE(item("accessError")->isVisible());
  EXPECT_EQ(text("accessErrorText"), "Bağlantı kurulamadı. Lütfen tekrar dene.");
  // Typed input stays after a failure.
  EXPECT_EQ(formValue("email"), "demo@example.com");
  shot("sign-in-error");
}

TEST_F(AccessScreensTest, CodeModeAsksForTheAddressThenShowsTheCodeStepWithItsCountdown) {
  click(control("Şifresiz giriş yap"));
  EXPECT_EQ(formValue("mode"), "code");
  EXPECT_EQ(text("loginTitle"), "Giriş yap");
  EXPECT_EQ(text("loginSubtitle"),
            "E-posta adresine tek kullanımlık bir doğrulama kodu göndereceğiz.");
  // Return with no address shows the hint and sends nothing.
  key(Qt::Key_Return);
  EXPECT_TRUE(item("emailRequiredHint")->isVisible());
  EXPECT_EQ(repo().count("requestEmailCode"), 0u);
  shot("sign-in-code-address-required");
  type("d");
  EXPECT_FALSE(item("emailRequiredHint")->isVisible());
  type("emo@example.com");
  shot("sign-in-code");

  // The service holds the request: everything is disabled and the button spins meanwhile.
  repo().holds.hold("requestEmailCode");
  repo().onRequestEmailCode = [] { return challenge(); };
  key(Qt::Key_Return);
  EXPECT_TRUE(store().signingIn());
  EXPECT_FALSE(item("emailAccessForm")->isEnabled());
  EXPECT_TRUE(item("progress_E-postama kod gönder")->isVisible());
  shot("sign-in-code-sending");
  repo().holds.releaseAll();
  settle();

  EXPECT_EQ(text("loginTitle"), "Giriş kodunu gir");
  EXPECT_EQ(text("loginSubtitle"), "d***@example.com adresine gönderilen 6 haneli kodu gir.");
  EXPECT_EQ(focusedInput(), "E-posta doğrulama kodu");
  ASSERT_NE(control("Doğrula ve giriş yap"), nullptr);
  EXPECT_FALSE(control("Doğrula ve giriş yap")->isEnabled());
  QQuickItem* resend = control("Tekrar gönder");
  ASSERT_NE(resend, nullptr);
  EXPECT_FALSE(resend->isEnabled());
  EXPECT_TRUE(resend->property("text").toString().startsWith(u"Tekrar gönder (4"));
  // Letters and spaces never stay in the code.
  type("12 a3");
  EXPECT_EQ(formValue("code"), "123");
  EXPECT_EQ(control("E-posta doğrulama kodu")->property("text").toString().toStdString(), "123");
  type("456");
  EXPECT_TRUE(control("Doğrula ve giriş yap")->isEnabled());
  shot("code-step");

  // "Geri" returns to the address, kept, with the code emptied.
  click(control("Geri"));
  EXPECT_EQ(formValue("step"), "signIn");
  EXPECT_EQ(formValue("email"), "demo@example.com");
  EXPECT_EQ(formValue("code"), "");
}

TEST_F(AccessScreensTest, RegistrationWalksItsInputsAndLocksTheVerifiedAddress) {
  click(control("Hesap oluştur"));
  EXPECT_EQ(formValue("mode"), "register");
  EXPECT_EQ(text("loginTitle"), "Hesap oluştur");
  EXPECT_EQ(text("loginSubtitle"), "Bilgilerini gir, ardından e-posta adresini doğrula.");
  EXPECT_EQ(focusedInput(), "Ad");
  // Registration narrows the picture to 0.41 of the width and widens the form column.
  EXPECT_NEAR(item("accessArtwork")->width(), 1280 * 0.41, 0.01);
  EXPECT_NEAR(item("loginColumn")->width(), 448, 0.5);
  shot("registration");

  type("Deniz");
  key(Qt::Key_Return);
  EXPECT_EQ(focusedInput(), "Soyad");
  type("Yılmaz");
  key(Qt::Key_Return);
  EXPECT_EQ(focusedInput(), "E-posta adresi");
  type("deniz@example.com");
  key(Qt::Key_Return);
  EXPECT_EQ(focusedInput(), "Şifre (isteğe bağlı)");
  EXPECT_EQ(repo().count("requestEmailCode"), 0u);
  shot("registration-filled");

  repo().onRequestEmailCode = [] { return challenge(); };
  key(Qt::Key_Return);
  settle();
  EXPECT_EQ(repo().count("requestEmailCode"), 1u);
  EXPECT_EQ(text("loginTitle"), "E-postanı doğrula");
  ASSERT_NE(control("Doğrula ve hesabımı oluştur"), nullptr);
  ASSERT_NE(control("Bilgilerimi düzenle"), nullptr);
  shot("registration-code-step");

  // "Bilgilerimi düzenle" goes back with the names and the address as they were.
  click(control("Bilgilerimi düzenle"));
  EXPECT_EQ(formValue("firstName"), "Deniz");
  EXPECT_EQ(formValue("email"), "deniz@example.com");
  EXPECT_EQ(focusedInput(), "Ad");

  // Tab follows the form from top to bottom.
  for (const char* next :
       {"Soyad", "E-posta adresi", "Şifre (isteğe bağlı)", "E-postamı doğrula", "Giriş yap"}) {
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedInput(), next);
    if (std::string(next) == "E-postamı doğrula") shot("registration-keyboard-focus");
  }
}

TEST_F(AccessScreensTest, CodeForAnAddressWithoutAccountTurnsIntoTheRegistration) {
  click(control("Şifresiz giriş yap"));
  type("yeni@example.com");
  repo().onRequestEmailCode = [] { return challenge(); };
  key(Qt::Key_Return);
  settle();
  repo().onVerifyEmailCode = [] { return EmailVerification(EmailRegistrationToken{"token-1"}); };
  type("654321");
  key(Qt::Key_Return);
  settle();

  EXPECT_EQ(formValue("mode"), "register");
  EXPECT_EQ(text("loginTitle"), "Hesap oluştur");
  EXPECT_EQ(text("loginSubtitle"),
            "E-postan doğrulandı. Bilgilerini kontrol edip hesabını oluştur.");
  EXPECT_EQ(focusedInput(), "Ad");
  EXPECT_FALSE(control("E-posta adresi")->isEnabled());
  EXPECT_EQ(formValue("email"), "yeni@example.com");
  ASSERT_NE(control("Hesabımı oluştur"), nullptr);
  EXPECT_FALSE(control("Hesabımı oluştur")->isEnabled());
  // With the address locked, Return skips it.
  type("Ada");
  key(Qt::Key_Return);
  type("Kaya");
  key(Qt::Key_Return);
  EXPECT_EQ(focusedInput(), "Şifre (isteğe bağlı)");
  EXPECT_TRUE(control("Hesabımı oluştur")->isEnabled());
  shot("registration-verified");

  repo().onCompleteEmailRegistration = [] { return welcomeSession(); };
  key(Qt::Key_Return);
  settle();
  EXPECT_EQ(repo().count("completeEmailRegistration"), 1u);
  EXPECT_EQ(item("routeView_login"), nullptr);
  EXPECT_NE(item("routeView_welcome"), nullptr);
}

TEST_F(AccessScreensTest, AccountReloadPanelReplacesTheFormAndKeepsTheErrorLine) {
  repo().onLogin = []() -> SessionState {
    throw EmailLoginError(EmailLoginError::retainedSession);
  };
  type("demo@example.com");
  key(Qt::Key_Return);
  type("demo-password");
  key(Qt::Key_Return);
  settle();
  ASSERT_TRUE(store().needsAccountReload());
  EXPECT_EQ(text("loginTitle"), "Hesabını yükle");
  EXPECT_EQ(text("loginSubtitle"), "Oturumun açık. Hesap bilgilerini yeniden yükleyebilirsin.");
  EXPECT_EQ(item("emailAccessForm"), nullptr);
  ASSERT_NE(control("Hesabımı yükle"), nullptr);
  ASSERT_NE(control("Başka hesapla giriş yap"), nullptr);
  shot("account-reload");

  // A reload that fails for another reason shows its text under the panel.
  repo().onRefreshSession = []() -> SessionState { throw VelmoraError(VelmoraError::network); };
  key(Qt::Key_Return);
  settle();
  EXPECT_EQ(repo().count("refreshSession"), 1u);
  EXPECT_NE(item("accountReloadPanel"), nullptr);
  EXPECT_EQ(text("accessErrorText"), "Bağlantı kurulamadı. Lütfen tekrar dene.");
  shot("account-reload-error");

  click(control("Başka hesapla giriş yap"));
  settle();
  EXPECT_FALSE(store().needsAccountReload());
  EXPECT_NE(item("emailAccessForm"), nullptr);
}

TEST_F(AccessScreensTest, SmallestWindowKeepsBothScreensWhole) {
  window_->setWidth(window_->minimumWidth());
  window_->setHeight(window_->minimumHeight());
  settle();
  // 900 points: what the form leaves (450) is less than the picture's share (477).
  EXPECT_NEAR(item("accessArtwork")->width(), 450, 0.01);
  QQuickItem* column = item("loginColumn");
  EXPECT_GE(frame(column).left(), frame(item("accessArtwork")).right() + 32);
  EXPECT_LE(frame(column).right(), window_->width() - 32);
  saveWhole("sign-in-smallest");

  store().signedIn(welcomeSession(), 0);
  settle();
  ASSERT_NE(item("routeView_welcome"), nullptr);
  // 620 points high: cards of 334.8 with the smaller inset, inside the window.
  EXPECT_NEAR(control("trialCard")->height(), 620 * 0.54, 0.01);
  EXPECT_LE(frame(control("discountCard")).right(), window_->width() - 28);
  saveWhole("welcome-smallest");
}

TEST_F(AccessScreensTest, SessionThatGoesStraightToTheWelcomeOfferStartsNoShellOnTheWay) {
  // The session comes a moment before the offer it is due: a shell begun then would be built,
  // at least in part, and thrown away.
  QObject* shellScreen = window_->findChild<QObject*>("shellScreen");
  ASSERT_NE(shellScreen, nullptr);
  QSignalSpy shellStatus(shellScreen, SIGNAL(statusChanged()));
  store().signedIn(welcomeSession(), 0);
  settle(200);
  ASSERT_NE(item("routeView_welcome"), nullptr);
  EXPECT_EQ(shellStatus.count(), 0);
  EXPECT_EQ(item("navigationShell"), nullptr);
}

TEST_F(AccessScreensTest, WelcomeOfferSendsOneChoiceAndShowsItsError) {
  store().signedIn(welcomeSession(), 0);
  settle();
  ASSERT_NE(item("routeView_welcome"), nullptr);
  EXPECT_EQ(text("welcomeGreeting"), "Hoş geldin!");
  // 1280 x 800: a content column of 1198.08 and cards of 432.
  EXPECT_NEAR(item("welcomeColumn")->width(), 1198.08, 0.01);
  EXPECT_NEAR(item("trialCard")->height(), 432, 0.01);
  EXPECT_NEAR(item("trialCard")->width(), (1198.08 - 16) * 0.365, 0.01);
  EXPECT_NE(control("welcomeArtworkImage"), nullptr) << "the build's picture was not read";
  shot("welcome");

  repo().holds.hold("chooseWelcome");
  repo().onChooseWelcome = [](bool) -> SessionState { throw VelmoraError(VelmoraError::network); };
  click(control("Denemeyi başlat"));
  EXPECT_TRUE(item("progress_Denemeyi başlat")->isVisible());
  EXPECT_FALSE(control("Paketleri gör")->isEnabled());
  shot("welcome-sending");
  // The second card does nothing while the first choice is on its way.
  click(control("Paketleri gör"));
  repo().holds.releaseAll();
  settle();
  EXPECT_EQ(repo().count("chooseWelcome"), 1u);
  EXPECT_EQ(text("accessErrorText"), "Bağlantı kurulamadı. Lütfen tekrar dene.");
  EXPECT_TRUE(control("Paketleri gör")->isEnabled());
  shot("welcome-error");

  repo().onChooseWelcome = [](bool) {
    SessionState session = welcomeSession();
    session.welcomeOffer->state = "dismissed";
    return session;
  };
  click(control("Paketleri gör"));
  settle();
  EXPECT_EQ(item("routeView_welcome"), nullptr);
  EXPECT_NE(item("navigationShell"), nullptr);
  EXPECT_TRUE(store().showPackages());
}

}  // namespace
}  // namespace velmora::testing
