/*
 * Backs the settings screen. The two switches are read from the user defaults at each call, with
 * no copy held here, so a value changed elsewhere shows at the next read but emits no signal.
 * openLicences() finds the licence file, passes it to the opener and keeps only the resulting
 * failure text.
 */
#include "app/app_objects/app_settings.h"

#include <QCoreApplication>
#include <QDesktopServices>

#include "app/components/resource_lookup.h"
#include "core/platform/user_defaults.h"

#ifndef VELMORA_ENGINE_VERSION
#define VELMORA_ENGINE_VERSION "3.0"
#endif

namespace velmora {

AppSettings::AppSettings(std::shared_ptr<UserDefaults> defaults, URLOpener openURL, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)), openURL_(std::move(openURL)) {
  // An empty std::function would throw when called, so the desktop's opener fills the gap.
  if (!openURL_) openURL_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool AppSettings::posterSoundEnabled() const {
  return defaults_->boolValue(kPosterSoundKey).value_or(true);
}

void AppSettings::setPosterSoundEnabled(bool enabled) {
  // Compares with the effective value, default included: with nothing stored, setting true writes
  // nothing and emits nothing, while setting false stores it.
  if (enabled == posterSoundEnabled()) return;
  defaults_->setBool(kPosterSoundKey, enabled);
  Q_EMIT posterSoundEnabledChanged();
}

bool AppSettings::reduceMotion() const {
  return defaults_->boolValue(kReduceMotionKey).value_or(false);
}

void AppSettings::setReduceMotion(bool reduce) {
  if (reduce == reduceMotion()) return;
  defaults_->setBool(kReduceMotionKey, reduce);
  Q_EMIT reduceMotionChanged();
}

QString AppSettings::version() const {
  return QCoreApplication::applicationVersion();
}

QString AppSettings::engine() const {
  return QStringLiteral("libVLC ") + QStringLiteral(VELMORA_ENGINE_VERSION);
}

QString AppSettings::licenceCaption() const {
  return QStringLiteral("libVLC, LGPL 2.1 veya üzeri lisansıyla sunulur.");
}

void AppSettings::openLicences() {
  const QUrl url = resourceURL(QStringLiteral("libvlc-licence"), QStringLiteral("txt"));
  QString failure;
  if (url.isEmpty()) {
    failure = QStringLiteral("Lisans metni bu kurulumda bulunamadı.");
  } else if (!openURL_(url)) {
    // With no application for text files the person can still open the file by hand.
    failure = QStringLiteral(
                  "Lisans metni açılamadı: bu bilgisayarda metin dosyalarını açan bir "
                  "uygulama yok. Dosya: ") +
              url.toLocalFile();
  }
  // Success leaves the text empty and so clears an earlier failure. The same failure twice in a
  // row emits no second signal.
  if (failure == openFailure_) return;
  openFailure_ = failure;
  Q_EMIT openFailureChanged();
}

}  // namespace velmora
