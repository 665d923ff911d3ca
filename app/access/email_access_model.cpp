/*
 * Drives the e-mail sign-in form as a small state machine over the user's entries and what the
 * store publishes. Setters keep the entries and emit stateChanged, on which the derived checks,
 * titles and step are re-read; actions pass the entries to the store and wait for nothing. Results
 * come back through the store's signals: storeFlowChanged compares the challenge and token with
 * the last ones seen and moves mode, code and focus accordingly. The resend countdown has its own
 * signal, resendChanged, because it moves with time rather than with entries.
 */
#include "app/access/email_access_model.h"

#include <array>
#include <cmath>
#include <utility>

#include <QTextBoundaryFinder>

#include "app/state/app_store.h"
#include "core/async/wall_clock.h"

namespace velmora {
namespace {

// filteredCode stops at this length and codeComplete demands exactly it, so both must keep sharing
// the constant or a code could never become complete.
constexpr qsizetype kCodeLength = 6;
constexpr qsizetype kShortestPassword = 8;
constexpr qsizetype kLongestPassword = 128;
constexpr qsizetype kLongestName = 80;

// Read in both directions, by focusName and setFocusName. Field::none is left out on purpose: it
// has no name, so it reads as an empty string.
constexpr std::array<std::pair<EmailAccessModel::Field, const char*>, 5> kFieldNames = {{
    {EmailAccessModel::Field::email, "email"},
    {EmailAccessModel::Field::password, "password"},
    {EmailAccessModel::Field::code, "code"},
    {EmailAccessModel::Field::first, "first"},
    {EmailAccessModel::Field::last, "last"},
}};

bool isBlank(const QString& text) {
  return text.trimmed().isEmpty();
}

}  // namespace

EmailAccessModel::EmailAccessModel(QObject* parent)
    : QObject(parent), clock_(std::make_shared<WallClock>()) {
  // The countdown only needs the resend button redrawn, once a second while a code waits.
  resendTicks_.setInterval(1000);
  // A signal connected to a signal: each tick makes QML read resendTitle and resendEnabled again,
  // and no counter is stored that could drift from the clock.
  connect(&resendTicks_, &QTimer::timeout, this, &EmailAccessModel::resendChanged);
}

EmailAccessModel::~EmailAccessModel() = default;

void EmailAccessModel::setStore(AppStore* store) {
  if (store_ == store) return;
  // Drops every connection from the old store to this object, so its later changes no longer reach
  // the form.
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) {
    connect(store_, &AppStore::emailFlowChanged, this, &EmailAccessModel::storeFlowChanged);
    connect(store_, &AppStore::signingInChanged, this, &EmailAccessModel::stateChanged);
    // Takes what the store already holds as the baseline. Without it, the next emailFlowChanged
    // would treat an old challenge or token as new, wiping a half-typed code or switching the
    // mode.
    const auto& challenge = store_->emailChallenge();
    challengeExpiry_ = challenge ? std::optional<Date>(challenge->expiresAt) : std::nullopt;
    hadToken_ = store_->emailRegistrationToken().has_value();
  }
  if (hasChallenge()) resendTicks_.start();
  Q_EMIT storeChanged();
  Q_EMIT stateChanged();
  Q_EMIT resendChanged();
}

void EmailAccessModel::setClock(std::shared_ptr<Clock> clock) {
  clock_ = std::move(clock);
  Q_EMIT resendChanged();
}

QObject* EmailAccessModel::storeObject() const {
  return store_.data();
}

void EmailAccessModel::setStoreObject(QObject* store) {
  // An object of another type casts to null, which detaches the current store.
  setStore(qobject_cast<AppStore*>(store));
}

// --- Following the store ----------------------------------------------------------------------

