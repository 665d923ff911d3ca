/*
 * Holds the sheet's texts while they are edited and saves them through the presenter. setPresenter
 * copies the subject and first texts, the setters then change only these copies, and submit starts
 * run when the texts are valid. A failure brings the sheet back to an editable state with the
 * reason in issue_.
 */
#include "app/account/account_editor_model.h"

#include <exception>
#include <stdexcept>

#include "app/account/account_failure_text.h"
#include "app/account/account_profiles_model.h"

namespace velmora {

AccountEditorModel::AccountEditorModel(QObject* parent) : QObject(parent) {}

void AccountEditorModel::setPresenter(AccountProfilesModel* presenter) {
  if (presenter_ == presenter) return;
  presenter_ = presenter;
  if (presenter_ && presenter_->editor()) {
    editor_ = *presenter_->editor();
    first_ = presenter_->firstName();
    last_ = presenter_->lastName();
    phone_ = presenter_->phone();
    name_ = editor_.name;
  }
  Q_EMIT presenterChanged();
  Q_EMIT textsChanged();
}

void AccountEditorModel::setFirst(const QString& text) {
  if (first_ == text) return;
  first_ = text;
  Q_EMIT textsChanged();
}

void AccountEditorModel::setLast(const QString& text) {
  if (last_ == text) return;
  last_ = text;
  Q_EMIT textsChanged();
}

void AccountEditorModel::setPhone(const QString& text) {
  if (phone_ == text) return;
  phone_ = text;
  Q_EMIT textsChanged();
}

void AccountEditorModel::setName(const QString& text) {
  if (name_ == text) return;
  name_ = text;
  Q_EMIT textsChanged();
}

void AccountEditorModel::submit() {
  // run sets busy_ before its first suspension, so a second submit during the save stops here.
  if (busy_ || !valid()) return;
  static_cast<void>(run());
}

QCoro::Task<void> AccountEditorModel::run() {
  const QPointer<AccountEditorModel> self(this);
  const QPointer<AccountProfilesModel> presenter = presenter_;
  busy_ = true;
  issue_.clear();
  Q_EMIT stateChanged();
  std::exception_ptr failure;
  try {
    if (!presenter) throw std::runtime_error("the account block is gone");
    // save takes its arguments by value, so typing during the save doesn't alter what is sent.
    auto call = presenter->save(editor_, first_, last_, phone_, name_);
    co_await call;
  } catch (...) {
    failure = std::current_exception();
  }
  // Success: the presenter closes the sheet and `busy` stays until then.
  if (!self || !failure) co_return;
  issue_ = accountFailureText(failure);
  busy_ = false;
  Q_EMIT stateChanged();
}

}  // namespace velmora
