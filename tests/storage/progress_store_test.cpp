/*
 * Checks how playback points are recorded, looked up, trimmed and merged with the service's
 * positions, and the JSON forms a position takes. The store tests write through a store object or
 * straight into its JSON file, then read back through another store object, so what they compare
 * has passed through the disk. Times are passed in explicitly, because most outcomes here turn on
 * which record is newer. The last tests need no temporary directory: they cover the encoding of a
 * position and the default file path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/platform/files.h"
#include "core/storage/progress_store.h"
#include "core/storage/sha256_hex.h"
#include "storage_test_support.h"

namespace velmora {
namespace {

using namespace storage_test;

// A quarter of a second is exact in binary, so the tests can compare times with == after a round
// trip through the file.
constexpr Date kAt = 740'000'000.25;  // 2024-06, with a fraction of a second
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Leaves position, scope hash and pending mark unset. Such a record still counts for seconds() and
// latestEpisode(), which find it by key, but positionedRecords() has nothing to return for it.
ProgressRecord plainRecord(double seconds, Date updatedAt) {
  return ProgressRecord{seconds, updatedAt, std::nullopt, std::nullopt, std::nullopt};
}

// Places the file two directories below the temporary base, so that creating the parents is part
// of what gets tested.
class ProgressStoreTest : public TemporaryDirectoryTest {
 protected:
  fs::path file() const { return base() / "support" / "viewer" / "progress.json"; }
  // Returns a new object at each call. A value kept in memory by one call therefore cannot satisfy
  // the next expectation; it has to come from the file.
  ProgressStore store() const { return ProgressStore(file()); }

  CatalogItem film_ = makeItem("m1", MediaKind::movie);
  CatalogItem episode_ = makeItem("e1", MediaKind::episode, "acct:7", "s1");
};

TEST_F(ProgressStoreTest, RecordStoresAPendingPositionPrivately) {
  const auto position = store().record(episode_, 84, 100, kAt);
  ASSERT_TRUE(position);
  EXPECT_EQ(position->kind, MediaKind::episode);
  EXPECT_EQ(position->id, "e1");
  EXPECT_EQ(position->seriesId, "s1");
  EXPECT_EQ(position->seconds, 84);
  // The position carries whole milliseconds since 1970, while the record's updatedAt below keeps
  // kAt itself, in seconds from the Date reference point. The two must not be compared without
  // conversion.
  EXPECT_EQ(position->recordedAt, std::floor((kAt + kReferenceDateSince1970) * 1000));

  // Watching history is private, so both directories and the file must be open to their owner
  // alone.
  EXPECT_EQ(modeOf(base() / "support"), 0700u);
  EXPECT_EQ(modeOf(file().parent_path()), 0700u);
  EXPECT_EQ(modeOf(file()), 0600u);

  const ProgressRecords records = store().load();
  ASSERT_EQ(records.size(), 1u);
  const auto& [key, record] = *records.begin();
  // The key hashes scope, kind, series and id joined by colons. Changing the order or the
  // separator would orphan the records already on disk.
  EXPECT_EQ(key, sha256Hex("acct:7:episode:s1:e1"));
  // A local recording starts out pending (true); merging the service's position is what turns the
  // mark to false.
  EXPECT_EQ(record, (ProgressRecord{84, kAt, position, sha256Hex("acct:7"), true}));
  EXPECT_EQ(store().seconds(episode_), 84);

  // A film's position has no series.
  EXPECT_EQ(store().record(film_, 10, 100, kAt)->seriesId, std::nullopt);
}

TEST_F(ProgressStoreTest, StoredPointStartsOverNearTheEnd) {
  struct Case {
    double duration;
    double seconds;
    double stored;
  };
  // The cases fit a cut-off at the smaller of 95% of the duration and the duration minus 15
  // seconds. For 100 that is min(95, 85) = 85, so 84 is kept and 85 becomes 0; for 1000 it is
  // min(950, 985) = 950. At 15 seconds or less the cut-off is not above zero, so no point is kept,
  // while 16 leaves room for 0.5.
  const Case cases[] = {
      {100, 94, 0},     {100, 84, 84}, {100, 85, 0},    {1000, 950, 0},
      {1000, 949, 949}, {10, 0, 0},    {10, 5, 0},      {15, 0, 0},
      {16, 0.5, 0.5},   {100, 0, 0},   {1000, 2000, 0}, {7200, 3600.5, 3600.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " of " << c.duration);
    const auto position = store().record(film_, c.seconds, c.duration, kAt);
    ASSERT_TRUE(position);
    // The returned position must carry the adjusted point too, or the caller and the file would
    // disagree about where to resume.
    EXPECT_EQ(position->seconds, c.stored);
    EXPECT_EQ(store().seconds(film_), c.stored);
  }
}

TEST_F(ProgressStoreTest, UnacceptableInputRecordsNothing) {
  CatalogItem unscoped = film_;
  // Without a scope the key could not tell one account's items from another's.
  unscoped.scope.clear();
  struct Case {
    const char* what;
    CatalogItem item;
    double seconds;
    double duration;
    Date at;
  };
  // Each row has one fault and is otherwise acceptable, so a failure points at one check. The last
  // time gives about 1e20 milliseconds, beyond the 64-bit limit of roughly 9.2e18.
  const Case cases[] = {
      {"negative seconds", film_, -1, 100, kAt},
      {"infinite seconds", film_, kInfinity, 100, kAt},
      {"NaN seconds", film_, kNaN, 100, kAt},
      {"zero duration", film_, 10, 0, kAt},
      {"negative duration", film_, 10, -5, kAt},
      {"infinite duration", film_, 10, kInfinity, kAt},
      {"NaN duration", film_, 10, kNaN, kAt},
      {"empty scope", unscoped, 10, 100, kAt},
      {"live channel", makeItem("l1", MediaKind::live), 10, 100, kAt},
      {"series", makeItem("s1", MediaKind::series), 10, 100, kAt},
      {"NaN time", film_, 10, 100, kNaN},
      {"time beyond 64-bit milliseconds", film_, 10, 100, 1e17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(store().record(c.item, c.seconds, c.duration, c.at));
    // Refusal has to come before any write. As no row creates the file, the rows need no clean-up
    // between them.
    EXPECT_FALSE(fs::exists(file()));
  }
}

TEST_F(ProgressStoreTest, SecondsOnlyForFilmsAndEpisodesAndAcrossAliases) {
  // Records planted under the keys a series and a live channel would have still give 0.
  const CatalogItem series = makeItem("s1", MediaKind::series);
  const CatalogItem live = makeItem("l1", MediaKind::live);
  CatalogItem merged = film_;
  // The map's keys are the alias ids that lookups use; the record planted below sits under the
  // second of them, m3.
  merged.movieAliases = std::map<std::string, std::string>{{"m2", "Eski"}, {"m3", "Kopya"}};
  store().save(
      {{ProgressStore::recordKey(series), plainRecord(50, kAt)},
       {ProgressStore::recordKey(live), plainRecord(50, kAt)},
       {ProgressStore::recordKey("acct:7", MediaKind::movie, "", "m3"), plainRecord(33, kAt)}});
  EXPECT_EQ(store().seconds(series), 0);
  EXPECT_EQ(store().seconds(live), 0);
  EXPECT_EQ(store().seconds(film_), 0) << "without aliases only its own key counts";
  EXPECT_EQ(store().seconds(merged), 33) << "a record under an alias key resumes the film";

  // The latest record wins; on a tie the film's own key comes first.
  ProgressRecords records = store().load();
  // The film's own record is one second older than the alias record, so 33 still wins; being the
  // own key matters only when the times are equal.
  records[ProgressStore::recordKey(merged)] = plainRecord(10, kAt - 1);
  store().save(records);
  EXPECT_EQ(store().seconds(merged), 33);
  records[ProgressStore::recordKey(merged)] = plainRecord(10, kAt);
  store().save(records);
  EXPECT_EQ(store().seconds(merged), 10);
  // The newest record is chosen first and its value clamped afterwards: -4 becomes 0, with no
  // falling back to the alias record's 33.
  records[ProgressStore::recordKey(merged)] = plainRecord(-4, kAt + 1);
  store().save(records);
  EXPECT_EQ(store().seconds(merged), 0) << "a negative point resumes from the start";

  // Recording the film under its own key removes its alias records.
  ASSERT_TRUE(store().record(merged, 20, 1000, kAt + 2));
  // Had the alias record stayed, the same film would hold two points under different keys.
  EXPECT_EQ(store().load().count(ProgressStore::recordKey("acct:7", MediaKind::movie, "", "m3")),
            0u);
  EXPECT_EQ(store().seconds(merged), 20);
}

TEST_F(ProgressStoreTest, LatestEpisodeIsTheLastWatchedWithTheFirstWinningTies) {
  const CatalogItem e1 = makeItem("e1", MediaKind::episode, "acct:7", "s1");
  const CatalogItem e2 = makeItem("e2", MediaKind::episode, "acct:7", "s1");
  const CatalogItem e3 = makeItem("e3", MediaKind::episode, "acct:7", "s1");
  // With no file yet the answer is empty, not an error.
  EXPECT_FALSE(store().latestEpisode({e1, e2, e3}));

  // The first two share a time to force a tie. The third is the newest but has 0 seconds, which is
  // how a point near the end is stored.
  store().save({{ProgressStore::recordKey(e1), plainRecord(30, kAt)},
                {ProgressStore::recordKey(e2), plainRecord(30, kAt)},
                {ProgressStore::recordKey(e3), plainRecord(0, kAt + 50)}});
  EXPECT_EQ(store().latestEpisode({e1, e2, e3})->id, "e1") << "a finished episode is skipped";
  // Reversing the list turns the tie to e2, so the order of the argument decides and not the order
  // of the keys.
  EXPECT_EQ(store().latestEpisode({e3, e2, e1})->id, "e2");

  ASSERT_TRUE(store().record(e2, 40, 2000, kAt + 100));
  // A later time beats list order: e1 still comes first in the list but is now older.
  EXPECT_EQ(store().latestEpisode({e1, e2, e3})->id, "e2");
  // A list holding nothing but finished episodes gives no episode, rather than one at 0.
  EXPECT_FALSE(store().latestEpisode({e3}));
}

TEST_F(ProgressStoreTest, PositionedRecordsOfOneScopeNewestFirst) {
  const CatalogItem other = makeItem("m9", MediaKind::movie, "acct:8");
  ASSERT_TRUE(store().record(film_, 10, 1000, kAt));
  ASSERT_TRUE(store().record(episode_, 20, 1000, kAt + 5));
  ASSERT_TRUE(store().record(other, 30, 1000, kAt + 9));
  ProgressRecords records = store().load();
  // This record has the right scope and the newest time but no position, so it would head the list
  // if the scope hash alone were checked.
  records["unpositioned"] = plainRecord(5, kAt + 20);
  records["unpositioned"].scopeHash = sha256Hex("acct:7");
  store().save(records);

  const std::vector<ProgressRecord> mine = store().positionedRecords("acct:7");
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].position->id, "e1");
  EXPECT_EQ(mine[1].position->id, "m1");
  // The scopes share one file and are told apart by the hash stored in each record, since a hashed
  // key cannot be turned back into its scope.
  EXPECT_EQ(store().positionedRecords("acct:8").size(), 1u);
  EXPECT_TRUE(store().positionedRecords("acct:9").empty());
}

// The files beside the store's that an unusable file was moved to, with their contents.
std::vector<std::string> setAsideContents(const fs::path& file) {
  // Directory order is unspecified, so comparing the result with a fixed list works for at most
  // one set-aside file.
  std::vector<std::string> out;
  const std::string prefix = file.filename().string() + ".unreadable-";
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) {
      // A link is reported as the word "link" because reading it would return its target's
      // contents and hide the difference. The status call used here does not follow links.
      out.push_back(fs::is_symlink(entry.symlink_status()) ? "link" : contentOf(entry.path()));
    }
  }
  return out;
}

// Clears what an earlier case left, so that the next one sees its own set-aside file alone.
// Removing a link this way deletes the link and not its target.
void removeSetAside(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".unreadable-";
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) fs::remove(entry.path());
  }
}

TEST_F(ProgressStoreTest, UnusableFilesReadAsEmptyAndAreKeptAsideByTheNextRecord) {
  std::string overfull = "{";
  // At about 36 bytes a record this comes to some 72,000 bytes, far below the size cap, so the
  // count is what makes the file unusable.
  for (int i = 0; i < 2001; ++i) {
    if (i != 0) overfull += ",";
    overfull += "\"k" + std::to_string(i) + R"(":{"seconds":1,"updatedAt":1})";
  }
  overfull += "}";
  const std::string valid = R"({"k":{"seconds":1,"updatedAt":1}})";
  struct Case {
    const char* what;
    std::string content;
    bool wholeFileUnusable;  // kept aside; otherwise only its one record was unusable
  };
  // Padding uses spaces, which JSON allows after a value, so size is the sole fault in those rows.
  // The first is 1,048,577 bytes against a cap of 1,048,576. With two byte-order marks one is
  // skipped and the other leaves malformed JSON.
  const Case cases[] = {
      {"one byte over 1 MiB", valid + std::string(1'048'577 - valid.size(), ' '), true},
      {"2001 records", overfull, true},
      {"malformed", R"({"k":{"seconds":1,)", true},
      {"a record of the wrong form", R"({"k":{"seconds":"1","updatedAt":1}})", false},
      {"a record missing updatedAt", R"({"k":{"seconds":1}})", false},
      {"a position of an unknown kind",
       R"({"k":{"seconds":1,"updatedAt":1,"position":{"kind":"radio","id":"1","seconds":1,)"
       R"("recordedAt":1}}})",
       false},
      {"an array", "[]", true},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + valid, true},
      {"a byte-order mark past 1 MiB",
       "\xEF\xBB\xBF" + valid + std::string(1'048'576 - valid.size(), ' '), true},
  };
  // The raw writes below bypass the store, which would otherwise create the directory on its first
  // record.
  ASSERT_TRUE(ensurePrivateDirectory(file().parent_path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    removeSetAside(file());
    writePlain(file(), c.content);
    EXPECT_TRUE(store().load().empty());
    // Recording over an unusable file must succeed and start a fresh set of records; otherwise one
    // bad file would block saving for good.
    ASSERT_TRUE(store().record(film_, 10, 1000, kAt));
    const ProgressRecords records = store().load();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->first, ProgressStore::recordKey(film_));
    // Whatever the unusable file held is still there, byte for byte.
    EXPECT_EQ(setAsideContents(file()), c.wholeFileUnusable ? std::vector<std::string>{c.content}
                                                            : std::vector<std::string>{});
  }
  removeSetAside(file());

  // Exactly at the cap, and with optional keys null or unknown keys, the file is used.
  writePlain(file(), valid + std::string(1'048'576 - valid.size(), ' '));
  EXPECT_EQ(store().load().size(), 1u);
  // So is a file that starts with one byte-order mark; the mark counts towards the cap.
  writePlain(file(), "\xEF\xBB\xBF" + valid + std::string(1'048'576 - 3 - valid.size(), ' '));
  EXPECT_EQ(store().load().count("k"), 1u);
  writePlain(file(), R"({"k":{"seconds":1,"updatedAt":1,"pending":null,"scopeHash":null,"x":[]}})");
  EXPECT_EQ(store().load().at("k"), plainRecord(1, 1));

  // A link is not followed, even to a valid file; a change moves the link aside and leaves
  // its target alone.
  const fs::path target = base() / "elsewhere.json";
  writePlain(target, valid);
  // Creating a link fails if something already has that name.
  fs::remove(file());
  fs::create_symlink(target, file());
  EXPECT_TRUE(store().load().empty());
  ASSERT_TRUE(store().record(film_, 10, 1000, kAt));
  // Had the link been followed, the target's record "k" would be here as well and the size would
  // be 2.
  EXPECT_EQ(store().load().size(), 1u);
  EXPECT_EQ(setAsideContents(file()), std::vector<std::string>{"link"});
  EXPECT_EQ(contentOf(target), valid);
}

TEST_F(ProgressStoreTest, ADamagedRecordCostsOnlyItself) {
  // 600 good records with one damaged one among them, in the writer's own form.
  ProgressRecords good;
  // Rising times make every record distinct, and 600 is well below the limit of 2000, so nothing
  // is trimmed here.
  for (int i = 0; i < 600; ++i) good[sha256Hex(std::to_string(i))] = plainRecord(i, kAt + i);
  store().save(good);
  std::string bytes = contentOf(file());
  const std::string damaged = "\"" + sha256Hex("damaged") + R"(":{"seconds":"x","updatedAt":1},)";
  bytes.insert(bytes.find(",\"") + 1, damaged);
  writePlain(file(), bytes);

  EXPECT_EQ(store().load(), good);
  EXPECT_EQ(store().seconds(film_), 0);
  ASSERT_TRUE(store().record(film_, 10, 1000, kAt + 1000));
  ProgressRecords after = store().load();
  // The 600 good records plus the film just recorded.
  EXPECT_EQ(after.size(), 601u);
  after.erase(ProgressStore::recordKey(film_));
  EXPECT_EQ(after, good);
  EXPECT_TRUE(setAsideContents(file()).empty());

  // The service's positions merge into the same file without losing the rest either.
  writePlain(file(), bytes);
  store().merge({PlaybackPosition{MediaKind::movie, "m1", std::nullopt, 42, 1.8e12}}, "acct:7");
  // The bytes were captured before the film was recorded, so writing them back removed it; the
  // 601st record comes from the merge.
  EXPECT_EQ(store().load().size(), 601u);
  EXPECT_EQ(store().seconds(film_), 42);
}

TEST_F(ProgressStoreTest, SaveKeepsThe2000Newest) {
  ProgressRecords records;
  // Age and key order differ on purpose: as text "k10" sorts before "k2", so trimming by key would
  // drop the wrong records.
  for (int i = 0; i < 2005; ++i) records["k" + std::to_string(i)] = plainRecord(i, kAt + i);
  store().save(records);
  const ProgressRecords saved = store().load();
  ASSERT_EQ(saved.size(), 2000u);
  // 2005 records are 5 too many, so k0 to k4, the oldest, go.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(saved.count("k" + std::to_string(i)), 0u) << i;
  EXPECT_EQ(saved.at("k2004"), plainRecord(2004, kAt + 2004));
}

TEST_F(ProgressStoreTest, SaveDropsTheOldestUntilTheFileFitsItsReader) {
  // 2000 records with long identifiers encode to well over 1 MiB; writing them all would make
  // the next load discard every position.
  ProgressRecords records;
  // The count stays at the limit of 2000, which leaves size as the sole reason to trim. The two
  // identifiers and two hashes take at least 728 bytes a record, so 2000 of them exceed 1.4
  // million bytes.
  for (int i = 0; i < 2000; ++i) {
    PlaybackPosition position{MediaKind::episode, std::string(400, 'a') + std::to_string(i),
                              std::string(200, 's'), 12.5, 1.7e12 + i};
    records[sha256Hex(std::to_string(i))] =
        ProgressRecord{12.5, kAt + i, position, sha256Hex("scope"), true};
  }
  store().save(records);
  EXPECT_LE(fs::file_size(file()), ProgressStore::kLargestFileBytes);
  const ProgressRecords saved = store().load();
  // The lower bound catches trimming that throws away far more than the cap requires.
  ASSERT_GT(saved.size(), 1000u);
  ASSERT_LT(saved.size(), 2000u);
  // Exactly the newest survive.
  const std::size_t dropped = 2000 - saved.size();
  // Record i has time kAt + i, so its index is also its rank by age. If 1150 were saved, dropped
  // would be 850, and exactly records 850 to 1999 must remain.
  for (std::size_t i = 0; i < 2000; ++i) {
    EXPECT_EQ(saved.count(sha256Hex(std::to_string(i))), i >= dropped ? 1u : 0u) << i;
  }
  EXPECT_EQ(saved.at(sha256Hex("1999")), records.at(sha256Hex("1999")));

  // Recording keeps working on the trimmed file.
  ASSERT_TRUE(store().record(film_, 10, 1000, kAt + 5000));
  // The film's time is later than every record in the file, so it must survive any further
  // trimming its own arrival causes.
  EXPECT_EQ(store().seconds(film_), 10);
}

TEST_F(ProgressStoreTest, FileBytesAreThoseOfTheTreeEncodingNewestFirst) {
  // These values strain the encoder: quotes, a backslash, control and non-ASCII characters,
  // negative zero, a fractional time, an empty series as opposed to an absent one, and a whole
  // number just above 2^53.
  const PlaybackPosition film{MediaKind::movie, "m\"1\\", std::nullopt, 0.0, 1'718'000'000'123};
  const PlaybackPosition episode{MediaKind::episode, "e\n1", "s\x01 Ş", 12.25, 1.5};
  const PlaybackPosition wide{MediaKind::episode, "e2", "", -0.0, 9007199254740994.0};
  const std::vector<std::pair<std::string, ProgressRecord>> newestFirst = {
      {sha256Hex("a"), ProgressRecord{12.25, kAt + 3, episode, sha256Hex("scope"), true}},
      {"k\"\x1f", ProgressRecord{0.1, kAt + 2, film, std::nullopt, false}},
      {sha256Hex("b"), ProgressRecord{-0.0, kAt + 1, wide, "", std::nullopt}},
      {sha256Hex("c"), plainRecord(1e21, kAt)},
  };
  store().save(ProgressRecords(newestFirst.begin(), newestFirst.end()));

  // Builds the expected bytes record by record with the JSON library. However save() produces its
  // text, it must match this exactly, with no spaces and no trailing newline.
  std::string expected = "{";
  for (const auto& [key, record] : newestFirst) {
    if (expected.size() > 1) expected += ',';
    expected += nlohmann::json(key).dump() + ":" + encodeJSON(record).dump();
  }
  expected += "}";
  EXPECT_EQ(contentOf(file()), expected);
  // Loading alone would not show a lost minus sign, since -0.0 and 0.0 compare equal as doubles;
  // the byte comparison above does.
  EXPECT_EQ(store().load(), ProgressRecords(newestFirst.begin(), newestFirst.end()));

  // A record without a JSON form leaves the old file.
  ProgressRecords broken(newestFirst.begin(), newestFirst.end());
  // JSON has no NaN. The record is also the newest, so the size and count limits cannot be what
  // keeps it out.
  broken["x"] = plainRecord(kNaN, kAt + 9);
  store().save(broken);
  broken.erase("x");
  // A lone 0xC3 byte begins a two-byte UTF-8 sequence and never finishes it, so the string cannot
  // be encoded. The NaN record is erased first so that this fault is tested by itself.
  broken[sha256Hex("a")].scopeHash = "\xC3";
  store().save(broken);
  EXPECT_EQ(contentOf(file()), expected);
}

TEST_F(ProgressStoreTest, MergeAppliesTheServicesPositionsUnlessTheLocalOneWins) {
  const double serviceMs = 1'718'000'000'000;  // 2024-06-10
  const Date serviceTime = dateFromUnixSeconds(serviceMs / 1000);
  const std::string key = ProgressStore::recordKey("acct:7", MediaKind::episode, "s1", "e1");
  const PlaybackPosition service{MediaKind::episode, "e1", "s1", 600, serviceMs};
  // The record's own updatedAt stays equal to the service's time throughout, so the rows that use
  // this differ by the position's recordedAt and the pending mark alone.
  const auto local = [&](double recordedAt, std::optional<bool> pending) {
    return ProgressRecord{42, serviceTime,
                          PlaybackPosition{MediaKind::episode, "e1", "s1", 42, recordedAt},
                          sha256Hex("acct:7"), pending};
  };
  // An applied position is marked as not pending, and updatedAt is taken from the service's
  // milliseconds divided by 1000 rather than from the time of the merge.
  const ProgressRecord confirmed{600, serviceTime, service, sha256Hex("acct:7"), false};

  struct Case {
    const char* what;
    std::optional<ProgressRecord> before;
    bool replaced;
  };
  // With a local position, recordedAt decides, and on a tie the service replaces it only if it is
  // marked pending; a missing mark counts as confirmed. Without one, updatedAt is compared and the
  // local record stays only if strictly later.
  const Case cases[] = {
      {"no local record", std::nullopt, true},
      {"local position newer", local(serviceMs + 1, true), false},
      {"local position older", local(serviceMs - 1, std::nullopt), true},
      {"same time, pending", local(serviceMs, true), true},
      {"same time, confirmed", local(serviceMs, false), false},
      {"same time, no pending mark", local(serviceMs, std::nullopt), false},
      {"no position, written later", plainRecord(42, serviceTime + 1), false},
      {"no position, written at the same time", plainRecord(42, serviceTime), true},
      {"no position, written earlier", plainRecord(42, serviceTime - 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts with no file, so a record replaced in one row cannot influence the next.
    fs::remove(file());
    if (c.before) store().save({{key, *c.before}});
    store().merge({service}, "acct:7");
    const ProgressRecords after = store().load();
    if (c.replaced) {
      EXPECT_EQ(after.at(key), confirmed);
    } else {
      // A kept record must be untouched in every field, including its pending mark, or a position
      // still waiting to be uploaded could be taken for a confirmed one.
      EXPECT_EQ(after.at(key), *c.before);
    }
  }
}

TEST_F(ProgressStoreTest, MergeSkipsOtherKindsAndLeavesAnUnchangedFileAlone) {
  const PlaybackPosition live{MediaKind::live, "l1", std::nullopt, 5, 1.7e12};
  const PlaybackPosition series{MediaKind::series, "s1", std::nullopt, 5, 1.7e12};
  store().merge({live, series}, "acct:7");
  // When nothing in the list applies, merging must not create even an empty file.
  EXPECT_FALSE(fs::exists(file()));

  // A film from the service is keyed with an empty series; the scope comes from the argument.
  const PlaybackPosition film{MediaKind::movie, "m1", std::nullopt, 77, 1.7e12};
  store().merge({live, film}, "acct:7");
  // Reading through the catalogue item shows that merging and lookup arrive at the same key for a
  // film.
  EXPECT_EQ(store().seconds(film_), 77);
  EXPECT_EQ(store().positionedRecords("acct:7").size(), 1u);

  // Sets the file's time far in the past, so that any rewrite, even with identical bytes, would
  // show in the check below.
  setModificationTime(file(), 1'000'000'000);
  store().merge({film}, "acct:7");  // same time and confirmed: nothing to write
  EXPECT_EQ(fs::last_write_time(file()),
            fs::file_time_type::clock::from_sys(
                std::chrono::sys_seconds(std::chrono::seconds(1'000'000'000))));
}

TEST(PlaybackPositionTest, UploadBody) {
  const PlaybackPosition episode{MediaKind::episode, "e1", "s1", 12.5, 1'718'000'000'123};
  // The JSON library sorts object keys, which makes the text predictable. The double recordedAt
  // must appear as a plain integer.
  EXPECT_EQ(episode.uploadBody("v3").dump(),
            R"({"id":"e1","kind":"episode","recordedAt":1718000000123,"seconds":12.5,)"
            R"("seriesId":"s1","sourceVersion":"v3"})");
  const PlaybackPosition film{MediaKind::movie, "m1", std::nullopt, 0, 1'718'000'000'123.9};
  const nlohmann::json body = film.uploadBody("v3");
  EXPECT_FALSE(body.contains("seriesId"));
  // The .9 of a millisecond is cut off, not rounded up to 124.
  EXPECT_EQ(body.at("recordedAt").dump(), "1718000000123");
  // A whole value such as 0 must still be sent as a floating-point number, so the field keeps one
  // type.
  EXPECT_TRUE(body.at("seconds").is_number_float());

  // None of these fits a 64-bit integer, whose limits lie near 9.22e18 either way. Converting such
  // a double is undefined behaviour in C++, so the range has to be checked before the cast.
  for (double recordedAt : {kNaN, kInfinity, 9.3e18, -9.3e18}) {
    PlaybackPosition damaged = film;
    damaged.recordedAt = recordedAt;
    EXPECT_THROW(damaged.uploadBody("v3"), VelmoraError) << recordedAt;
  }
  // -2^63 is exactly representable as a double and is a valid 64-bit value, so the lower bound is
  // inclusive.
  PlaybackPosition lowest = film;
  lowest.recordedAt = -9223372036854775808.0;
  EXPECT_EQ(lowest.uploadBody("v").at("recordedAt").get<std::int64_t>(),
            std::numeric_limits<std::int64_t>::min());
}

TEST(PlaybackPositionTest, CodedForm) {
  const PlaybackPosition episode{MediaKind::episode, "e1", "s1", 12.5, 1'718'000'000'123};
  const std::string text = encodeJSON(episode).dump();
  // Unlike the upload body, the stored form has no source version.
  EXPECT_EQ(text, R"({"id":"e1","kind":"episode","recordedAt":1718000000123,"seconds":12.5,)"
                  R"("seriesId":"s1"})");
  EXPECT_EQ(decodeJSON<PlaybackPosition>(JSONDocument::parse(text).root()), episode);

  const PlaybackPosition nullSeries = decodeJSON<PlaybackPosition>(
      JSONDocument::parse(R"({"kind":"movie","id":"m","seriesId":null,"seconds":1,)"
                          R"("recordedAt":2.5})")
          .root());
  // A null series decodes like an absent one, and the fractional 2.5 is kept; cutting to whole
  // milliseconds belongs to the upload body.
  EXPECT_EQ(nullSeries, (PlaybackPosition{MediaKind::movie, "m", std::nullopt, 1, 2.5}));
  // The first four texts each lack one required key: id, seconds, recordedAt, then kind. The last
  // has a number as id, which must be refused and not converted to text.
  for (const char* json :
       {R"({"kind":"movie","seconds":1,"recordedAt":2})",
        R"({"kind":"movie","id":"m","recordedAt":2})", R"({"kind":"movie","id":"m","seconds":1})",
        R"({"id":"m","seconds":1,"recordedAt":2})",
        R"({"kind":"movie","id":7,"seconds":1,"recordedAt":2})"}) {
    EXPECT_THROW(decodeJSON<PlaybackPosition>(JSONDocument::parse(json).root()), JSONDecodingError)
        << json;
  }
}

TEST(ProgressStoreDefaultsTest, DefaultFile) {
  // The default file lies directly in the application support directory, without the extra levels
  // the fixture adds.
  EXPECT_EQ(ProgressStore().file(), applicationSupportDirectory() / "progress.json");
}

}  // namespace
}  // namespace velmora
