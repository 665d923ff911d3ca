#include "app/components/symbol_image_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QMutexLocker>

#include "app/components/resource_lookup.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

// The worker yields to the start's own threads (the catalogue reads run beside it). A plain
// niceness rather than an idle class: a starved worker holding the image plugins' lock would
// hold up the GUI thread's own reads.
void lowerThisThreadsPriority() {
#ifdef Q_OS_LINUX
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace

SymbolImageCache::SymbolImageCache(std::function<void()> beforeDecoding)
    : beforeDecoding_(std::move(beforeDecoding)) {}

SymbolImageCache::~SymbolImageCache() { stopDecoding(); }

void SymbolImageCache::startDecoding(const QString& folder) {
  if (worker_.joinable() || decoded_.load(std::memory_order_acquire) != nullptr) return;
  worker_ = std::jthread([this, folder](std::stop_token stop) { decode(folder, stop); });
}

void SymbolImageCache::waitForDecoding() {
  if (worker_.joinable()) worker_.join();
}

void SymbolImageCache::stopDecoding() {
  worker_.request_stop();
  waitForDecoding();
}

void SymbolImageCache::decode(const QString& folder, const std::stop_token& stop) {
  lowerThisThreadsPriority();
  if (beforeDecoding_) beforeDecoding_();
  auto decoded = std::make_unique<QHash<QString, QImage>>();
  QDirIterator files(folder, {QStringLiteral("*.png")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    if (stop.stop_requested()) return;
    const QString file = QDir::cleanPath(files.next());
    decoded->insert(file, QImage(file));
  }
  decodedStore_ = std::move(decoded);
  decoded_.store(decodedStore_.get(), std::memory_order_release);
}

QImage SymbolImageCache::image(const QString& file) {
  if (file.isEmpty()) return {};
  const QString key = QDir::cleanPath(file);
  if (const auto* decoded = decoded_.load(std::memory_order_acquire)) {
    if (const auto found = decoded->constFind(key); found != decoded->constEnd()) return *found;
  }
  {
    QMutexLocker lock(&ownMutex_);
    if (const auto found = own_.constFind(key); found != own_.constEnd()) return *found;
  }
  const QImage picture(key);
  QMutexLocker lock(&ownMutex_);
  // Another caller may have decoded it meanwhile: the same pixels, the first one kept.
  if (const auto found = own_.constFind(key); found != own_.constEnd()) return *found;
  return *own_.insert(key, picture);
}

SymbolImageCache& SymbolImageCache::shared() {
  static SymbolImageCache cache;
  return cache;
}

void startDecodingSymbolImages() {
  // The worker ends with the application object, while the image plugins are still there.
  qAddPostRoutine([] { SymbolImageCache::shared().stopDecoding(); });
  SymbolImageCache::shared().startDecoding(applicationResourceDirectory() +
                                           QStringLiteral("/icons"));
}

}  // namespace velmora
