/*
 * Runs the first-password form: it holds both typed texts, checks them with the rules shared from
 * the account editor, and saves through the presenter. submit starts run only when the texts pass
 * and no save is under way. The outcome is either a text in issue_ or an emptied form.
 */
#include "app/account/initial_password_model.h"

#include <exception>
#include <stdexcept>

#include "app/account/account_editor.h"
#include "app/account/account_failure_text.h"
#include "app/account/account_profiles_model.h"

namespace velmora {

InitialPasswordModel::InitialPasswordModel(QObject* parent) : QObject(parent) {}

void InitialPasswordModel::setPresenter(AccountProfilesModel* presenter) {
  if (presenter_ == presenter) return;
  presenter_ = presenter;
  Q_EMIT presenterChanged();
}

void InitialPasswordModel::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  Q_EMIT stateChanged();
}

void InitialPasswordModel::setPassword(const QString& text) {
  if (password_ == text) return;
  password_ = text;
  Q_EMIT textsChanged();
}

void InitialPasswordModel::setConfirmation(const QString& text) {
  if (confirmation_ == text) return;
  confirmation_ = text;
  Q_EMIT textsChanged();
}

bool InitialPasswordModel::mismatch() const {
  return initialPasswordMismatch(password_, confirmation_);
}

bool InitialPasswordModel::canSave() const {
  return initialPasswordAcceptable(password_, confirmation_);
}

void InitialPasswordModel::submit() {
  if (saving_ || !canSave()) return;
  static_cast<void>(run());
}

QCoro::Task<void> InitialPasswordModel::run() {
  const QPointer<InitialPasswordModel> self(this);
  const QPointer<AccountProfilesModel> presenter = presenter_;
  saving_ = true;
  issue_.clear();
  Q_EMIT stateChanged();
  std::exception_ptr failure;
  try {
    // A presenter destroyed before the save becomes an ordinary failure with a text, so saving_ is
    // still reset below.
    if (!presenter) throw std::runtime_error("the account block is gone");
    auto call = presenter->setPassword(password_);
    co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure) {
    issue_ = accountFailureText(failure);
  } else {
    // Only a successful save empties the fields; after a failure the texts stay for another try.
    password_.clear();
    confirmation_.clear();
    Q_EMIT textsChanged();
  }
  // The fields are emptied while saving_ is still true, so canSave() is already false when the
  // form is released.
  saving_ = false;
  Q_EMIT stateChanged();
}

}  // namespace velmora
