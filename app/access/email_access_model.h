#pragma once

#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "app/access/email_access_mode.h"
#include "core/async/clock.h"
#include "core/model/date.h"

namespace velmora {

class AppStore;

// The decisions of the e-mail access form: which step shows, what each input holds, where the
// focus is, what Return does and which action goes to the store. The form itself only lays out
// and binds; it talks to the service through nothing but the store's sign-in steps, and follows
// what the store publishes (the running step, the sent code, the registration token).
//
// Texts are kept as typed and sent untrimmed; lengths count UTF-16 code units.
class EmailAccessModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
  // "code", "password" or "register".
  Q_PROPERTY(QString mode READ modeName WRITE setModeName NOTIFY modeChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
  // Only ASCII digits, at most six: anything else typed or pasted is filtered out.
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
  Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY firstNameChanged)
  Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY lastNameChanged)
  Q_PROPERTY(bool emailRequired READ emailRequired NOTIFY emailRequiredChanged)
  // The input that should hold the keyboard focus: "email", "password", "code", "first",
  // "last", or empty for none. The form writes it when an input takes the focus.
  Q_PROPERTY(QString focusField READ focusName WRITE setFocusName NOTIFY focusChanged)

  // "signIn", "registration" or "code".
  Q_PROPERTY(QString step READ stepName NOTIFY stateChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
  // The verified address of a registration cannot be changed.
  Q_PROPERTY(bool emailLocked READ emailLocked NOTIFY stateChanged)
  Q_PROPERTY(bool registrationIsValid READ registrationIsValid NOTIFY stateChanged)
  Q_PROPERTY(bool canPasswordLogin READ canPasswordLogin NOTIFY stateChanged)
  Q_PROPERTY(bool canRequestRegistrationCode READ canRequestRegistrationCode NOTIFY stateChanged)
  Q_PROPERTY(bool codeComplete READ codeComplete NOTIFY stateChanged)
  Q_PROPERTY(QString verifyTitle READ verifyTitle NOTIFY stateChanged)
  Q_PROPERTY(QString backTitle READ backTitle NOTIFY stateChanged)
  Q_PROPERTY(QString resendTitle READ resendTitle NOTIFY resendChanged)
  Q_PROPERTY(bool resendEnabled READ resendEnabled NOTIFY resendChanged)

 public:
  enum class Field { none, email, password, code, first, last };
  enum class Step { signIn, registration, code };

  explicit EmailAccessModel(QObject* parent = nullptr);
  ~EmailAccessModel() override;

  // The store the form acts through; the clock the resend countdown reads (calendar time;
  // default: the wall clock).
  void setStore(AppStore* store);
  void setClock(std::shared_ptr<Clock> clock);

  EmailAccessMode mode() const noexcept { return mode_; }
  void setMode(EmailAccessMode mode);
  Field focus() const noexcept { return focus_; }
  void setFocus(Field field);
  Step step() const;

  // Checks on the current entries.
  bool emailIsBlank() const;
  bool namesAreBlank() const;
  bool registrationIsValid() const;

  // The form's operations. Each one that sends a step hands it to the store and returns at once.
  Q_INVOKABLE void requestCode();
  Q_INVOKABLE void verify();
  Q_INVOKABLE void passwordLogin();
  Q_INVOKABLE void completeRegistration();
  Q_INVOKABLE void switchMode(const QString& mode);
  void switchMode(EmailAccessMode mode);
  Q_INVOKABLE void editDetails();
  // Return in any input.
  Q_INVOKABLE void submit();
  // The form was put on screen.
  Q_INVOKABLE void appeared();

  // Keeps, in order, the characters that are ASCII digits, at most six of them.
  static QString filteredCode(const QString& text);
  // Whole seconds until `resendAt`, rounded up (at or below zero once it is reached).
  static long long resendRemaining(Date resendAt, Date now);
  static QString resendTitle(long long remaining);

  // Property readers and writers.
  QObject* storeObject() const;
  void setStoreObject(QObject* store);
  QString modeName() const { return rawValue(mode_); }
  void setModeName(const QString& name);
  const QString& email() const noexcept { return email_; }
  void setEmail(const QString& text);
  const QString& password() const noexcept { return password_; }
  void setPassword(const QString& text);
  const QString& code() const noexcept { return code_; }
  void setCode(const QString& text);
  const QString& firstName() const noexcept { return firstName_; }
  void setFirstName(const QString& text);
  const QString& lastName() const noexcept { return lastName_; }
  void setLastName(const QString& text);
  bool emailRequired() const noexcept { return emailRequired_; }
  QString focusName() const;
  void setFocusName(const QString& name);
  QString stepName() const;
  bool busy() const;
  bool emailLocked() const;
  bool canPasswordLogin() const;
  bool canRequestRegistrationCode() const;
  bool codeComplete() const;
  QString verifyTitle() const;
  QString backTitle() const;
  QString resendTitle() const;
  bool resendEnabled() const;

 Q_SIGNALS:
  void storeChanged();
  void modeChanged();
  void emailChanged();
  void passwordChanged();
  void codeChanged();
  void firstNameChanged();
  void lastNameChanged();
  void emailRequiredChanged();
  // Also emitted when the same field is asked for again, so the form can give it the focus back.
  void focusChanged();
  void stateChanged();
  void resendChanged();

 private:
  void storeFlowChanged();
  void setEmailRequired(bool value);
  bool hasChallenge() const;
  bool hasRegistrationToken() const;
  Field entryField() const;
  std::optional<long long> remaining() const;

  QPointer<AppStore> store_;
  std::shared_ptr<Clock> clock_;
  EmailAccessMode mode_ = EmailAccessMode::password;
  QString email_;
  QString password_;
  QString code_;
  QString firstName_;
  QString lastName_;
  bool emailRequired_ = false;
  Field focus_ = Field::none;
  // What the store published last, to tell a new code and a new token from a repeat.
  std::optional<Date> challengeExpiry_;
  bool hadToken_ = false;
  QTimer resendTicks_;
};

}  // namespace velmora
