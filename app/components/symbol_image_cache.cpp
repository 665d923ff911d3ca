#include "app/components/symbol_image_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>

#include "app/artwork/image_format.h"
#include "app/components/resource_lookup.h"
#include "core/async/start_trace.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

// The file's picture in the form the scene graph's textures take it, so that showing it converts
// nothing on the GUI thread.
QImage readPicture(const QString& file) {
  // Every icon is a PNG: no image format plugin is consulted (see readOnlyAs).
  QImageReader reader(file);
  readOnlyAs(reader, "png");
  QImage picture = reader.read();
  if (picture.isNull() || picture.format() == QImage::Format_ARGB32_Premultiplied ||
      picture.format() == QImage::Format_RGB32) {
    return picture;
  }
  return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The worker yields to the start's own threads, the catalogue reads beside it. A niceness
// rather than the idle class: a starved worker holding the image plugins' lock would hold up
// the GUI thread's own reads.
void lowerThisThreadsPriority() {
#ifdef Q_OS_LINUX
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
}

}  // namespace

SymbolImageCache::SymbolImageCache(std::function<void(const QString&)> beforeFile)
    : beforeFile_(std::move(beforeFile)) {}

SymbolImageCache::~SymbolImageCache() { stopDecoding(); }

void SymbolImageCache::startDecoding(const QString& folder) {
  if (worker_.joinable() || folder_.load(std::memory_order_acquire) != nullptr) return;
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
  QStringList files;
  QDirIterator found(folder, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
  while (found.hasNext()) files.push_back(QDir::cleanPath(found.next()));
  auto made = std::make_unique<Folder>();
  made->icons = std::vector<Icon>(static_cast<std::size_t>(files.size()));
  for (std::size_t i = 0; i < made->icons.size(); ++i) {
    made->icons[i].file = files[static_cast<qsizetype>(i)];
    made->index.insert(made->icons[i].file, i);
  }
  folderStore_ = std::move(made);
  Folder& icons = *folderStore_;
  folder_.store(&icons, std::memory_order_release);

  // The wanted icons first, then the rest in the folder's order.
  std::size_t next = 0;
  for (;;) {
    if (stop.stop_requested()) return;
    Icon* icon = nullptr;
    for (Icon& candidate : icons.icons) {
      if (candidate.wanted.load(std::memory_order_relaxed) &&
          !candidate.decoded.load(std::memory_order_relaxed)) {
        icon = &candidate;
        break;
      }
    }
    while (icon == nullptr && next < icons.icons.size()) {
      Icon& candidate = icons.icons[next++];
      if (!candidate.decoded.load(std::memory_order_relaxed)) icon = &candidate;
    }
    if (icon == nullptr) break;
    if (beforeFile_) beforeFile_(icon->file);
    icon->picture = readPicture(icon->file);
    icon->decoded.store(true, std::memory_order_release);
  }
  start_trace::mark("symbol icons decoded");
}

SymbolImageCache::Icon* SymbolImageCache::find(const QString& key) const {
  Folder* icons = folder_.load(std::memory_order_acquire);
  if (icons == nullptr) return nullptr;
  const auto found = icons->index.constFind(key);
  return found == icons->index.constEnd() ? nullptr : &icons->icons[*found];
}

void SymbolImageCache::want(const QString& file) {
  if (Icon* icon = find(QDir::cleanPath(file))) icon->wanted.store(true, std::memory_order_relaxed);
}

QImage SymbolImageCache::image(const QString& file) {
  if (file.isEmpty()) return {};
  const QString key = QDir::cleanPath(file);
  if (const Icon* icon = find(key); icon != nullptr && icon->decoded.load(std::memory_order_acquire)) {
    return icon->picture;
  }
  {
    QMutexLocker lock(&ownMutex_);
    if (const auto found = own_.constFind(key); found != own_.constEnd()) return *found;
  }
  const QImage picture = readPicture(key);
  if (start_trace::enabled()) {
    start_trace::mark("symbol icon decoded in place", QFileInfo(key).fileName().toStdString());
  }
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
