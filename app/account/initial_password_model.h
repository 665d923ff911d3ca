/*
 * Keeps the state of a two-field form as QML properties grouped by change signal. The two texts,
 * mismatch and canSave share textsChanged, while expanded, saving and issue share stateChanged, so
 * one emission refreshes a whole group. QML re-reads canSave on textsChanged alone, so whatever
 * alters its answer has to emit that signal.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "app/account/account_profiles_model.h"

namespace velmora {

// The first-password form: the two fields, the save under way and the last failure. Return in
// a field saves nothing; only the button does.
class InitialPasswordModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::AccountProfilesModel* presenter READ presenter WRITE setPresenter NOTIFY
                 presenterChanged)
  Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY stateChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY textsChanged)
  Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY textsChanged)
  Q_PROPERTY(bool mismatch READ mismatch NOTIFY textsChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY textsChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
  Q_PROPERTY(QString issue READ issue NOTIFY stateChanged)

 public:
  explicit InitialPasswordModel(QObject* parent = nullptr);

  AccountProfilesModel* presenter() const { return presenter_; }
  void setPresenter(AccountProfilesModel* presenter);
  bool expanded() const noexcept { return expanded_; }
  void setExpanded(bool expanded);
  QString password() const { return password_; }
  QString confirmation() const { return confirmation_; }
  void setPassword(const QString& text);
  void setConfirmation(const QString& text);
  bool mismatch() const;
  bool canSave() const;
  bool saving() const noexcept { return saving_; }
  QString issue() const { return issue_; }

  Q_INVOKABLE void submit();
  // A QCoro task starts at the call and runs to its first suspension, so what it sets before that
  // point is in place when the call returns.
  QCoro::Task<void> run();

 Q_SIGNALS:
  void presenterChanged();
  void textsChanged();
  void stateChanged();

 private:
  // Not owned. It turns null by itself when the presenter is destroyed, which can happen while a
  // coroutine is suspended.
  QPointer<AccountProfilesModel> presenter_;
  bool expanded_ = false;
  QString password_, confirmation_;
  bool saving_ = false;
  QString issue_;
};

}  // namespace velmora
