#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QUrl>

namespace velmora {

class UserDefaults;

// What the settings window shows and changes: the poster-sound preference (stored in the
// standard user defaults, read by the poster sound before each play), the reduce-motion
// preference (which every animation of the player and the browsing screens obeys), the
// application's version, the media engine and its licence text.
class AppSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool posterSoundEnabled READ posterSoundEnabled WRITE setPosterSoundEnabled NOTIFY
                 posterSoundEnabledChanged)
  // Off by default: Linux desktops offer no system-wide switch to follow.
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
  Q_PROPERTY(QString version READ version CONSTANT)
  Q_PROPERTY(QString engine READ engine CONSTANT)
  Q_PROPERTY(QString licenceCaption READ licenceCaption CONSTANT)
  // Why the licence text did not open; empty after it did.
  Q_PROPERTY(QString openFailure READ openFailure NOTIFY openFailureChanged)

 public:
  static constexpr const char* kPosterSoundKey = "posterSoundEnabled";
  static constexpr const char* kReduceMotionKey = "reduceMotion";

  // True when the file was handed to an application.
  using URLOpener = std::function<bool(const QUrl&)>;

  // `openURL` opens a file in the user's default application (the desktop's by default).
  explicit AppSettings(std::shared_ptr<UserDefaults> defaults, URLOpener openURL = {},
                       QObject* parent = nullptr);

  // An absent or non-Boolean value counts as on.
  bool posterSoundEnabled() const;
  void setPosterSoundEnabled(bool enabled);

  // An absent or non-Boolean value counts as off.
  bool reduceMotion() const;
  void setReduceMotion(bool reduce);

  // The application's version ("0.1.0"); empty when none was set.
  QString version() const;
  // The media engine's name and version as one text, e.g. "libVLC 3.0.21".
  QString engine() const;
  QString licenceCaption() const;

  // Opens the media engine's licence text; says so when the file is missing or nothing on the
  // machine opens it.
  Q_INVOKABLE void openLicences();
  QString openFailure() const { return openFailure_; }

 Q_SIGNALS:
  void posterSoundEnabledChanged();
  void reduceMotionChanged();
  void openFailureChanged();

 private:
  std::shared_ptr<UserDefaults> defaults_;
  URLOpener openURL_;
  QString openFailure_;
};

}  // namespace velmora
