#pragma once

#include <filesystem>
#include <string>

namespace velmora {

// One download's private folder: caches/<application identifier>/Updates/<UUID>/, created
// 0700 (missing parents too), holding the image file, created empty and 0600 and kept open for
// writing. The folder is removed with everything in it when the object goes, unless kept; while
// it exists no later download removes it.
class UpdateDownloadFolder {
 public:
  // Creates the folder; throws std::system_error when it cannot or when `cachesDirectory` is
  // empty or relative. Every earlier folder under
  // Updates/ that no download of this process is using is removed first (errors ignored).
  explicit UpdateDownloadFolder(const std::filesystem::path& cachesDirectory);
  ~UpdateDownloadFolder();
  UpdateDownloadFolder(const UpdateDownloadFolder&) = delete;
  UpdateDownloadFolder& operator=(const UpdateDownloadFolder&) = delete;

  // Creates `name` empty with mode 0600 (never through a link, never over an existing file)
  // and returns its descriptor, open for writing; VelmoraError(updateUnavailable) when it
  // cannot. The descriptor belongs to the caller.
  int createImageFile(const std::string& name);

  // Leaves the folder on disk: it holds the image the system opened, so it counts as in use
  // until a later download is kept in its place.
  void keep();

  const std::filesystem::path& path() const { return path_; }

  // caches/<application identifier>/Updates
  static std::filesystem::path updatesDirectory(const std::filesystem::path& cachesDirectory);

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

}  // namespace velmora