void EmailAccessModel::storeFlowChanged() {
  const auto& challenge = store_->emailChallenge();
  const std::optional<Date> expiry =
      challenge ? std::optional<Date>(challenge->expiresAt) : std::nullopt;
  // A new expiry means a new code went out: start the entry afresh.
  if (expiry && expiry != challengeExpiry_) {
    setCode(QString());
    setFocus(Field::code);
  }
  // Updated only after the comparison above, which needs the previous expiry. A cleared challenge
  // stores nullopt, so the next one counts as new whatever its expiry.
  challengeExpiry_ = expiry;
  if (challenge) {
    resendTicks_.start();
  } else {
    resendTicks_.stop();
  }

  // An address without an account: the form turns into the registration, address locked.
  const bool token = store_->emailRegistrationToken().has_value();
  // Reacts only to the token's arrival, not to its presence, so later store changes do not pull
  // the focus back to the first name. setMode is used rather than switchMode, which would reset
  // the store's e-mail flow and clear the entries.
  if (token && !hadToken_ && mode_ != EmailAccessMode::register_) {
    setMode(EmailAccessMode::register_);
    setFocus(Field::first);
  }
  hadToken_ = token;
  Q_EMIT stateChanged();
  Q_EMIT resendChanged();
}

bool EmailAccessModel::hasChallenge() const {
  return store_ && store_->emailChallenge().has_value();
}

bool EmailAccessModel::hasRegistrationToken() const {
  return store_ && store_->emailRegistrationToken().has_value();
}

bool EmailAccessModel::busy() const {
  return store_ && store_->signingIn();
}

EmailAccessModel::Step EmailAccessModel::step() const {
  // The order matters: a waiting code wins over everything, also in registration mode. A token
  // then forces the registration step even if the mode still says code or password.
  if (hasChallenge()) return Step::code;
  if (mode_ == EmailAccessMode::register_ || hasRegistrationToken()) return Step::registration;
  return Step::signIn;
}

QString EmailAccessModel::stepName() const {
  switch (step()) {
    case Step::signIn: return QStringLiteral("signIn");
    case Step::registration: return QStringLiteral("registration");
    case Step::code: break;
  }
  return QStringLiteral("code");
}

// --- Checks -----------------------------------------------------------------------------------

bool EmailAccessModel::emailIsBlank() const {
  return isBlank(email_);
}

bool EmailAccessModel::namesAreBlank() const {
  return isBlank(firstName_) || isBlank(lastName_);
}

// An empty password passes, since registering without one is allowed; otherwise 7 characters fail
// and 8 to 128 pass. Because names are measured untrimmed, 79 letters followed by two spaces count
// as 81 and fail.
bool EmailAccessModel::registrationIsValid() const {
  // Blankness on the trimmed names, every length on the text as typed.
  const bool passwordFits = password_.isEmpty() || (password_.size() >= kShortestPassword &&
                                                    password_.size() <= kLongestPassword);
  return !namesAreBlank() && passwordFits && firstName_.size() <= kLongestName &&
         lastName_.size() <= kLongestName;
}

bool EmailAccessModel::emailLocked() const {
  return hasRegistrationToken();
}

bool EmailAccessModel::canPasswordLogin() const {
  return !emailIsBlank() && !password_.isEmpty();
}

bool EmailAccessModel::canRequestRegistrationCode() const {
  return registrationIsValid() && !emailIsBlank();
}

bool EmailAccessModel::codeComplete() const {
  return code_.size() == kCodeLength;
}

QString EmailAccessModel::verifyTitle() const {
  return mode_ == EmailAccessMode::register_ ? QStringLiteral("Doğrula ve hesabımı oluştur")
                                             : QStringLiteral("Doğrula ve giriş yap");
}

QString EmailAccessModel::backTitle() const {
  return mode_ == EmailAccessMode::register_ ? QStringLiteral("Bilgilerimi düzenle")
                                             : QStringLiteral("Geri");
}

// --- The resend countdown ---------------------------------------------------------------------

long long EmailAccessModel::resendRemaining(Date resendAt, Date now) {
  // Rounding up keeps the button disabled until the moment is really reached: 12.3 seconds left
  // shows 13, 0.2 shows 1, and -0.5 gives 0, which enables it.
  return static_cast<long long>(std::ceil(resendAt - now));
}

QString EmailAccessModel::resendTitle(long long remaining) {
  if (remaining < 1) return QStringLiteral("Tekrar gönder");
  return QStringLiteral("Tekrar gönder (%1 sn)").arg(remaining);
}

