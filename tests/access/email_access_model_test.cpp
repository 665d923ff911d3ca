// The e-mail access form's rules on the real store: which entries make a valid registration,
// what the code input keeps, the resend countdown, what Return does at each input, and what a
// mode change or a step back keeps.
#include <functional>
#include <vector>

#include "access_fixture.h"

namespace velmora::testing {
namespace {

using Field = EmailAccessModel::Field;

// Each character made here is one UTF-16 unit, so `count` is also the length in the units the
// form's limits use.
QString repeated(char c, int count) {
  return QString(count, QLatin1Char(c));
}

// U+1D11E, outside the basic multilingual plane: two UTF-16 code units.
const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E");

// Pins both edges of each limit: a password is empty or 8 to 128 units long, and a name has at
// most 80 units and is not blank.
TEST_F(AccessModelTest, RegistrationValidityCountsUtf16UnitsOfTheTextAsTyped) {
  struct Case {
    const char* what;
    QString first;
    QString last;
    QString password;
    bool valid;
  };
  // The clef tells units from characters: 78 letters and a clef make 78 + 2 = 80 units and pass,
  // while 79 and a clef make 81 and fail, though they are only 80 characters. Spaces at the ends
  // count the same way: 1 + 78 + 1 = 80 passes and 1 + 79 + 1 = 81 does not.
  const std::vector<Case> cases = {
      {"no password", "Ada", "Kaya", "", true},
      {"7 units", "Ada", "Kaya", repeated('x', 7), false},
      {"8 units", "Ada", "Kaya", repeated('x', 8), true},
      {"128 units", "Ada", "Kaya", repeated('x', 128), true},
      {"129 units", "Ada", "Kaya", repeated('x', 129), false},
      {"8 spaces are not trimmed", "Ada", "Kaya", repeated(' ', 8), true},
      {"blank first name", "   ", "Kaya", "", false},
      {"blank last name", "Ada", "\n\t", "", false},
      {"first name of 80 with a surrogate pair", repeated('a', 78) + kClef, "Kaya", "", true},
      {"first name of 81 with a surrogate pair", repeated('a', 79) + kClef, "Kaya", "", false},
      {"spaces at the ends count", " " + repeated('a', 78) + " ", "Kaya", "", true},
      {"spaces at the ends count past 80", " " + repeated('a', 79) + " ", "Kaya", "", false},
      {"last name of 81", "Ada", repeated('b', 81), "", false},
  };
  form_.switchMode(EmailAccessMode::register_);
  form_.setEmail("ada@example.com");
  // One form serves all cases, so each sets all three inputs and nothing is left from the case
  // before. The address stays filled, which leaves the validity of the entries to decide whether a
  // code can be requested.
  for (const Case& c : cases) {
    form_.setFirstName(c.first);
    form_.setLastName(c.last);
    form_.setPassword(c.password);
    EXPECT_EQ(form_.registrationIsValid(), c.valid) << c.what;
    EXPECT_EQ(form_.canRequestRegistrationCode(), c.valid) << c.what;
  }
  // A valid registration still needs an address to ask for a code.
  form_.setFirstName("Ada");
  form_.setLastName("Kaya");
  form_.setPassword("");
  form_.setEmail("  ");
  EXPECT_TRUE(form_.registrationIsValid());
  EXPECT_FALSE(form_.canRequestRegistrationCode());
}

TEST_F(AccessModelTest, CodeInputKeepsOnlyTheFirstSixAsciiDigits) {
  struct Case {
    QString typed;
    QString kept;
  };
  // In "1 2٣ 4-5 6 7 8" the Arabic digit is dropped and 1, 2, 4, 5, 6, 7 fill the six places, so
  // the 8 is cut off. An accented 1 goes together with its accent. That literal is split in two
  // because "\x81" followed directly by "23" would be read as one longer hexadecimal escape.
  const std::vector<Case> cases = {
      {"123456", "123456"},
      {"123 456-789", "123456"},  // nine digits pasted with a space and a hyphen
      {" 12 34 ", "1234"},
      {QString::fromUtf8("\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6"), ""},  // ١٢٣٤٥٦
      {QString::fromUtf8("1 2\xD9\xA3 4-5 6 7 8"), "124567"},                       // with ٣
      {QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92"), ""},                          // full width
      {QString::fromUtf8("1\xCC\x81"
                         "23"),
       "23"},  // a digit with a combining accent
      {"a1b2c3", "123"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EmailAccessModel::filteredCode(c.typed), c.kept) << utf8(c.typed);
    int notified = 0;
    const auto connection =
        QObject::connect(&form_, &EmailAccessModel::codeChanged, [&] { ++notified; });
    // Starts each case from an empty code, as the first two both keep 123456. Emptying may itself
    // notify, so the counter is set back afterwards.
    form_.setCode(QString());
    notified = 0;
    form_.setCode(c.typed);
    // The slot refers to `notified`, which ends with this pass of the loop, while the form lives
    // on; a later change must not reach it.
    QObject::disconnect(connection);
    EXPECT_EQ(form_.code(), c.kept) << utf8(c.typed);
    // The input is told whenever what it shows is not what is kept.
    EXPECT_EQ(notified > 0, c.typed != c.kept || !c.kept.isEmpty()) << utf8(c.typed);
    EXPECT_EQ(form_.codeComplete(), c.kept.size() == 6) << utf8(c.typed);
  }
}

TEST_F(AccessModelTest, ResendCountsWholeSecondsUpAndOpensWhenTheTimeIsReached) {
  // This asks the store directly and leaves the form's own address empty, which is why the address
  // is set before the resend below. The 2.3 seconds left are rounded up to 3.
  receiveCode(challenge(2.3));
  ASSERT_EQ(form_.step(), EmailAccessModel::Step::code);
  EXPECT_EQ(form_.resendTitle(), "Tekrar gönder (3 sn)");
  EXPECT_FALSE(form_.resendEnabled());
  wallClock_->advance(1.3);
  // 2.3 - 1.3 leaves exactly one second, which must show as 1 and not be rounded up to 2.
  EXPECT_EQ(form_.resendTitle(), "Tekrar gönder (1 sn)");
  wallClock_->advance(1.0);
  EXPECT_EQ(form_.resendTitle(), "Tekrar gönder");
  EXPECT_TRUE(form_.resendEnabled());
  wallClock_->advance(30);
  EXPECT_TRUE(form_.resendEnabled());
  EXPECT_EQ(EmailAccessModel::resendTitle(42), "Tekrar gönder (42 sn)");

  // The resend asks again with the same address and mode; the new code empties the input.
  form_.setEmail("a@example.com");
  form_.setCode("12");
  // The challenge is built here, when the lambda is made, and not when it is called. The wall
  // clock has moved on by 1.3 + 1 + 30 = 32.3 seconds by now, so the new wait counts a full 60
  // from this moment.
  repository_->onRequestEmailCode = [sent = challenge(60)] { return sent; };
  form_.requestCode();
  settle();
  // The first of the two requests is the one receiveCode made.
  EXPECT_EQ(repository_->count("requestEmailCode"), 2u);
  EXPECT_EQ(form_.code(), "");
  EXPECT_EQ(form_.focus(), Field::code);
  EXPECT_EQ(form_.resendTitle(), "Tekrar gönder (60 sn)");
}

// Follows the focus through the whole form and counts the requests, so that one sent too early is
// noticed as well as one that is missing.
TEST_F(AccessModelTest, ReturnWalksTheRegistrationInputsThenAsksForTheCode) {
  form_.switchMode(EmailAccessMode::register_);
  EXPECT_EQ(form_.focus(), Field::first);
  form_.setFirstName("Ada");
  form_.setLastName("Kaya");
  form_.setEmail("ada@example.com");
  // Each Return moves on by one input; nothing is sent before the password.
  for (const Field next : {Field::last, Field::email, Field::password}) {
    form_.submit();
    EXPECT_EQ(form_.focus(), next);
  }
  EXPECT_EQ(repository_->count("requestEmailCode"), 0u);
  // Invalid data sends nothing, from the password input as from none.
  form_.setPassword("short");
  form_.submit();
  EXPECT_EQ(repository_->count("requestEmailCode"), 0u);
  // An empty password is valid where "short", with 5 units, is not, so the same Return now sends
  // the request.
  form_.setPassword("");
  repository_->onRequestEmailCode = [sent = challenge()] { return sent; };
  form_.submit();
  settle();
  EXPECT_EQ(repository_->count("requestEmailCode"), 1u);
  EXPECT_EQ(form_.step(), EmailAccessModel::Step::code);
  EXPECT_EQ(form_.verifyTitle(), "Doğrula ve hesabımı oluştur");
  EXPECT_EQ(form_.backTitle(), "Bilgilerimi düzenle");
}

TEST_F(AccessModelTest, ReturnInTheSignInStepsByMode) {
  struct Case {
    const char* what;
    EmailAccessMode mode;
    QString email;
    QString password;
    Field focus;
    Field focusAfter;
    const char* sent;  // the repository call Return made, or nothing
    bool hint;
  };
  // In password mode, Return in the address input moves on even when the password is filled, and a
  // blank address neither signs in nor shows the hint. The hint belongs to the code mode, where a
  // blank address also draws the focus to its input.
  const std::vector<Case> cases = {
      {"address moves on", EmailAccessMode::password, "a@b.c", "", Field::email, Field::password,
       nullptr, false},
      {"address moves on even with a password", EmailAccessMode::password, "a@b.c", "pw",
       Field::email, Field::password, nullptr, false},
      {"empty password", EmailAccessMode::password, "a@b.c", "", Field::password, Field::password,
       nullptr, false},
      {"blank address", EmailAccessMode::password, " ", "pw", Field::password, Field::password,
       nullptr, false},
      {"signs in", EmailAccessMode::password, "a@b.c", "pw", Field::password, Field::password,
       "login", false},
      {"code from anywhere", EmailAccessMode::code, "a@b.c", "", Field::none, Field::none,
       "requestEmailCode", false},
      {"code without address", EmailAccessMode::code, "  ", "", Field::none, Field::email, nullptr,
       true},
  };
  for (const Case& c : cases) {
    repository_->calls.clear();
    // The mode comes first, because switching it empties the password; the focus is set last, so
    // that the steps before cannot move it.
    form_.switchMode(c.mode);
    form_.setEmail(c.email);
    form_.setPassword(c.password);
    form_.setFocus(c.focus);
    form_.submit();
    settle();
    EXPECT_EQ(form_.focus(), c.focusAfter) << c.what;
    EXPECT_EQ(form_.emailRequired(), c.hint) << c.what;
    for (const char* call : {"login", "requestEmailCode"}) {
      // The null check must come first, as a std::string cannot be made from a null pointer. Both
      // calls are counted in every case, so a wrong call fails the test as surely as a missing
      // one.
      const bool expected = c.sent != nullptr && std::string(c.sent) == call;
      EXPECT_EQ(repository_->count(call), expected ? 1u : 0u) << c.what << ": " << call;
    }
    // Ends whatever e-mail flow this case began, so that the next one does not start from its code
    // step.
    store_->resetEmailFlow();
  }
}

TEST_F(AccessModelTest, CodeStepVerifiesOnlySixDigitsAndNothingWhileAStepRuns) {
  receiveCode(challenge());
  EXPECT_EQ(form_.focus(), Field::code);
  EXPECT_EQ(form_.verifyTitle(), "Doğrula ve giriş yap");
  EXPECT_EQ(form_.backTitle(), "Geri");
  form_.setCode("12345");
  form_.submit();
  EXPECT_EQ(repository_->count("verifyEmailCode"), 0u);

  // While the service answers, Return is ignored.
  repository_->holds.hold("requestEmailCode");
  form_.setEmail("a@example.com");
  form_.requestCode();
  ASSERT_TRUE(form_.busy());
  form_.setCode("123456");
  form_.submit();
  EXPECT_EQ(repository_->count("verifyEmailCode"), 0u);
  repository_->holds.releaseAll();
  settle();

  // Entered again, because the code request that has just been answered empties the input.
  form_.setCode("123456");
  // The answer is a registration token in place of a session, which is how the form learns that
  // the address has no account yet.
  repository_->onVerifyEmailCode = [] { return EmailVerification(EmailRegistrationToken{"t"}); };
  form_.submit();
  settle();
  EXPECT_EQ(repository_->count("verifyEmailCode"), 1u);
  // An address without an account: the registration, with the address locked.
  EXPECT_EQ(form_.mode(), EmailAccessMode::register_);
  EXPECT_EQ(form_.step(), EmailAccessModel::Step::registration);
  EXPECT_TRUE(form_.emailLocked());
  EXPECT_EQ(form_.focus(), Field::first);
  form_.setFirstName("Ada");
  form_.setLastName("Kaya");
  // From the last name, Return would normally go to the address, as in the walk through the
  // registration above.
  form_.setFocus(Field::last);
  form_.submit();
  EXPECT_EQ(form_.focus(), Field::password) << "the locked address is skipped";
  repository_->onCompleteEmailRegistration = [] { return SessionState{}; };
  // The password is still empty, which a registration allows. The address is already proven, so
  // this Return completes the registration and asks for no second code.
  form_.submit();
  settle();
  EXPECT_EQ(repository_->count("completeEmailRegistration"), 1u);
  EXPECT_TRUE(store_->hasSession());
}

// Compares two ways of leaving the code step: editDetails drops only the code, while switchMode
// also drops the challenge, the names and the password.
TEST_F(AccessModelTest, SwitchingModeKeepsOnlyTheAddressAndGoingBackKeepsEverything) {
  form_.switchMode(EmailAccessMode::register_);
  form_.setFirstName("Ada");
  form_.setLastName("Kaya");
  form_.setPassword("secret-password");
  form_.setEmail("ada@example.com");
  repository_->onRequestEmailCode = [sent = challenge()] { return sent; };
  form_.requestCode();
  settle();
  form_.setCode("12");

  // Back from the code step: the entries stay, the code goes.
  form_.editDetails();
  EXPECT_EQ(form_.step(), EmailAccessModel::Step::registration);
  EXPECT_EQ(form_.firstName(), "Ada");
  EXPECT_EQ(form_.password(), "secret-password");
  EXPECT_EQ(form_.code(), "");
  EXPECT_EQ(form_.focus(), Field::first);

  // A second code brings the form back to a live challenge; without one, the check that switching
  // the mode clears it would prove nothing.
  form_.requestCode();
  settle();
  ASSERT_TRUE(store_->emailChallenge().has_value());
  form_.switchMode(EmailAccessMode::code);
  EXPECT_FALSE(store_->emailChallenge().has_value());
  EXPECT_EQ(form_.step(), EmailAccessModel::Step::signIn);
  EXPECT_EQ(form_.email(), "ada@example.com");
  EXPECT_EQ(form_.firstName(), "");
  EXPECT_EQ(form_.lastName(), "");
  EXPECT_EQ(form_.password(), "");
  EXPECT_EQ(form_.focus(), Field::email);

  // The hint shows for a blank address and goes with the first character typed.
  form_.setEmail(" ");
  form_.requestCode();
  EXPECT_TRUE(form_.emailRequired());
  // The leading space stays, but the text is no longer blank, and that is enough to clear the
  // hint.
  form_.setEmail(" a");
  EXPECT_FALSE(form_.emailRequired());
  // Raises the hint once more, this time to see a mode change clear it while the address is still
  // blank.
  form_.setEmail(" ");
  form_.requestCode();
  form_.switchMode(EmailAccessMode::password);
  EXPECT_FALSE(form_.emailRequired());
}

}  // namespace
}  // namespace velmora::testing
