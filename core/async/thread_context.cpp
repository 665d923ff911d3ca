#include "core/async/thread_context.h"

#include <QMetaObject>
#include <QThreadStorage>

namespace velmora {

QObject* currentThreadContext() {
  // QThreadStorage deletes each thread's object on that thread when it finishes, and the main
  // thread's object when the QCoreApplication goes away.
  static QThreadStorage<QObject*> contexts;
  if (!contexts.hasLocalData()) contexts.setLocalData(new QObject());
  return contexts.localData();
}

void postResume(QObject* context, std::coroutine_handle<> handle) {
  QMetaObject::invokeMethod(
      context, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

}  // namespace velmora
