#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace velmora {

// The build's symbol icons, decoded once for the process. One worker decodes every icon of the
// folder while the start builds its window, so that the screens built after it take each icon
// from memory instead of reading the file, finding its image format and decoding it on the GUI
// thread. A request never waits for the worker: an icon it has not decoded yet is decoded by the
// caller, once.
class SymbolImageCache {
 public:
  // `beforeDecoding` runs on the worker before its first file.
  explicit SymbolImageCache(std::function<void()> beforeDecoding = {});
  ~SymbolImageCache();
  SymbolImageCache(const SymbolImageCache&) = delete;
  SymbolImageCache& operator=(const SymbolImageCache&) = delete;

  // Starts the worker on the PNG files in `folder` and its subfolders; only the first call
  // starts one.
  void startDecoding(const QString& folder);
  // Returns once the worker has published what it decoded (at once when none was started).
  void waitForDecoding();
  // Stops the worker after the file it is decoding, and waits for it; what it had not
  // published is then decoded by the callers.
  void stopDecoding();

  // The picture of the icon file `file` as QImage reads it; null when it does not read.
  QImage image(const QString& file);

  // The process's cache; its worker ends before the application object does.
  static SymbolImageCache& shared();

 private:
  void decode(const QString& folder, const std::stop_token& stop);

  std::function<void()> beforeDecoding_;
  // The worker's pictures by cleaned path, published whole once it is done.
  std::unique_ptr<const QHash<QString, QImage>> decodedStore_;
  std::atomic<const QHash<QString, QImage>*> decoded_{nullptr};
  // The pictures callers decoded themselves.
  QMutex ownMutex_;
  QHash<QString, QImage> own_;
  std::jthread worker_;
};

// Starts the process cache's worker on the application's icons folder.
void startDecodingSymbolImages();

}  // namespace velmora
