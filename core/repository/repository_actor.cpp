#include "core/repository/repository_actor.h"

#include <QThread>

#include <cassert>
#include <utility>

#include "core/repository/cache_work.h"

namespace velmora {

RepositoryActor::RepositoryActor(RepositoryConfiguration configuration)
    : configuration_(std::move(configuration)),
      home_(QThread::currentThread()),
      client_(std::make_unique<HTTPClient>(configuration_.http)),
      cache_(configuration_.cacheRoot) {}

RepositoryActor::~RepositoryActor() {
  // Runs after the executor's loop has ended (VelmoraRepository): nothing it wakes can run. The
  // client still goes first, while every area is alive, as its exchanges are aborted.
  client_.reset();
  // Reads ahead still held back begin, to end at once: each holds its directory's ticket.
  catalog_.dropReadAhead();
  // The cache work it handed to workers ends in its directory before the actor does.
  cache_work::waitFor(cache_.root());
}

void RepositoryActor::assertOnExecutor() const {
  // The HTTP client belongs to the executor thread; so does every area's state.
  assert(QThread::currentThread() == home_ && "repository state touched off its thread");
}

}  // namespace velmora
