#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace velmora {

// The build's symbol icons, decoded once for the process. One worker decodes every icon of the
// folder while the start builds its window, so that the screens built after it take each icon
// from memory instead of reading the file, finding its image format and decoding it on the GUI
// thread. The icons a screen has named (want()) are decoded before the rest. A request never
// waits for the worker: an icon it has not decoded yet is decoded by the caller, once.
class SymbolImageCache {
 public:
  // `beforeFile` runs on the worker before it decodes each file (tests hold it there).
  explicit SymbolImageCache(std::function<void(const QString& file)> beforeFile = {});
  ~SymbolImageCache();
  SymbolImageCache(const SymbolImageCache&) = delete;
  SymbolImageCache& operator=(const SymbolImageCache&) = delete;

  // Starts the worker on the PNG files in `folder` and its subfolders; only the first call
  // starts one. From one thread, as stopDecoding() and waitForDecoding().
  void startDecoding(const QString& folder);
  // Returns once the worker is done (at once when none was started).
  void waitForDecoding();
  // Stops the worker after the file it is decoding, and waits for it; what it had not decoded
  // is then decoded by the callers.
  void stopDecoding();

  // Has the worker decode `file` next, unless it is done with it: a screen will show it soon.
  void want(const QString& file);
  // The picture of the icon file `file` as QImage reads it, in the premultiplied form a texture
  // takes (opaque pictures stay RGB32); null when it does not read.
  QImage image(const QString& file);

  // The process's cache; its worker ends before the application object does.
  static SymbolImageCache& shared();

 private:
  struct Icon {
    QString file;
    QImage picture;  // written once, before `decoded`
    std::atomic<bool> wanted{false};
    std::atomic<bool> decoded{false};
  };
  // The folder's icons as the worker found them; the index is not changed once published.
  struct Folder {
    QHash<QString, std::size_t> index;
    std::vector<Icon> icons;
  };

  void decode(const QString& folder, const std::stop_token& stop);
  Icon* find(const QString& key) const;

  std::function<void(const QString&)> beforeFile_;
  std::unique_ptr<Folder> folderStore_;
  std::atomic<Folder*> folder_{nullptr};
  // The pictures callers decoded themselves.
  QMutex ownMutex_;
  QHash<QString, QImage> own_;
  std::jthread worker_;
};

// Starts the process cache's worker on the application's icons folder.
void startDecodingSymbolImages();

}  // namespace velmora
