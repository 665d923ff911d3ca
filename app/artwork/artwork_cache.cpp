/*
 * Loads, decodes and caches artwork. loadImage() makes a promise and posts the request to one
 * worker thread, where load() tries memory, a running load and the retry block before fetch() goes
 * to disk or network. Bytes are decoded on a pool, and the result returns to the worker thread,
 * where complete() answers the waiting promises. The worker's tables need no lock because only its
 * thread touches them; the thumbnail memory is shared with callers.
 */
#include "app/artwork/artwork_cache.h"

#include <QCache>
#include <QHash>
#include <QMetaObject>
#include <QPromise>
#include <QSemaphore>
#include <QSslCertificate>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "app/artwork/artwork_decoder.h"
#include "app/artwork/artwork_downloader.h"
#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"
#include "core/platform/files.h"

namespace velmora {

namespace {

std::atomic<ArtworkCache*> sharedCache{nullptr};

using Promise = std::shared_ptr<QPromise<QImage>>;

void deliver(const Promise& promise, const QImage& image) {
  promise->addResult(image);
  promise->finish();
}

// Starts from a copy of the default configuration, so the extra certificates add to the usual ones
// instead of replacing them.
QSslConfiguration sslConfiguration(const std::string& extraPEM) {
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  if (!extraPEM.empty()) {
    ssl.addCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(extraPEM), QSsl::Pem));
  }
  return ssl;
}

}  // namespace

// The cache's own thread: the join table, the retry block, the disk cache and the downloads.
class ArtworkCache::Worker : public QObject {
 public:
  // The pool gets half the ideal thread count, held between 2 and 4: a count of 2 gives 2 threads,
  // 6 gives 3 and 16 gives 4.
  Worker(const ArtworkCacheSettings& settings, std::shared_ptr<ThumbnailMemory> memory)
      : memory_(std::move(memory)),
        wallClock_(settings.wallClock ? settings.wallClock : std::make_shared<WallClock>()),
        uptimeClock_(settings.uptimeClock ? settings.uptimeClock
                                          : std::make_shared<UptimeClock>()),
        disk_(settings.directory.empty() ? cachesDirectory() / "artwork" : settings.directory,
              settings.diskCapacity),
        retryAfter_(512),
        downloader_(
            ArtworkDownloader::Settings{sslConfiguration(settings.extraCACertificatesPEM),
                                        settings.idleTimeout, settings.wholeTimeout},
            this) {
    // Decoding is CPU work beside the main thread's; a small pool keeps it from crowding out
    // the rest of the application, and every decoding thread keeps an allocator arena of its
    // own filled with the last full-size decode, so more threads cost resident memory. Four
    // decode a few thousand posters a second.
    decoders_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 2, 4));
  }

  ~Worker() override { decoders_.waitForDone(); }

  void load(const QString& artwork, ArtworkVariant variant, const QString& key,
            const Promise& promise) {
    // Memory is checked again here because another load may have filled it while this request was
    // queued.
    if (const QImage hit = memory_->image(key); !hit.isNull()) return deliver(promise, hit);
    if (const auto joined = pending_.find(key); joined != pending_.end()) {
      joined->push_back(promise);
      return;
    }
    if (const double* until = retryAfter_.object(key); until && *until > uptimeClock_->now()) {
      return deliver(promise, {});
    }
    // Must come before fetch(), which can call back at once, for example on a fresh disk entry or
    // an unusable address. complete() would then find no waiters and this promise would stay
    // unanswered.
    pending_.insert(key, {promise});
    fetch(artwork.toStdString(), variant,
          [this, key, variant](std::optional<QByteArray> bytes) {
            if (!bytes) return complete(key, {});
            decode(key, variant, std::move(*bytes));
          });
  }

 private:
  // The file's bytes from the disk cache while fresh, else from the network; nothing on any
  // failure.
  void fetch(const std::string& artwork, ArtworkVariant variant,
             std::function<void(std::optional<QByteArray>)> done) {
    const std::optional<std::string> address = source(variant, artwork);
    if (!address) return done(std::nullopt);
    // The disk is keyed by address, not by the memory key, so variants that resolve to one address
    // share a file. An entry exactly 604,800 seconds old is already stale.
    if (auto entry = disk_.entry(*address);
        entry && wallClock_->now() - entry->saved < kFreshSeconds) {
      return done(std::move(entry->bytes));
    }
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(*address), QUrl::StrictMode);
    if (!url.isValid()) return done(std::nullopt);
    downloader_.download(url, [this, address = *address, done = std::move(done)](
                                  std::optional<DownloadedArtwork> downloaded) {
      if (!downloaded) return done(std::nullopt);
      // Stored before the next line moves the bytes away.
      if (!downloaded->noStore) disk_.store(address, downloaded->bytes, wallClock_->now());
      done(std::move(downloaded->bytes));
    });
  }

  void decode(const QString& key, ArtworkVariant variant, QByteArray bytes) {
    QtConcurrent::run(&decoders_, [bytes = std::move(bytes), variant] {
      // Passing this as the context runs the continuation on the worker's thread, which is what
      // lets it touch the tables.
      return decodeArtwork(bytes, variant);
    }).then(this, [this, key](const QImage& image) {
      memory_->insert(key, image);
      complete(key, image);
    });
  }

  void complete(const QString& key, const QImage& image) {
    // Taking the waiters out first ends the join: a later load of this key starts afresh.
    const std::vector<Promise> waiters = pending_.take(key);
    // A failed download and failed decoding both arrive as a null image. A failure at uptime 100
    // blocks the key until 120, and the block is set before any waiter hears of it.
    if (image.isNull()) retryAfter_.insert(key, new double(uptimeClock_->now() + kRetrySeconds));
    for (const Promise& promise : waiters) deliver(promise, image);
  }

  std::shared_ptr<ThumbnailMemory> memory_;
  std::shared_ptr<Clock> wallClock_;
  std::shared_ptr<Clock> uptimeClock_;
  ArtworkDiskCache disk_;
  // Each entry has the default cost of 1, so at most 512 failed keys are remembered. A key pushed
  // out can be tried again early.
  QCache<QString, double> retryAfter_;
  QHash<QString, std::vector<Promise>> pending_;
  QThreadPool decoders_;
  ArtworkDownloader downloader_;
};

