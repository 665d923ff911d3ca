/*
 * Turns the form's mode and the store's sign-in state into the header texts and column widths of
 * the sign-in screen. headerState takes a snapshot of both, and the static title and subtitle
 * functions choose from it alone, so they can be called without a store. Nothing is cached: the
 * signals tell QML to read again, so each input that affects a value must emit the matching one.
 */
#include "app/access/login_view_model.h"

#include <algorithm>
#include <cmath>

#include "app/state/app_store.h"

namespace velmora {

LoginViewModel::LoginViewModel(QObject* parent) : QObject(parent) {}

QString LoginViewModel::title(const HeaderState& state) {
  const bool registering = state.mode == EmailAccessMode::register_;
  // The first match wins: account reload, waiting code, registration, plain sign-in. subtitle
  // tests in the same order, so a change here needs its counterpart there to keep the two lines in
  // agreement.
  if (state.needsAccountReload) return QStringLiteral("Hesabını yükle");
  if (state.challenge) {
    return registering ? QStringLiteral("E-postanı doğrula") : QStringLiteral("Giriş kodunu gir");
  }
  if (registering || state.registrationToken) return QStringLiteral("Hesap oluştur");
  return QStringLiteral("Giriş yap");
}

QString LoginViewModel::subtitle(const HeaderState& state) {
  if (state.needsAccountReload) {
    return QStringLiteral("Oturumun açık. Hesap bilgilerini yeniden yükleyebilirsin.");
  }
  if (state.challenge) {
    return state.maskedEmail + QStringLiteral(" adresine gönderilen 6 haneli kodu gir.");
  }
  // Tested before the mode, because a token means the address is already verified, whichever mode
  // is set.
  if (state.registrationToken) {
    return QStringLiteral("E-postan doğrulandı. Bilgilerini kontrol edip hesabını oluştur.");
  }
  switch (state.mode) {
    case EmailAccessMode::code:
      return QStringLiteral("E-posta adresine tek kullanımlık bir doğrulama kodu göndereceğiz.");
    case EmailAccessMode::password:
      return QStringLiteral("Velmora hesabının e-posta adresini ve şifresini gir.");
    case EmailAccessMode::register_: break;
  }
  return QStringLiteral("Bilgilerini gir, ardından e-posta adresini doğrula.");
}

double LoginViewModel::artworkWidth(double width, EmailAccessMode mode) {
  const double factor = mode == EmailAccessMode::register_ ? 0.41 : 0.53;
  // In sign-in, a width of 1000 gives min(550, 530) = 530, while 700 gives min(250, 371) = 250: on
  // narrow screens the form keeps its 450 and the picture shrinks. At 400 the difference is -50,
  // which becomes 0, as does NaN.
  const double shared = std::min(width - 450, width * factor);
  return std::isnan(shared) || shared < 0 ? 0 : shared;
}

double LoginViewModel::formMaximumWidth(EmailAccessMode mode) {
  return mode == EmailAccessMode::register_ ? 448 : 374;
}

void LoginViewModel::setStore(AppStore* store) {
  if (store_ == store) return;
  if (store_) disconnect(store_, nullptr, this, nullptr);
  store_ = store;
  if (store_) {
    // Both signals feed headerState, and either can change title, subtitle and the reload panel
    // together.
    for (const auto signal : {&AppStore::emailFlowChanged, &AppStore::needsAccountReloadChanged}) {
      connect(store_, signal, this, &LoginViewModel::textsChanged);
    }
  }
  Q_EMIT storeChanged();
  Q_EMIT textsChanged();
}

QObject* LoginViewModel::storeObject() const {
  return store_.data();
}

void LoginViewModel::setStoreObject(QObject* store) {
  setStore(qobject_cast<AppStore*>(store));
}

void LoginViewModel::setMode(EmailAccessMode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  Q_EMIT modeChanged();
  // artworkWidth depends on the mode but notifies through widthChanged, so a mode change must emit
  // that as well.
  Q_EMIT widthChanged();
  Q_EMIT textsChanged();
}

void LoginViewModel::setModeName(const QString& name) {
  if (const auto mode = emailAccessModeFromRawValue(name)) setMode(*mode);
}

void LoginViewModel::setWidth(double width) {
  if (width_ == width) return;
  width_ = width;
  Q_EMIT widthChanged();
}

bool LoginViewModel::showsReloadPanel() const {
  return store_ && store_->needsAccountReload();
}

LoginViewModel::HeaderState LoginViewModel::headerState() const {
  HeaderState state;
  state.mode = mode_;
  // Without a store the header follows the mode alone.
  if (!store_) return state;
  state.needsAccountReload = store_->needsAccountReload();
  if (const auto& challenge = store_->emailChallenge()) {
    state.challenge = true;
    state.maskedEmail = QString::fromStdString(challenge->maskedEmail);
  }
  state.registrationToken = store_->emailRegistrationToken().has_value();
  return state;
}

void LoginViewModel::reloadAccount() {
  // Ignored while a sign-in step is running, so the two panel actions cannot overlap it.
  if (store_ && !store_->signingIn()) store_->retryAccountLoad();
}

void LoginViewModel::signInWithAnotherAccount() {
  if (store_ && !store_->signingIn()) store_->requestSignOut();
}

}  // namespace velmora
