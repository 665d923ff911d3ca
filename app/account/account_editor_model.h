#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "app/account/account_profiles_model.h"

#include "app/account/account_editor.h"

namespace velmora {

// The editor sheet's content: the texts being edited, a save under way and the last failure.
// It is made when the sheet has details to show and takes its subject and first texts from
// the presenter then, once. A save that ends after the sheet went away writes nothing.
class AccountEditorModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::AccountProfilesModel* presenter READ presenter WRITE setPresenter NOTIFY
                 presenterChanged)
  Q_PROPERTY(bool viewer READ viewer NOTIFY textsChanged)
  Q_PROPERTY(QString title READ title NOTIFY textsChanged)
  Q_PROPERTY(QString first READ first WRITE setFirst NOTIFY textsChanged)
  Q_PROPERTY(QString last READ last WRITE setLast NOTIFY textsChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY textsChanged)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY textsChanged)
  Q_PROPERTY(bool valid READ valid NOTIFY textsChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
  Q_PROPERTY(QString issue READ issue NOTIFY stateChanged)

 public:
  explicit AccountEditorModel(QObject* parent = nullptr);

  AccountProfilesModel* presenter() const { return presenter_; }
  // Takes the presenter's editor value and, when it has details, their first name, last name
  // and phone with the editor's carried name.
  void setPresenter(AccountProfilesModel* presenter);

  bool viewer() const { return editor_.kind == AccountEditor::Kind::viewer; }
  QString title() const { return editor_.title(); }
  QString first() const { return first_; }
  QString last() const { return last_; }
  QString phone() const { return phone_; }
  QString name() const { return name_; }
  void setFirst(const QString& text);
  void setLast(const QString& text);
  void setPhone(const QString& text);
  void setName(const QString& text);
  bool valid() const { return editor_.accepts(first_, last_, name_); }
  bool busy() const noexcept { return busy_; }
  QString issue() const { return issue_; }

  // "Kaydet" (or Return): saves the texts as typed. Does nothing while busy or invalid.
  Q_INVOKABLE void submit();
  QCoro::Task<void> run();

 Q_SIGNALS:
  void presenterChanged();
  void textsChanged();
  void stateChanged();

 private:
  QPointer<AccountProfilesModel> presenter_;
  AccountEditor editor_;
  QString first_, last_, phone_, name_;
  bool busy_ = false;
  QString issue_;
};

}  // namespace velmora
