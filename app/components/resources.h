#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>

namespace velmora {

// QML's view of the resource files: the brand logo, looked for once per process, and the icons
// the build renders in each tone ("text", "secondary", "accent", "gray").
class Resources : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QUrl logo READ logo CONSTANT)
  // The pictures of the sign-in screen (empty when missing) and the welcome offer (empty when
  // missing or unreadable).
  Q_PROPERTY(QUrl accessArtwork READ accessArtwork CONSTANT)
  Q_PROPERTY(QUrl welcomeArtwork READ welcomeArtwork CONSTANT)

 public:
  using QObject::QObject;

  // Empty when the logo is missing; that answer then holds for the process. Its image tells
  // whether it reads.
  static QUrl logo();
  static QUrl accessArtwork();
  static QUrl welcomeArtwork();

  Q_INVOKABLE QUrl url(const QString& name, const QString& extension) const;
  // The icon's file; empty for an icon the build does not make.
  Q_INVOKABLE QUrl icon(const QString& name, const QString& tone) const;
  // The icon for an Image's source, drawn from the process's decoded icons (QML's instance gives
  // its engine the provider that draws them); empty for an icon the build does not make.
  Q_INVOKABLE QUrl symbol(const QString& name, const QString& tone);

  static QUrl iconFile(const QString& name, const QString& tone);

 private:
  bool providerInstalled_ = false;
};

}  // namespace velmora
