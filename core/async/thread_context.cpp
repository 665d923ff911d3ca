#include "core/async/thread_context.h"

#include <QMetaObject>

namespace velmora {

QObject* currentThreadContext() {
  // Never deleted: another thread may post to it at any time (a worker's result, a stop
  // request), also after this thread has finished. Posting to an object of a finished thread
  // only queues an event that is never delivered; posting to a deleted one would be a use
  // after free. One small object per thread that ever suspended a coroutine.
  thread_local QObject* const context = new QObject();
  return context;
}

void postResume(QObject* context, std::coroutine_handle<> handle) {
  QMetaObject::invokeMethod(
      context, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

}  // namespace velmora
