#pragma once

#include <QObject>

namespace velmora {

// Whether the application is in front, and when it goes to the back or quits. The application
// passes one built on QGuiApplication; tests pass a fake they switch by hand.
class ApplicationActivity : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool isActive() const = 0;

 Q_SIGNALS:
  void resignedActive();
  void willTerminate();
};

}  // namespace velmora
