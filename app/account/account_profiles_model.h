#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stop_token>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "app/account/account_editor.h"
#include "app/account/profile_rows_model.h"
#include "app/state/app_store.h"
#include "core/model/account_details.h"

namespace velmora {

// The account block's state for one account: the details loaded from the service, the profile
// rows, the editor sheet's subject, a viewer switch under way and the first password's note.
// Every service result counts only while the store's account is still the one the block was
// made for; the repository is read from the store afresh for every call.
class AccountProfilesModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::AppStore* store READ store WRITE setStore NOTIFY storeChanged)
  Q_PROPERTY(QString accountID READ accountID WRITE setAccountID NOTIFY accountIDChanged)

  Q_PROPERTY(bool hasDetails READ hasDetails NOTIFY detailsChanged)
  Q_PROPERTY(QString firstName READ firstName NOTIFY detailsChanged)
  Q_PROPERTY(QString lastName READ lastName NOTIFY detailsChanged)
  Q_PROPERTY(QString phone READ phone NOTIFY detailsChanged)
  // The grid's values ("Eklenmedi" for an empty one).
  Q_PROPERTY(QString nameValue READ nameValue NOTIFY detailsChanged)
  Q_PROPERTY(QString emailValue READ emailValue NOTIFY detailsChanged)
  Q_PROPERTY(QString phoneValue READ phoneValue NOTIFY detailsChanged)
  Q_PROPERTY(bool canSetPassword READ canSetPassword NOTIFY detailsChanged)
  Q_PROPERTY(velmora::ProfileRowsModel* profiles READ profiles CONSTANT)

  Q_PROPERTY(QString error READ error NOTIFY errorChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)
  Q_PROPERTY(QString passwordMessage READ passwordMessage NOTIFY passwordMessageChanged)

  // The editor sheet: shown while `editorOpen`.
  Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorChanged)
  Q_PROPERTY(QString editorID READ editorID NOTIFY editorChanged)

 public:
  explicit AccountProfilesModel(QObject* parent = nullptr);
  ~AccountProfilesModel() override;

  AppStore* store() const noexcept { return store_; }
  void setStore(AppStore* store);
  QString accountID() const { return accountID_; }
  void setAccountID(const QString& accountID);

  const std::optional<AccountDetails>& details() const noexcept { return details_; }
  bool hasDetails() const noexcept { return details_.has_value(); }
  QString firstName() const;
  QString lastName() const;
  QString phone() const;
  QString nameValue() const;
  QString emailValue() const;
  QString phoneValue() const;
  bool canSetPassword() const { return details_ && details_->canSetPassword == true; }
  ProfileRowsModel* profiles() const noexcept { return rows_; }
  QString error() const { return error_; }
  bool loading() const { return !details_ && error_.isEmpty(); }
  bool switching() const noexcept { return switching_; }
  QString passwordMessage() const { return passwordMessage_; }
  const std::optional<AccountEditor>& editor() const noexcept { return editor_; }
  bool editorOpen() const noexcept { return editor_.has_value(); }
  QString editorID() const { return editor_ ? editor_->id() : QString(); }

  // The block came on screen or its account changed: forgets the details and the password
  // note, stops the previous load and loads again.
  Q_INVOKABLE void start();
  // "Tekrar dene": loads again, keeping what is shown.
  Q_INVOKABLE void retry();
  // Makes the viewer with this id text active; "" for the owner.
  Q_INVOKABLE void switchViewer(const QString& viewerID);
  Q_INVOKABLE void editContact();
  Q_INVOKABLE void addViewer();
  Q_INVOKABLE void editViewer(const QString& viewerID, const QString& name);
  // The sheet closed by its cancel button, Escape or a click outside.
  Q_INVOKABLE void closeEditor();

  // The coroutines behind the entry points; the saves throw what the service refused, and
  // VelmoraError::staleSource when the account changed meanwhile.
  QCoro::Task<void> load(std::stop_token stop = {});
  QCoro::Task<void> selectViewer(std::optional<UUID> viewer);
  QCoro::Task<void> setPassword(QString password);
  QCoro::Task<void> save(AccountEditor editor, QString first, QString last, QString phone,
                         QString name);

 Q_SIGNALS:
  void storeChanged();
  void accountIDChanged();
  void detailsChanged();
  void errorChanged();
  void loadingChanged();
  void switchingChanged();
  void passwordMessageChanged();
  void editorChanged();

 private:
  bool stillCurrent() const;
  std::shared_ptr<VelmoraRepositoryProtocol> repository() const;
  void setDetails(std::optional<AccountDetails> details);
  void setError(QString error);
  void setSwitching(bool switching);
  void setPasswordMessage(QString message);
  void setEditor(std::optional<AccountEditor> editor);
  void updateRows();

  QPointer<AppStore> store_;
  QString accountID_;
  std::optional<AccountDetails> details_;
  QString error_;
  std::optional<AccountEditor> editor_;
  bool switching_ = false;
  QString passwordMessage_;
  ProfileRowsModel* rows_;
  std::stop_source viewTask_;
};

}  // namespace velmora
