#include "core/async/await_release.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace velmora {

bool awaitRelease(const std::weak_ptr<const void>& watched, std::chrono::milliseconds bound) {
  const QDeadlineTimer deadline(bound);
  QEventLoop loop;
  QTimer tick;  // wakes the loop so the owners are checked even when nothing else happens
  tick.start(std::chrono::milliseconds(2));
  while (!watched.expired()) {
    if (deadline.hasExpired()) return false;
    loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace velmora
