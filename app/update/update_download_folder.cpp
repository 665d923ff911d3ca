#include "app/update/update_download_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <velmora/build_settings.h>

#include <QUuid>

#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>

#include "core/model/velmora_error.h"
#include "core/platform/files.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// Folders of this process that must stay: running downloads and the last kept one.
struct FoldersInUse {
  std::mutex lock;
  std::set<fs::path> running;
  fs::path kept;
};

FoldersInUse& foldersInUse() {
  static FoldersInUse folders;
  return folders;
}

// Only folders named like ours are removed; anything else under Updates/ is left alone.
bool isDownloadFolderName(const std::string& name) {
  return name.size() == 36 && !QUuid::fromString(QString::fromStdString(name)).isNull();
}

void removeEarlierDownloads(const fs::path& updates) {
  const auto entries = listDirectory(updates);
  if (!entries) return;
  FoldersInUse& folders = foldersInUse();
  const std::lock_guard guard(folders.lock);
  for (const DirectoryEntry& entry : *entries) {
    if (!isDownloadFolderName(entry.name)) continue;
    const fs::path folder = updates / entry.name;
    if (folders.running.contains(folder) || folders.kept == folder) continue;
    std::error_code ignored;
    fs::remove_all(folder, ignored);  // a link is removed, never followed
  }
}

}  // namespace

fs::path UpdateDownloadFolder::updatesDirectory(const fs::path& cachesDirectory) {
  return cachesDirectory / build::appID / "Updates";
}

UpdateDownloadFolder::UpdateDownloadFolder(const fs::path& cachesDirectory) {
  // Without a caches folder the download fails: a relative path would land wherever the
  // process happens to run.
  if (cachesDirectory.empty() || !cachesDirectory.is_absolute()) {
    throw std::system_error(ENOENT, std::generic_category(), "no caches folder");
  }
  const fs::path updates = updatesDirectory(cachesDirectory);
  removeEarlierDownloads(updates);
  const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  const fs::path folder = updates / id;
  if (!ensurePrivateDirectory(updates) || ::mkdir(folder.c_str(), 0700) != 0) {
    throw std::system_error(errno ? errno : EIO, std::generic_category(), "update folder");
  }
  path_ = folder;
  FoldersInUse& folders = foldersInUse();
  const std::lock_guard guard(folders.lock);
  folders.running.insert(path_);
}

UpdateDownloadFolder::~UpdateDownloadFolder() {
  FoldersInUse& folders = foldersInUse();
  {
    const std::lock_guard guard(folders.lock);
    folders.running.erase(path_);
    if (kept_) folders.kept = path_;
  }
  if (!kept_) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
}

int UpdateDownloadFolder::createImageFile(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    throw VelmoraError(VelmoraError::updateUnavailable);
  }
  const fs::path file = path_ / name;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw VelmoraError(VelmoraError::updateUnavailable);
  // The mode stands whatever the umask.
  if (::fchmod(fd, 0600) != 0) {
    ::close(fd);
    throw VelmoraError(VelmoraError::updateUnavailable);
  }
  return fd;
}

void UpdateDownloadFolder::keep() {
  kept_ = true;
}

}  // namespace velmora
