#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>

namespace velmora {

// The start trace's marks from QML, as the singleton `StartTrace` of "Velmora.App".
class StartTraceMarks final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool enabled READ enabled CONSTANT)

 public:
  using QObject::QObject;
  bool enabled() const;
  Q_INVOKABLE void mark(const QString& what) const;
};

// `StartTraceMark { what: "…" }` of "Velmora.App": a mark where the object is created, so that
// marks dropped between the parts of a screen show its build's time in tree order
// (Component.onCompleted runs for the whole tree at its end). The creator calls classBegin()
// as it makes the object and then sets its literal `what` before it makes the next object.
// Without the trace, an empty object. Not final: QML derives from the types it makes.
class StartTraceMark : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QString what READ what WRITE setWhat)

 public:
  using QObject::QObject;
  QString what() const { return what_; }
  void setWhat(const QString& what);
  void classBegin() override;
  void componentComplete() override {}

 private:
  QString what_;
  double createdMs_ = -1;  // when the creator made it, with the trace on
};

}  // namespace velmora
