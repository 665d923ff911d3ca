#pragma once

#include <QCoro/QCoroTask>

namespace velmora {

// Lets a started task run on by itself: QCoro tasks start eagerly and keep their frame alive
// until they finish, so dropping the handle is enough. Only for tasks that handle their own
// errors and check their owner after every suspension.
inline void detach(QCoro::Task<void> task) {
  static_cast<void>(task);
}

}  // namespace velmora
