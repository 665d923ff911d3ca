#include "core/async/repository_executor.h"

#include <cassert>

namespace velmora {

RepositoryExecutor::RepositoryExecutor()
    : thread_(std::make_unique<QThread>()), context_(new QObject()) {
  thread_->setObjectName(QStringLiteral("velmora-repository"));
  context_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
  thread_->start();
}

RepositoryExecutor::~RepositoryExecutor() {
  assert(!isCurrent() && "the executor cannot stop its own thread");
  thread_->quit();
  thread_->wait();
}

}  // namespace velmora
