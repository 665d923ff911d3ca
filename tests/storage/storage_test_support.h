/*
 * Gives storage tests a fresh temporary directory, plus helpers that write, read, date and inspect
 * files and build catalog items. The helpers that can fail report through gtest checks, so they
 * are meant to run inside a test.
 */
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/model/catalog_item.h"

namespace velmora::storage_test {

namespace fs = std::filesystem;

inline mode_t modeOf(const fs::path& path) {
  struct stat st {};
  // lstat looks at a symbolic link itself, not its target, and the mask below drops the file type
  // bits.
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

inline void writePlain(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string contentOf(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets the modification time, which is what eviction orders by.
inline void setModificationTime(const fs::path& path, std::int64_t unixSeconds) {
  const struct timespec times[2] = {{unixSeconds, 0}, {unixSeconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

inline CatalogItem makeItem(std::string id, MediaKind kind, std::string scope = "acct:7",
                            std::string seriesID = {}) {
  return CatalogItem(std::move(id), kind, "Başlık " + std::string(rawValue(kind)), "10", "Yerli",
                     "https://img.example/a.jpg", "mp4", std::move(scope), std::move(seriesID),
                     kind == MediaKind::episode ? 1 : 0, kind == MediaKind::episode ? 2 : 0,
                     "Açıklama", "", 2020);
}

class TemporaryDirectoryTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a directory.
  void SetUp() override { ASSERT_TRUE(temporary_.isValid()); }
  fs::path base() const { return fs::path(temporary_.path().toStdString()); }

 private:
  QTemporaryDir temporary_;
};

}  // namespace velmora::storage_test