std::optional<long long> EmailAccessModel::remaining() const {
  // No value means there is nothing to count down. Both callers turn that into 0, giving the plain
  // title and an enabled button.
  if (!hasChallenge() || !clock_) return std::nullopt;
  return resendRemaining(store_->emailChallenge()->resendAt, clock_->now());
}

QString EmailAccessModel::resendTitle() const {
  return resendTitle(remaining().value_or(0));
}

bool EmailAccessModel::resendEnabled() const {
  return remaining().value_or(0) < 1;
}

// --- Entries ----------------------------------------------------------------------------------

void EmailAccessModel::setMode(EmailAccessMode mode) {
  // Changes only the mode and leaves entries, focus and the store's flow alone; switchMode is the
  // one that starts over.
  if (mode_ == mode) return;
  mode_ = mode;
  Q_EMIT modeChanged();
  Q_EMIT stateChanged();
}

void EmailAccessModel::setModeName(const QString& name) {
  // An unknown name is ignored and the current mode stays.
  if (const auto mode = emailAccessModeFromRawValue(name)) setMode(*mode);
}

void EmailAccessModel::setEmail(const QString& text) {
  if (email_ == text) return;
  email_ = text;
  // Emptying the input neither clears the required mark nor touches the start-up restore; only a
  // real entry does.
  if (!text.isEmpty()) {
    setEmailRequired(false);
    // Typing an address means this person signs in now: a restore from start-up still
    // running would only get in the way.
    if (store_) store_->abandonStartup();
  }
  Q_EMIT emailChanged();
  Q_EMIT stateChanged();
}

void EmailAccessModel::setPassword(const QString& text) {
  if (password_ == text) return;
  password_ = text;
  Q_EMIT passwordChanged();
  Q_EMIT stateChanged();
}

void EmailAccessModel::setCode(const QString& text) {
  const QString filtered = filteredCode(text);
  const bool changed = filtered != code_;
  // Stored before any signal goes out, so handlers read the new code. With "123456" kept and
  // "1234567" typed, the filtered text equals the kept one: codeChanged is still emitted to reset
  // the input, but stateChanged is not.
  code_ = filtered;
  // Also when the kept code did not change: the input showing `text` must be put back.
  if (changed || filtered != text) Q_EMIT codeChanged();
  if (changed) Q_EMIT stateChanged();
}

void EmailAccessModel::setFirstName(const QString& text) {
  if (firstName_ == text) return;
  firstName_ = text;
  Q_EMIT firstNameChanged();
  Q_EMIT stateChanged();
}

void EmailAccessModel::setLastName(const QString& text) {
  if (lastName_ == text) return;
  lastName_ = text;
  Q_EMIT lastNameChanged();
  Q_EMIT stateChanged();
}

void EmailAccessModel::setEmailRequired(bool value) {
  if (emailRequired_ == value) return;
  emailRequired_ = value;
  Q_EMIT emailRequiredChanged();
}

void EmailAccessModel::setFocus(Field field) {
  // Has no equality check, unlike the other setters: a repeated request must still emit so the
  // form can take the focus back.
  focus_ = field;
  Q_EMIT focusChanged();
}

QString EmailAccessModel::focusName() const {
  for (const auto& [field, name] : kFieldNames) {
    if (field == focus_) return QString::fromLatin1(name);
  }
  return {};
}

void EmailAccessModel::setFocusName(const QString& name) {
  Field field = Field::none;
  for (const auto& [candidate, text] : kFieldNames) {
    if (name == QLatin1String(text)) field = candidate;
  }
  // The form reports here when an input takes the focus. Stopping on an equal field keeps that
  // report from setting off another focusChanged. Empty or unknown names arrive as Field::none.
  if (field == focus_) return;
  setFocus(field);
}

QString EmailAccessModel::filteredCode(const QString& text) {
  // Judged per user-perceived character: a digit with a combining mark is not an ASCII digit.
  QString kept;
  // Steps from one grapheme boundary to the next. Only clusters of a single UTF-16 unit can be
  // kept, so a digit plus combining mark, two units long, is dropped whole. "12a 3456 78" gives
  // "123456": the letter and spaces are skipped and the loop ends at the sixth digit.
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (kept.size() < kCodeLength) {
    const qsizetype end = characters.toNextBoundary();
    // toNextBoundary returns -1 past the end, which also ends the loop at once for empty text.
    if (end < 0) break;
    if (end - start == 1) {
      const QChar c = text.at(start);
      if (c >= u'0' && c <= u'9') kept.append(c);
    }
    start = end;
  }
  return kept;
}

