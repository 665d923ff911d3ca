#pragma once

#include <QObject>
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

}  // namespace velmora
