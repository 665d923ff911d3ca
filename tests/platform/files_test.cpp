/*
 * Checks the file helpers against a real temporary directory, with emphasis on permissions,
 * symbolic links and what remains after a failure. Each test sets up its state with plain system
 * or library calls, runs one helper and then inspects the result independently, so a helper is not
 * judged by its own answer alone. Modes are tested under an umask of zero where the helper itself
 * must restrict them. The fixture's directory is new for each test and is removed afterwards.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

#include "core/platform/files.h"

#include <velmora/build_settings.h>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link is described itself and not its target. The mask drops the file type and
// keeps the permission and special bits: a regular file's 0100600 becomes 0600.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// when the function returns.
void writePlain(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads raw bytes, so NULs and line ends survive. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory iteration has no fixed order, so the names are sorted for comparison. Hidden names are
// included, so a leftover temporary file cannot go unnoticed.
std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The umask belongs to the whole process, so the old value is restored on leaving the scope, also
// when a failed assertion returns early.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temporary_.isValid()); }
  fs::path root() const { return fs::path(temporary_.path().toStdString()); }

  QTemporaryDir temporary_;
};

TEST_F(FilesTest, PrivateDirectoryCreatesEveryMissingLevelWithMode0700) {
  ScopedUmask permissive(0);  // a lax umask must not widen the mode
  const fs::path nested = root() / "a" / "b" / "c";
  ASSERT_TRUE(ensurePrivateDirectory(nested));
  EXPECT_EQ(modeOf(root() / "a"), 0700u);
  EXPECT_EQ(modeOf(root() / "a" / "b"), 0700u);
  EXPECT_EQ(modeOf(nested), 0700u);
  EXPECT_TRUE(ensurePrivateDirectory(nested));  // already there
  // Appending an empty component gives a path with a trailing slash; the directory before it must
  // still be created.
  EXPECT_TRUE(ensurePrivateDirectory(root() / "a" / "b" / "d" / ""));
  EXPECT_EQ(modeOf(root() / "a" / "b" / "d"), 0700u);
}

TEST_F(FilesTest, PrivateDirectoryLeavesExistingDirectoriesAsTheyAre) {
  ScopedUmask permissive(0);
  // The umask is zero here, so mkdir gives exactly 0755, and any later change must come from the
  // helper.
  ASSERT_EQ(::mkdir((root() / "shared").c_str(), 0755), 0);
  ASSERT_TRUE(ensurePrivateDirectory(root() / "shared" / "mine"));
  // Only levels that the helper creates become private; tightening an existing one could lock out
  // its other users.
  EXPECT_EQ(modeOf(root() / "shared"), 0755u);
  EXPECT_EQ(modeOf(root() / "shared" / "mine"), 0700u);
}

TEST_F(FilesTest, PrivateDirectoryRefusesALinkOrFileAsItsFinalComponent) {
  ASSERT_TRUE(ensurePrivateDirectory(root() / "real"));
  // The link leads to a proper private directory, so the refusal below is due to the link alone.
  fs::create_directory_symlink(root() / "real", root() / "link");
  writePlain(root() / "file", "x");

  EXPECT_FALSE(ensurePrivateDirectory(root() / "link"));
  EXPECT_FALSE(ensurePrivateDirectory(root() / "file"));
  EXPECT_FALSE(ensurePrivateDirectory(root() / "file" / "below"));
  // A link higher up the path is followed.
  EXPECT_TRUE(ensurePrivateDirectory(root() / "link" / "inner"));
  EXPECT_TRUE(fs::is_directory(root() / "real" / "inner"));
  // A dangling link is not a directory to create through.
  fs::create_symlink(root() / "nowhere", root() / "dangling");
  EXPECT_FALSE(ensurePrivateDirectory(root() / "dangling"));
  // Had the helper followed the dangling link, the directory would have appeared here.
  EXPECT_FALSE(fs::exists(root() / "nowhere"));
}

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesWithMode0600AndNoLeftovers) {
  ScopedUmask permissive(0);
  const fs::path file = root() / "entry.json";
  // The explicit length keeps the NUL inside the content: 5 + 1 + 5 = 11 bytes. Without it the
  // string would end after "first".
  ASSERT_TRUE(writeFileAtomically(file, std::string("first\0bytes", 11)));
  EXPECT_EQ(contentOf(file), std::string("first\0bytes", 11));
  EXPECT_EQ(modeOf(file), 0600u);

  // The file is opened up to 0644 first, so the 0600 found afterwards shows that a replacement
  // does not inherit the old file's mode.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ASSERT_TRUE(writeFileAtomically(file, "second"));
  EXPECT_EQ(contentOf(file), "second");
  EXPECT_EQ(modeOf(file), 0600u);
  ASSERT_TRUE(writeFileAtomically(file, ""));
  EXPECT_EQ(contentOf(file), "");

  EXPECT_EQ(namesIn(root()), std::vector<std::string>{"entry.json"});
}

TEST_F(FilesTest, AtomicWriteReplacesALinkInsteadOfWritingThroughIt) {
  const fs::path target = root() / "target";
  writePlain(target, "untouched");
  fs::create_symlink(target, root() / "entry");

  // The name itself must be replaced: it ends up as a regular file, and the former target keeps
  // its bytes.
  ASSERT_TRUE(writeFileAtomically(root() / "entry", "new"));
  EXPECT_FALSE(fs::is_symlink(root() / "entry"));
  EXPECT_EQ(contentOf(root() / "entry"), "new");
  EXPECT_EQ(contentOf(target), "untouched");
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldStateAndLeavesNoTemporaryFile) {
  // A missing parent is an error and is not created on the way.
  EXPECT_FALSE(writeFileAtomically(root() / "missing" / "entry", "x"));
  EXPECT_FALSE(fs::exists(root() / "missing"));

  ASSERT_TRUE(ensurePrivateDirectory(root() / "occupied"));
  writePlain(root() / "occupied" / "keep", "k");
  EXPECT_FALSE(writeFileAtomically(root() / "occupied", "x"));  // a directory is in the way
  EXPECT_TRUE(fs::is_directory(root() / "occupied"));
  // The listing would also show a temporary file that had been written next to the directory
  // before the replacement failed.
  EXPECT_EQ(namesIn(root()), std::vector<std::string>{"occupied"});
}

TEST_F(FilesTest, ReadNoFollowReturnsWholeRegularFilesUpToTheCapExactly) {
  const fs::path file = root() / "data";
  const std::string bytes(70'000, 'z');  // more than one read chunk
  writePlain(file, bytes);

  // The cap is inclusive: with 70,000 bytes, caps of 70,000 and 70,001 return everything, while
  // 69,999 returns nothing at all and not a shortened text.
  EXPECT_EQ(readFileNoFollow(file, bytes.size()), bytes);
  EXPECT_EQ(readFileNoFollow(file, bytes.size() + 1), bytes);
  EXPECT_EQ(readFileNoFollow(file, bytes.size() - 1), std::nullopt);

  writePlain(root() / "empty", "");
  // An empty file is a successful read even with a cap of zero, and differs from nullopt, which
  // means refused.
  EXPECT_EQ(readFileNoFollow(root() / "empty", 0), std::string());
  EXPECT_EQ(readFileNoFollow(file, 0), std::nullopt);
}

TEST_F(FilesTest, ReadNoFollowRefusesEverythingButARegularFile) {
  writePlain(root() / "real", "payload");
  fs::create_symlink(root() / "real", root() / "link");
  // Opening a FIFO for reading normally waits for a writer, and there is none, so a careless open
  // would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((root() / "fifo").c_str(), 0600), 0);  // must not block
  ASSERT_TRUE(ensurePrivateDirectory(root() / "dir"));

  for (const char* name : {"link", "fifo", "dir", "absent"}) {
    SCOPED_TRACE(name);
    // The cap of 1,048,576 bytes is far above the 7 bytes of payload, so size cannot be the reason
    // for a refusal.
    EXPECT_EQ(readFileNoFollow(root() / name, 1 << 20), std::nullopt);
  }
  EXPECT_EQ(readFileNoFollow(root() / "real", 1 << 20), "payload");
  // This device never reaches an end of file, so it has to be refused for its type.
  EXPECT_EQ(readFileNoFollow("/dev/zero", 1 << 20), std::nullopt);
}

TEST_F(FilesTest, ListingDescribesEachEntryItselfIncludingHiddenOnes) {
  writePlain(root() / "a.json", "12345");
  writePlain(root() / ".hidden", "");
  fs::create_symlink(root() / "a.json", root() / "link.json");
  ASSERT_TRUE(ensurePrivateDirectory(root() / "sub"));
  // A fixed time with a fraction, set for both access and modification, lets the nanoseconds be
  // compared exactly.
  const timespec times[2] = {{1'700'000'000, 250'000'000}, {1'700'000'000, 250'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root() / "a.json").c_str(), times, 0), 0);

  std::optional<std::vector<DirectoryEntry>> listed = listDirectory(root());
  ASSERT_TRUE(listed.has_value());
  // The listing promises no order. Sorted by bytes, the dot comes first: .hidden, a.json,
  // link.json, sub.
  std::sort(listed->begin(), listed->end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  ASSERT_EQ(listed->size(), 4u);
  EXPECT_EQ((*listed)[0].name, ".hidden");
  EXPECT_TRUE((*listed)[0].isRegularFile);
  EXPECT_EQ((*listed)[0].size, 0);

  const DirectoryEntry& entry = (*listed)[1];
  EXPECT_EQ(entry.name, "a.json");
  EXPECT_TRUE(entry.isRegularFile);
  EXPECT_EQ(entry.size, 5);
  EXPECT_EQ(entry.modificationTimeNanoseconds, 1'700'000'000'250'000'000);
  // The date uses a different zero point from the nanosecond field: 1,700,000,000.25 - 978,307,200
  // = 721,692,800.25 seconds.
  EXPECT_DOUBLE_EQ(entry.modificationDate(), 1'700'000'000.25 - 978'307'200.0);

  EXPECT_EQ((*listed)[2].name, "link.json");
  // The link points to a regular file but is reported as what it is itself, so callers that keep
  // only regular files skip it.
  EXPECT_FALSE((*listed)[2].isRegularFile);
  EXPECT_EQ((*listed)[3].name, "sub");
  EXPECT_FALSE((*listed)[3].isRegularFile);

  // A directory that cannot be listed gives nullopt, so it cannot be mistaken for an empty one.
  EXPECT_EQ(listDirectory(root() / "absent"), std::nullopt);
  EXPECT_EQ(listDirectory(root() / "a.json"), std::nullopt);
}

TEST_F(FilesTest, RemoveFileDeletesFilesAndLinksButNeverDirectories) {
  writePlain(root() / "target", "t");
  fs::create_symlink(root() / "target", root() / "link");
  ASSERT_TRUE(ensurePrivateDirectory(root() / "dir"));

  EXPECT_TRUE(removeFile(root() / "link"));
  EXPECT_TRUE(fs::exists(root() / "target"));
  EXPECT_TRUE(removeFile(root() / "target"));
  // Success means that the name is gone afterwards, so removing a missing file succeeds too.
  EXPECT_TRUE(removeFile(root() / "target"));  // already gone
  // The directory is empty, so the refusal does not depend on its having content.
  EXPECT_FALSE(removeFile(root() / "dir"));
  EXPECT_TRUE(fs::is_directory(root() / "dir"));
}

TEST_F(FilesTest, StandardDirectoriesFollowTheXDGVariablesAndNameTheApplication) {
  struct Case {
    const char* variable;
    fs::path (*directory)();
  };
  const Case cases[] = {{"XDG_CACHE_HOME", cachesDirectory},
                        {"XDG_DATA_HOME", applicationSupportDirectory},
                        {"XDG_CONFIG_HOME", configurationDirectory}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    // The value and whether it was set are saved separately, because qgetenv returns an empty
    // array both for an unset variable and for an empty one.
    const QByteArray previous = qgetenv(c.variable);
    const bool wasSet = qEnvironmentVariableIsSet(c.variable);
    const fs::path base = root() / c.variable;
    qputenv(c.variable, QByteArray::fromStdString(base.string()));
    const fs::path directory = c.directory();
    // The environment is restored before the expectations, so neither a failure nor the next case
    // sees the changed variable.
    if (wasSet) {
      qputenv(c.variable, previous);
    } else {
      qunsetenv(c.variable);
    }
    EXPECT_EQ(directory, base / build::appID);
    EXPECT_FALSE(fs::exists(directory));  // naming a directory does not create it
  }
}

}  // namespace
}  // namespace velmora