// --- Actions ----------------------------------------------------------------------------------

EmailAccessModel::Field EmailAccessModel::entryField() const {
  return mode_ == EmailAccessMode::register_ ? Field::first : Field::email;
}

void EmailAccessModel::appeared() {
  setFocus(entryField());
}

void EmailAccessModel::requestCode() {
  // A blank address is the one failure shown to the user, through the mark and the focus; an
  // invalid registration just returns.
  if (emailIsBlank()) {
    setEmailRequired(true);
    setFocus(Field::email);
    return;
  }
  const bool registering = mode_ == EmailAccessMode::register_;
  if (registering && !registrationIsValid()) return;
  if (store_) store_->requestEmailCode(email_, registering);
}

void EmailAccessModel::verify() {
  if (!codeComplete() || !store_) return;
  // The mode decides which call is made: registration sends the names and password along with the
  // code, the other modes send the code alone.
  if (mode_ == EmailAccessMode::register_) {
    store_->verifyEmailCodeAndRegister(code_, firstName_, lastName_, password_);
  } else {
    store_->verifyEmailCode(code_);
  }
}

void EmailAccessModel::passwordLogin() {
  if (store_) store_->signInWithPassword(email_, password_);
}

void EmailAccessModel::completeRegistration() {
  if (store_) store_->completeRegistration(firstName_, lastName_, password_);
}

void EmailAccessModel::switchMode(const QString& mode) {
  if (const auto parsed = emailAccessModeFromRawValue(mode)) switchMode(*parsed);
}

void EmailAccessModel::switchMode(EmailAccessMode mode) {
  // The store's flow is reset first, so a challenge or token from the previous mode does not
  // decide the step of the new one. The address is the only entry that survives the switch.
  if (store_) {
    store_->abandonStartup();
    store_->resetEmailFlow();
  }
  setMode(mode);
  setFirstName(QString());
  setLastName(QString());
  setEmailRequired(false);
  setPassword(QString());
  setCode(QString());
  // Must follow setMode, because entryField chooses between first name and e-mail by the current
  // mode.
  setFocus(entryField());
  Q_EMIT stateChanged();
}

void EmailAccessModel::editDetails() {
  // Ends the code step but keeps address, names and password, so the user can correct them and ask
  // for a new code.
  if (store_) store_->resetEmailFlow();
  setCode(QString());
  setFocus(entryField());
}

void EmailAccessModel::submit() {
  if (busy()) return;
  // Follows the same order as step(): code, then sign-in, then registration. With an incomplete
  // code verify does nothing, so Return has no effect.
  if (hasChallenge()) {
    verify();
    return;
  }
  const bool token = hasRegistrationToken();
  if (mode_ != EmailAccessMode::register_ && !token) {
    if (mode_ == EmailAccessMode::code) {
      // Password mode instead takes two presses: Return in the address moves to the password, and
      // Return there signs in once both are filled.
      requestCode();
    } else if (focus_ == Field::email) {
      setFocus(Field::password);
    } else if (canPasswordLogin()) {
      passwordLogin();
    }
    return;
  }
  // The registration step: Return walks the inputs, then sends.
  switch (focus_) {
    // The walk is first name, last name, e-mail, password, send; with a token it is first name,
    // last name, password, complete. Returning after each move means one press never both moves
    // and sends.
    case Field::first: setFocus(Field::last); return;
    case Field::last:
      // The verified address cannot be edited, so it is skipped.
      setFocus(token ? Field::password : Field::email);
      return;
    case Field::email: setFocus(Field::password); return;
    case Field::password:
    case Field::code:
    case Field::none: break;
  }
  // requestCode checks this again for its other callers and also handles a blank address, which
  // this check does not cover.
  if (!registrationIsValid()) return;
  if (token) {
    completeRegistration();
  } else {
    requestCode();
  }
}

}  // namespace velmora
