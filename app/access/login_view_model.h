#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app/access/email_access_mode.h"

namespace velmora {

class AppStore;

// The sign-in screen's decisions: its title and subtitle, whether the account-reload panel
// replaces the form, and how the width is shared between the picture and the form column.
// The mode is the form's; the screen follows it.
class LoginViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
  Q_PROPERTY(QString mode READ modeName WRITE setModeName NOTIFY modeChanged)
  // The width the screen is given.
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)
  Q_PROPERTY(double artworkWidth READ artworkWidth NOTIFY widthChanged)
  Q_PROPERTY(double formMaximumWidth READ formMaximumWidth NOTIFY modeChanged)
  Q_PROPERTY(QString title READ title NOTIFY textsChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
  Q_PROPERTY(bool showsReloadPanel READ showsReloadPanel NOTIFY textsChanged)

 public:
  // What the header depends on.
  struct HeaderState {
    bool needsAccountReload = false;
    bool challenge = false;  // a sent code waits
    QString maskedEmail;     // the address the code went to
    bool registrationToken = false;
    EmailAccessMode mode = EmailAccessMode::password;
  };

  explicit LoginViewModel(QObject* parent = nullptr);

  static QString title(const HeaderState& state);
  static QString subtitle(const HeaderState& state);
  // The picture's share of `width`: the smaller of width − 450 and width × 0.53 (0.41 in
  // registration), never negative.
  static double artworkWidth(double width, EmailAccessMode mode);
  static double formMaximumWidth(EmailAccessMode mode);

  void setStore(AppStore* store);
  EmailAccessMode mode() const noexcept { return mode_; }
  void setMode(EmailAccessMode mode);

  // The account-reload panel's two actions.
  Q_INVOKABLE void reloadAccount();
  Q_INVOKABLE void signInWithAnotherAccount();

  QObject* storeObject() const;
  void setStoreObject(QObject* store);
  QString modeName() const { return rawValue(mode_); }
  void setModeName(const QString& name);
  double width() const noexcept { return width_; }
  void setWidth(double width);
  double artworkWidth() const { return artworkWidth(width_, mode_); }
  double formMaximumWidth() const { return formMaximumWidth(mode_); }
  QString title() const { return title(headerState()); }
  QString subtitle() const { return subtitle(headerState()); }
  bool showsReloadPanel() const;

 Q_SIGNALS:
  void storeChanged();
  void modeChanged();
  void widthChanged();
  void textsChanged();

 private:
  HeaderState headerState() const;

  QPointer<AppStore> store_;
  EmailAccessMode mode_ = EmailAccessMode::password;
  double width_ = 0;
};

}  // namespace velmora