// Builds the worker on the thread itself, so that its network access manager and timers
// belong there, and destroys it there once the loop has ended. Building it reads the system's
// trust store, so nobody waits for it before the first request.
class ArtworkCache::WorkerThread : public QThread {
 public:
  WorkerThread(const ArtworkCacheSettings& settings, std::shared_ptr<ThumbnailMemory> memory)
      : settings_(settings), memory_(std::move(memory)) {
    setObjectName(QStringLiteral("artwork"));
  }

  Worker* worker() {
    // The semaphore is released only once, so only one caller may acquire it. call_once makes
    // simultaneous callers wait for that one and lets later ones straight through.
    std::call_once(built_, [this] { ready_.acquire(); });
    return worker_;
  }

 protected:
  void run() override {
    auto worker = std::make_unique<Worker>(settings_, memory_);
    worker_ = worker.get();
    // Released after worker_ is set, so whoever acquires it sees the finished pointer.
    ready_.release();
    // Returns after quit(). The local unique_ptr then destroys the worker on this thread.
    exec();
  }

 private:
  ArtworkCacheSettings settings_;
  std::shared_ptr<ThumbnailMemory> memory_;
  QSemaphore ready_;
  std::once_flag built_;
  Worker* worker_ = nullptr;
};

ArtworkCache::ArtworkCache(ArtworkCacheSettings settings)
    : memory_(std::make_shared<ThumbnailMemory>(settings.memoryCostLimit)),
      thread_(std::make_unique<WorkerThread>(settings, memory_)) {
  thread_->start();
}

ArtworkCache::~ArtworkCache() {
  // Clears the shared pointer only if it is this cache, leaving another installed one in place.
  if (sharedCache.load() == this) sharedCache.store(nullptr);
  thread_->quit();
  // A QThread must not be destroyed while it runs, so this blocks until the worker is gone,
  // running decodes included.
  thread_->wait();
}

ArtworkCache* ArtworkCache::shared() {
  return sharedCache.load();
}

void ArtworkCache::setShared(ArtworkCache* cache) {
  sharedCache.store(cache);
}

ArtworkCache::Worker* ArtworkCache::worker() const {
  return thread_->worker();
}

QString ArtworkCache::key(const QString& artwork, ArtworkVariant variant) {
  // The variant's number leads, so one artwork has a separate entry per variant: a raw value of 2
  // with "a.jpg" gives "2|a.jpg".
  return QString::number(rawValue(variant)) + QLatin1Char('|') + artwork;
}

QImage ArtworkCache::cachedImage(const QString& artwork, ArtworkVariant variant) const {
  return memory_->image(key(artwork, variant));
}

QFuture<QImage> ArtworkCache::loadImage(const QString& artwork, ArtworkVariant variant) {
  auto promise = std::make_shared<QPromise<QImage>>();
  QFuture<QImage> future = promise->future();
  promise->start();
  // Answered here, without waiting for the worker to be built.
  if (artwork.isEmpty()) {
    deliver(promise, {});
    return future;
  }
  Worker* const worker = this->worker();
  // Queued when called from another thread; on the worker's own thread it runs at once, so the
  // future may already be finished on return.
  QMetaObject::invokeMethod(worker, [worker, artwork, variant, promise] {
    worker->load(artwork, variant, key(artwork, variant), promise);
  });
  return future;
}

}  // namespace velmora
