/*
 * Runs an event loop on a named thread; stop() stores the last step, quits the loop and waits,
 * while run() takes that step once the loop has ended.
 */
#include "core/async/repository_executor.h"

#include <cassert>
#include <mutex>
#include <utility>

namespace velmora {

namespace detail {

void ExecutorThread::setAfterLoop(std::function<void()> afterLoop) {
  const std::lock_guard lock(mutex_);
  afterLoop_ = std::move(afterLoop);
}

void ExecutorThread::run() {
  exec();
  std::function<void()> afterLoop;
  {
    const std::lock_guard lock(mutex_);
    afterLoop = std::move(afterLoop_);
  }
  if (afterLoop) afterLoop();
}

}  // namespace detail

RepositoryExecutor::RepositoryExecutor()
    : thread_(std::make_unique<detail::ExecutorThread>()), context_(new QObject()) {
  thread_->setObjectName(QStringLiteral("velmora-repository"));
  context_->moveToThread(thread_.get());
  // finished is emitted after run() returns, so context_ still exists while afterLoop runs.
  QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
  thread_->start();
}

RepositoryExecutor::~RepositoryExecutor() {
  stop();
}

void RepositoryExecutor::stop(std::function<void()> afterLoop) {
  assert(!isCurrent() && "the executor cannot stop its own thread");
  // A repeated stop, such as the destructor's after an explicit one, ends here without calling its
  // afterLoop.
  if (thread_->isFinished()) return;
  thread_->setAfterLoop(std::move(afterLoop));
  thread_->quit();
  thread_->wait();
}

}  // namespace velmora
