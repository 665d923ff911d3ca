/*
 * Checks the JSON-file store of user defaults, and briefly its in-memory counterpart, by writing
 * through one instance and reading through another or from the raw file. A set call changes the
 * value held in the process and then saves the file, and its result tells whether the value was
 * accepted and saved. Fresh instances on the same path therefore show what reached the disk, while
 * the writing instance shows what the process holds. The helpers plant or inspect files behind the
 * store's back.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "core/platform/user_defaults.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no failure reported here.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next line runs. It creates no directories; the parent must exist.
void writePlain(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// lstat describes a link itself, not its target. The mask drops the file type bits, so the result
// compares directly with values such as 0600.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Each test gets its own temporary directory, removed with the fixture. The "config" directory
// does not exist at first, so a test that plants a file there creates it, and otherwise the store
// has to.
class JSONFileUserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temporary_.isValid()); }
  fs::path root() const { return fs::path(temporary_.path().toStdString()); }
  fs::path file() const { return root() / "config" / "user-defaults.json"; }

  QTemporaryDir temporary_;
};

TEST_F(JSONFileUserDefaultsTest, KindsAndKeysSurviveAReloadUnchanged) {
  {
    JSONFileUserDefaults defaults(file());
    EXPECT_TRUE(defaults.setBool("velmora.native.v2.restore-session", false));
    EXPECT_TRUE(defaults.setBool("a/b", true));
    EXPECT_TRUE(defaults.setString("velmora.native.v2.installation-id", "true"));
    // This is -(2^53 + 1), which a double cannot hold: a detour through one would come back ending
    // in 992.
    EXPECT_TRUE(defaults.setInteger("count", -9'007'199'254'740'993));
    EXPECT_TRUE(defaults.setDouble("whole", 2.0));
    EXPECT_TRUE(defaults.setDouble("fraction", 0.1));
    EXPECT_TRUE(defaults.setString("text", "İstanbul \"quoted\" \\ \n"));
  }
  // The writer is already destroyed, so these values can come only from the file.
  JSONFileUserDefaults reloaded(file());
  EXPECT_EQ(reloaded.boolValue("velmora.native.v2.restore-session"), false);
  EXPECT_EQ(reloaded.boolValue("a/b"), true);
  EXPECT_EQ(reloaded.stringValue("velmora.native.v2.installation-id"), "true");
  EXPECT_EQ(reloaded.integerValue("count"), -9'007'199'254'740'993);
  EXPECT_EQ(reloaded.doubleValue("whole"), 2.0);
  EXPECT_EQ(reloaded.doubleValue("fraction"), 0.1);
  EXPECT_EQ(reloaded.stringValue("text"), "İstanbul \"quoted\" \\ \n");

  // No kind reads back as another: text "true" is not a Boolean, 2.0 is not an integer.
  EXPECT_EQ(reloaded.boolValue("velmora.native.v2.installation-id"), std::nullopt);
  EXPECT_EQ(reloaded.stringValue("a/b"), std::nullopt);
  EXPECT_EQ(reloaded.integerValue("whole"), std::nullopt);
  EXPECT_EQ(reloaded.doubleValue("count"), std::nullopt);
  EXPECT_EQ(reloaded.boolValue("a"), std::nullopt);  // "/" does not make groups
  EXPECT_FALSE(reloaded.contains("absent"));
}

TEST_F(JSONFileUserDefaultsTest, FileIsAFlatJSONObjectWithVerbatimKeys) {
  JSONFileUserDefaults defaults(file());
  defaults.setBool("a/b", true);
  defaults.setBool("a.b", false);
  defaults.setInteger("n", 3);
  // Members are in key order, not in the order of the calls: "." sorts before "/", so "a.b" comes
  // first although it was set second.
  EXPECT_EQ(contentOf(file()), R"({"a.b":false,"a/b":true,"n":3})");
  EXPECT_EQ(modeOf(file()), 0600u);
  EXPECT_EQ(modeOf(file().parent_path()), 0700u);
}

TEST_F(JSONFileUserDefaultsTest, RemovalAndOverwritesPersist) {
  {
    JSONFileUserDefaults defaults(file());
    defaults.setBool("flag", true);
    // A key holds one value whatever its kind, so the text takes the place of the Boolean.
    defaults.setString("flag", "now text");
    defaults.setBool("gone", true);
    EXPECT_TRUE(defaults.remove("gone"));
    EXPECT_TRUE(defaults.remove("never there"));
  }
  JSONFileUserDefaults reloaded(file());
  EXPECT_EQ(reloaded.value("flag"), UserDefaultsValue(std::string("now text")));
  EXPECT_FALSE(reloaded.contains("gone"));
}

TEST_F(JSONFileUserDefaultsTest, UnusableFilesReadAsEmptyAndAreReplacedOnTheNextWrite) {
  // The text alone fills the limit and the 8 bytes around it exceed it. The JSON is valid, so size
  // is the reason for refusal.
  const std::string oversized =
      "{\"k\":\"" + std::string(JSONFileUserDefaults::kMaximumFileBytes, 'x') + "\"}";
  // Several entries hold a readable "k" before or after the defect, so a reader that kept partial
  // results would be caught by contains.
  const std::string contents[] = {
      "", "not json", "{\"k\":true", "[true]", "\"k\"", "true", "{\"k\":true}garbage", oversized,
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content.substr(0, 40));
    fs::create_directories(file().parent_path());
    writePlain(file(), content);
    JSONFileUserDefaults defaults(file());
    EXPECT_FALSE(defaults.contains("k"));
    EXPECT_TRUE(defaults.setBool("fresh", true));
    EXPECT_EQ(contentOf(file()), R"({"fresh":true})");
  }
}

TEST_F(JSONFileUserDefaultsTest, ForeignMembersAreIgnoredAndTheLastDuplicateWins) {
  fs::create_directories(file().parent_path());
  // "huge" is 2^64 - 1, beyond a signed 64-bit integer. "hidden" ends in null, and that last
  // duplicate hides the earlier 1 instead of falling back to it.
  writePlain(file(), R"({"null":null,"list":[1],"object":{"a":1},"huge":18446744073709551615,)"
                     R"("dup":true,"dup":"second","hidden":1,"hidden":null,"ok":7})");
  JSONFileUserDefaults defaults(file());
  for (const char* key : {"null", "list", "object", "huge", "hidden"}) {
    EXPECT_FALSE(defaults.contains(key)) << key;
  }
  EXPECT_EQ(defaults.stringValue("dup"), "second");
  EXPECT_EQ(defaults.integerValue("ok"), 7);
}

TEST_F(JSONFileUserDefaultsTest, ALinkInPlaceOfTheFileIsNotFollowed) {
  writePlain(root() / "elsewhere.json", R"({"k":true})");
  fs::create_directories(file().parent_path());
  // The target holds valid content, so finding "k" would mean the link was followed.
  fs::create_symlink(root() / "elsewhere.json", file());
  JSONFileUserDefaults defaults(file());
  EXPECT_FALSE(defaults.contains("k"));
  defaults.setBool("mine", true);
  EXPECT_EQ(contentOf(root() / "elsewhere.json"), R"({"k":true})");
}

TEST_F(JSONFileUserDefaultsTest, ValuesJSONCannotHoldAreRefused) {
  JSONFileUserDefaults defaults(file());
  defaults.setDouble("d", 1.5);
  EXPECT_FALSE(defaults.setDouble("d", std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(defaults.setDouble("d", std::numeric_limits<double>::infinity()));
  // These bytes are not valid UTF-8. Keys are held to the same rule: "\xc3" below starts a
  // sequence that never ends.
  EXPECT_FALSE(defaults.setString("d", "\xff\xfe"));
  EXPECT_FALSE(defaults.setBool("\xc3", true));
  EXPECT_EQ(defaults.doubleValue("d"), 1.5);
  // The refused calls changed neither the value in memory nor the saved one.
  EXPECT_EQ(JSONFileUserDefaults(file()).doubleValue("d"), 1.5);
}

TEST_F(JSONFileUserDefaultsTest, AFailedWriteStillHoldsForTheProcess) {
  // A regular file in the directory's place makes the save fail even for a user whom permissions
  // would not stop.
  writePlain(root() / "blocker", "a file where the directory should be");
  JSONFileUserDefaults defaults(root() / "blocker" / "user-defaults.json");
  EXPECT_FALSE(defaults.setBool("k", true));
  EXPECT_EQ(defaults.boolValue("k"), true);
}

// Each replacement is a new file (a new inode); an unchanged value leaves the file alone, unless
// the last save failed and the file may lack it.
TEST_F(JSONFileUserDefaultsTest, OnlyAChangeOrAnUnsavedValueRewritesTheFile) {
  const auto inode = [](const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_ino;
  };
  JSONFileUserDefaults defaults(file());
  ASSERT_TRUE(defaults.setInteger("version", 3));
  const auto written = inode(file());
  EXPECT_TRUE(defaults.setInteger("version", 3));
  EXPECT_EQ(inode(file()), written);
  EXPECT_TRUE(defaults.setDouble("version", 3.0));  // another kind is a change
  EXPECT_NE(inode(file()), written);

  writePlain(root() / "blocker", "a file where the directory should be");
  const fs::path blocked = root() / "blocker" / "user-defaults.json";
  JSONFileUserDefaults failing(blocked);
  EXPECT_FALSE(failing.setBool("k", true));
  fs::remove(root() / "blocker");
  // The value is unchanged in memory, but the first save failed. Skipping this call as a repeat
  // would leave nothing for the new instance below to read.
  EXPECT_TRUE(failing.setBool("k", true));
  EXPECT_EQ(JSONFileUserDefaults(blocked).boolValue("k"), true);
}

// Four threads write 25 distinct keys each into one store. A save that overwrote another thread's
// newer state could leave some of the 100 keys out of the file; the reads in between only add
// contention.
TEST_F(JSONFileUserDefaultsTest, ConcurrentWritersLoseNothing) {
  JSONFileUserDefaults defaults(file());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&defaults, t] {
      for (int i = 0; i < 25; ++i) {
        defaults.setInteger("t" + std::to_string(t) + "/" + std::to_string(i), i);
        defaults.boolValue("t0/0");
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  JSONFileUserDefaults reloaded(file());
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 25; ++i) {
      EXPECT_EQ(reloaded.integerValue("t" + std::to_string(t) + "/" + std::to_string(i)), i);
    }
  }
}

TEST(MemoryUserDefaults, FollowsTheSameKindRules) {
  MemoryUserDefaults defaults;
  EXPECT_TRUE(defaults.setBool("a/b", true));
  EXPECT_TRUE(defaults.setString("s", "true"));
  EXPECT_FALSE(defaults.setDouble("d", std::nan("")));
  EXPECT_EQ(defaults.boolValue("a/b"), true);
  EXPECT_EQ(defaults.boolValue("s"), std::nullopt);
  EXPECT_FALSE(defaults.contains("d"));
  EXPECT_TRUE(defaults.remove("a/b"));
  // Only "s" is left: "a/b" was removed and "d" was refused.
  EXPECT_EQ(defaults.snapshot().size(), 1u);
}

}  // namespace
}  // namespace velmora
