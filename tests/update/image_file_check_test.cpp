// The size and SHA-256 check of a downloaded image, on real files and, for what a real file
// cannot be made to do, on a scripted file system.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>

#include "core/update/native_update_policy.h"
#include "core/update/update_file_system.h"
#include "update_test_support.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::outcomeName;
using testing::outcomeOf;

// Crosses the 1 MiB chunk boundary twice and ends inside a chunk.
constexpr std::size_t kImageSize = 2 * 1'048'576 + 4'099;

NativeUpdateDescriptor descriptorFor(const std::string& bytes) {
  NativeUpdateDescriptor descriptor;
  descriptor.sha256 = testing::referenceSHA256(bytes);
  descriptor.sizeBytes = static_cast<std::int64_t>(bytes.size());
  return descriptor;
}

TEST(ImageFileCheck, RealFiles) {
  testing::TemporaryFolder folder;
  const std::string image = testing::patternBytes(kImageSize, 11);
  const NativeUpdateDescriptor descriptor = descriptorFor(image);
  struct Case {
    const char* name;
    std::function<fs::path()> make;
    Outcome expected;
  };
  const std::vector<Case> cases = {
      {"the image itself", [&] {
         testing::writeBytes(folder / "good.dmg", image);
         return folder / "good.dmg";
       }, Outcome::passes},
      {"a symbolic link to the image", [&] {
         testing::writeBytes(folder / "target.dmg", image);
         fs::create_symlink(folder / "target.dmg", folder / "link.dmg");
         return folder / "link.dmg";
       }, Outcome::invalidData},
      {"one byte longer", [&] {
         testing::writeBytes(folder / "longer.dmg", image + "x");
         return folder / "longer.dmg";
       }, Outcome::invalidData},
      {"one byte shorter", [&] {
         testing::writeBytes(folder / "shorter.dmg", image.substr(0, image.size() - 1));
         return folder / "shorter.dmg";
       }, Outcome::invalidData},
      {"one byte changed", [&] {
         std::string changed = image;
         changed[1'048'576 + 3] = static_cast<char>(changed[1'048'576 + 3] ^ 0x01);
         testing::writeBytes(folder / "changed.dmg", changed);
         return folder / "changed.dmg";
       }, Outcome::invalidData},
      {"a folder", [&] {
         fs::create_directory(folder / "folder.dmg");
         return folder / "folder.dmg";
       }, Outcome::invalidData},
      {"a FIFO, which must not block", [&] {
         EXPECT_EQ(::mkfifo((folder / "fifo.dmg").c_str(), 0600), 0);
         return folder / "fifo.dmg";
       }, Outcome::invalidData},
      {"no file", [&] { return folder / "missing.dmg"; }, Outcome::fileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = c.make();
    EXPECT_EQ(outcomeName(outcomeOf([&] { NativeUpdatePolicy::verifyFile(path, descriptor); })),
              outcomeName(c.expected));
  }
  // Checking changes nothing.
  std::error_code error;
  EXPECT_EQ(fs::file_size(folder / "good.dmg", error), kImageSize);
}

TEST(ImageFileCheck, UpperCaseDigestInDescriptorNeverMatches) {
  testing::TemporaryFolder folder;
  const std::string image = testing::patternBytes(100, 3);
  testing::writeBytes(folder / "a.dmg", image);
  NativeUpdateDescriptor descriptor = descriptorFor(image);
  for (char& c : descriptor.sha256) c = static_cast<char>(std::toupper(c));
  EXPECT_EQ(outcomeName(outcomeOf([&] {
              NativeUpdatePolicy::verifyFile(folder / "a.dmg", descriptor);
            })),
            outcomeName(Outcome::invalidData));
}

// A file system whose single file says it has `statedSize` bytes and then serves `content`,
// failing a read with `failAfterReads` reads done. It counts files still open.
class ScriptedFileSystem final : public UpdateFileSystem {
 public:
  std::string content;
  std::uint64_t statedSize = 0;
  int failAfterReads = -1;
  int openFiles = 0;

  std::unique_ptr<UpdateFile> openForReading(const fs::path&) override {
    return std::make_unique<File>(*this);
  }

 private:
  class File final : public UpdateFile {
   public:
    explicit File(ScriptedFileSystem& owner) : owner_(owner) { ++owner_.openFiles; }
    ~File() override { --owner_.openFiles; }
    UpdateFileFacts facts() const override { return {true, owner_.statedSize}; }
    std::size_t read(char* into, std::size_t capacity) override {
      if (reads_++ == owner_.failAfterReads) throw std::system_error(EIO, std::generic_category());
      const std::size_t count = std::min(capacity, owner_.content.size() - at_);
      std::memcpy(into, owner_.content.data() + at_, count);
      at_ += count;
      return count;
    }

   private:
    ScriptedFileSystem& owner_;
    std::size_t at_ = 0;
    int reads_ = 0;
  };
};

TEST(ImageFileCheck, WhatOnlyAScriptedFileCanDo) {
  const std::string image = testing::patternBytes(kImageSize, 5);
  const NativeUpdateDescriptor descriptor = descriptorFor(image);
  struct Case {
    const char* name;
    std::string content;
    int failAfterReads;
    Outcome expected;
  };
  const std::vector<Case> cases = {
      {"served as stated", image, -1, Outcome::passes},
      {"grew after it was opened", image + "tail", -1, Outcome::limit},
      {"shrank after it was opened", image.substr(0, 10), -1, Outcome::invalidData},
      {"first read fails", image, 0, Outcome::fileError},
      {"a later read fails", image, 2, Outcome::fileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedFileSystem files;
    files.content = c.content;
    files.statedSize = kImageSize;
    files.failAfterReads = c.failAfterReads;
    EXPECT_EQ(outcomeName(outcomeOf([&] {
                NativeUpdatePolicy::verifyFile("/image.dmg", descriptor, files);
              })),
              outcomeName(c.expected));
    EXPECT_EQ(files.openFiles, 0) << "the file stays open";
  }
}

TEST(CappedFileRead, RefusesWhatItCannotHold) {
  testing::TemporaryFolder folder;
  testing::writeBytes(folder / "small", "12345");
  EXPECT_EQ(readUpdateFile(systemUpdateFileSystem(), folder / "small", 5), "12345");
  EXPECT_EQ(outcomeName(outcomeOf([&] {
              readUpdateFile(systemUpdateFileSystem(), folder / "small", 4);
            })),
            outcomeName(Outcome::invalidData));
  ScriptedFileSystem growing;
  growing.content = "123456789";
  growing.statedSize = 3;
  EXPECT_EQ(outcomeName(outcomeOf([&] { readUpdateFile(growing, "/x", 5); })),
            outcomeName(Outcome::invalidData));
  growing.content = "12345";
  EXPECT_EQ(readUpdateFile(growing, "/x", 5), "12345");
}

}  // namespace
}  // namespace velmora
