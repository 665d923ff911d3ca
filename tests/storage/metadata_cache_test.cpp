/*
 * Tests MetadataCache against real directories: the bytes an entry holds, which reads hit, and
 * which files are evicted. The fixtures build on one another: a cache under a temporary root, then
 * entries with chosen modification times, then the separate folder for catalogues. Tests write
 * through a store or plant an envelope by hand, and check the result both through read() and on
 * disk. Save time, expiry and the current time are passed in as arguments, while eviction goes by
 * file modification times, so a test sets the two independently.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "core/model/catalog.h"
#include "core/model/personal_library.h"
#include "core/model/series_detail.h"
#include "core/platform/files.h"
#include "core/storage/metadata_cache.h"
#include "core/storage/sha256_hex.h"
#include "storage_test_support.h"

namespace velmora {
namespace {

using namespace storage_test;

// Counted from the start of 2001, which is what puts it in 2023; the file times further down are
// unix seconds and must not be mixed with it.
constexpr Date kSaved = 700'000'000;  // 2023
// Ten days on, which is past the seven-day age limit, so in tests that use it the expiry is not
// what turns a read into a miss.
constexpr Date kFarFuture = kSaved + 10 * 86'400;

// Looks at one folder only, so entries under "catalogues" are not counted when the root is listed.
// The extension must match exactly, and a link to a regular file would count, because
// is_regular_file follows links.
std::vector<std::string> jsonNamesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(name);
  }
  // The order of a directory iterator is unspecified; sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

class MetadataCacheTest : public TemporaryDirectoryTest {
 protected:
  // Two levels below the temporary base, and neither exists at first, so the tests also show that
  // a write creates the missing parents.
  fs::path root() const { return base() / "caches" / "metadata"; }
  // Each call builds a new object over the same directory. Entries live on disk, so one object
  // reads what another wrote.
  MetadataCache cache(std::int64_t budget = MetadataCache::kRepositoryBudget) const {
    return MetadataCache(root(), budget);
  }
  // An envelope written by hand, for the reader's checks.
  void plant(const std::string& scope, const std::string& key, const std::string& json) const {
    // create_directories returns false when the folder already exists; the second check lets a
    // test plant several times in a row.
    ASSERT_TRUE(fs::create_directories(root()) || fs::is_directory(root()));
    // Uses the name the cache itself would look for, but goes round the checks made by write().
    writePlain(cache().entryPath(scope, key), json);
  }
};

TEST(Sha256HexTest, KnownDigestsAndCatalogKeys) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The explicit length keeps the bytes after the NUL; a view made from the bare literal would end
  // after "a".
  EXPECT_EQ(sha256Hex(std::string_view("a\0b", 3)), sha256Hex(std::string_view("a\0b", 3)));
  EXPECT_NE(sha256Hex(std::string_view("a\0b", 3)), sha256Hex("a"));  // NUL is hashed, not cut

  // These texts are hashed into the entry name, so changing one makes entries already on disk
  // unreachable.
  EXPECT_EQ(catalogCacheKey(MediaKind::movie), "catalog-movie-turkish-v1");
  EXPECT_EQ(catalogCacheKey(MediaKind::live), "catalog-live");
  EXPECT_EQ(catalogCacheKey(MediaKind::series), "catalog-series");
  EXPECT_EQ(catalogCacheKey(MediaKind::episode), "catalog-episode");
}

TEST_F(MetadataCacheTest, EntryNameHashesScopeNulKey) {
  const fs::path path = cache().entryPath("acct:3/general-content-v2", "catalog-live");
  EXPECT_EQ(path.parent_path(), root() / "catalogues");  // a catalogue keeps its own lane
  // The NUL separates the two parts: without it scope "ab" with key "c" would get the same name as
  // scope "a" with key "bc".
  EXPECT_EQ(path.filename().string(),
            sha256Hex(std::string("acct:3/general-content-v2") + '\0' + "catalog-live") + ".json");
}

TEST_F(MetadataCacheTest, ValuesRoundTripWithPrivateModes) {
  const MetadataCache store = cache();
  const Catalog catalog(MediaKind::live,
                        {makeItem("1", MediaKind::live), makeItem("2", MediaKind::live)},
                        {Category{"10", "Yerli"}});
  SeriesDetail detail{makeItem("s1", MediaKind::series),
                      {Season{1, {makeItem("e1", MediaKind::episode, "acct:7", "s1")}}}};
  CatalogItem film = makeItem("f1", MediaKind::movie);
  film.rating = ContentRating{7.5, true};
  film.movieAliases = std::map<std::string, std::string>{{"f9", "Başka"}};

  // write() takes the expiry before the save time. Both are of type Date, so swapped arguments
  // still compile, and such a write is then silently refused.
  store.write(catalog, "scope", catalogCacheKey(MediaKind::live), kFarFuture, kSaved);
  store.write(detail, "scope", "series-s1", kFarFuture, kSaved);
  store.write(film, "scope", "movie-info-v1-f1", kFarFuture, kSaved);

  // The parent folder is checked too, because the store creates it along with its own root.
  EXPECT_EQ(modeOf(base() / "caches"), 0700u);
  EXPECT_EQ(modeOf(root()), 0700u);
  EXPECT_EQ(modeOf(root() / "catalogues"), 0700u);
  for (const fs::path& folder : {root(), root() / "catalogues"}) {
    for (const std::string& name : jsonNamesIn(folder)) EXPECT_EQ(modeOf(folder / name), 0600u);
  }
  // The series and the film go to the general folder; only the catalogue goes to its own.
  EXPECT_EQ(jsonNamesIn(root()).size(), 2u);
  EXPECT_EQ(jsonNamesIn(root() / "catalogues").size(), 1u);

  // One minute after the save, far below the six hours at which a hit turns stale.
  const Date now = kSaved + 60;
  const auto catalogHit =
      store.read<Catalog>("scope", catalogCacheKey(MediaKind::live), kFarFuture, now);
  ASSERT_TRUE(catalogHit);
  EXPECT_EQ(catalogHit->value, catalog);
  EXPECT_EQ(catalogHit->savedAt, kSaved);
  EXPECT_FALSE(catalogHit->stale);
  const auto detailHit = store.read<SeriesDetail>("scope", "series-s1", kFarFuture, now);
  ASSERT_TRUE(detailHit);
  EXPECT_EQ(detailHit->value, detail);
  const auto filmHit = store.read<CatalogItem>("scope", "movie-info-v1-f1", kFarFuture, now);
  ASSERT_TRUE(filmHit);
  EXPECT_EQ(filmHit->value, film);

  // A value of another type under the same entry does not decode: a miss, not a throw.
  EXPECT_FALSE(store.read<SeriesDetail>("scope", "movie-info-v1-f1", kFarFuture, now));
}

// The envelope as the tree encoder wrote it, which the direct writer must reproduce byte for byte.
template <class Value>
std::string treeEnvelope(const Value& value, const std::string& scope, Date savedAt,
                         Date expiresAt) {
  // nlohmann's object keeps its keys sorted, so the order of these assignments does not matter:
  // the text runs expiresAt, savedAt, scope, value, version, without white space.
  nlohmann::json envelope = nlohmann::json::object();
  envelope["version"] = 1;
  envelope["scope"] = scope;
  envelope["savedAt"] = savedAt;
  envelope["expiresAt"] = expiresAt;
  envelope["value"] = encodeJSON(value);
  return envelope.dump();
}

TEST_F(MetadataCacheTest, EntryBytesAreThoseOfTheTreeEncoding) {
  const MetadataCache store = cache();
  // A quote in the id, and a backslash and a newline in the scope, so that escaping is checked in
  // more fields than the title.
  CatalogItem hostile = makeItem("7\"x", MediaKind::movie, "sc\\ope\n");
  hostile.title = std::string("\x01\x1f\"\\\b\f\n\r\t\x7f ") + "Ş \xF0\x9F\x8E\xAC";
  // Negative zero is printed with its sign by dump(), so a writer that normalises it would differ.
  hostile.rating = ContentRating{-0.0, false};
  // Given out of order on purpose: the map sorts by bytes, which puts "A" before "b" and the
  // non-ASCII key last.
  hostile.movieAliases =
      std::map<std::string, std::string>{{"b", "\""}, {"A", ""}, {"\xC3\x87", "x"}};
  // U+2028 may stand unescaped in JSON, and dump() leaves it so; the empty id must still be
  // written.
  hostile.otherMovieCategories = std::vector<Category>{{"", "\u2028"}};
  const Catalog catalog(MediaKind::movie, {hostile, makeItem("2", MediaKind::movie)},
                        {Category{"10", "Yerli"}});
  const SeriesDetail detail{makeItem("s1", MediaKind::series), {Season{3, {hostile}}}};
  PersonalLibrary library;  // written through its tree
  library.favorites = {hostile};
  library.watchedEpisodeKeys = {"b", "a"};
  const std::string scope = "account \"1\":source/7";
  // Neither fraction has an exact binary form, so the direct writer must choose the same decimal
  // digits as dump().
  const Date savedAt = kSaved + 0.1;
  const Date expiresAt = kFarFuture + 1e-3;

  store.write(catalog, scope, "catalog", expiresAt, savedAt);
  store.write(detail, scope, "detail", expiresAt, savedAt);
  store.write(library, scope, "library", expiresAt, savedAt);
  // Whole-second dates are a case of their own: dump() prints the double 700000000 with a trailing
  // ".0".
  store.write(hostile, "s", "whole", kSaved + 1, kSaved);
  EXPECT_EQ(contentOf(store.entryPath(scope, "catalog")),
            treeEnvelope(catalog, scope, savedAt, expiresAt));
  EXPECT_EQ(contentOf(store.entryPath(scope, "detail")),
            treeEnvelope(detail, scope, savedAt, expiresAt));
  EXPECT_EQ(contentOf(store.entryPath(scope, "library")),
            treeEnvelope(library, scope, savedAt, expiresAt));
  EXPECT_EQ(contentOf(store.entryPath("s", "whole")),
            treeEnvelope(hostile, "s", kSaved, kSaved + 1));
  const auto hit = store.read<Catalog>(scope, "catalog", expiresAt, kSaved + 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->value, catalog);
}

TEST_F(MetadataCacheTest, AValueWithoutAJSONFormLeavesTheOldEntry) {
  const MetadataCache store = cache();
  CatalogItem item = makeItem("1", MediaKind::movie);
  store.write(item, "s", "k", kFarFuture, kSaved);
  const std::string before = contentOf(store.entryPath("s", "k"));
  CatalogItem broken = item;
  // 0xC3 opens a two-byte UTF-8 sequence that the end of the text cuts off.
  broken.description = "bad \xC3";
  // The later save time means that a write that slipped through would change the bytes of the
  // entry.
  store.write(broken, "s", "k", kFarFuture, kSaved + 1);
  broken = item;
  // JSON has no form for infinity, so the whole write is dropped, not just the rating.
  broken.rating = ContentRating{std::numeric_limits<double>::infinity(), true};
  store.write(broken, "s", "k", kFarFuture, kSaved + 1);
  // This scope hashes to another file name, so the check on the old entry would not notice it; the
  // count of one file below does.
  store.write(item, "bad \xFF scope", "k", kFarFuture, kSaved + 1);
  EXPECT_EQ(contentOf(store.entryPath("s", "k")), before);
  EXPECT_EQ(jsonNamesIn(root()).size(), 1u);
}

// The expiry must be strictly later than the save time and both must be finite; a refused write
// neither throws nor creates a folder.
TEST_F(MetadataCacheTest, WriteNeedsAnExpiryAfterItsSaveTime) {
  const MetadataCache store = cache();
  const Category value{"1", "a"};
  // Equal times are refused as well.
  store.write(value, "s", "k", kSaved, kSaved);
  EXPECT_FALSE(fs::exists(root())) << "a refused write must not touch the disk";
  // Comparisons with NaN are false, so a bare "expiry <= saved" test would let this one through.
  store.write(value, "s", "k", kSaved + 1, std::numeric_limits<double>::quiet_NaN());
  store.write(value, "s", "k", std::numeric_limits<double>::infinity(), kSaved);
  EXPECT_FALSE(fs::exists(root()));

  store.write(value, "s", "k", kSaved + 1, kSaved);
  EXPECT_TRUE(fs::is_regular_file(store.entryPath("s", "k")));
  // Half a second after the save, still before both the caller's limit and the entry's own expiry.
  EXPECT_TRUE(store.read<Category>("s", "k", kSaved + 1, kSaved + 0.5));
}

// A hit needs all of these at once: now before the caller's limit, now before the envelope's
// expiry, an age under seven days and a save time not in the future. From six hours on it is still
// a hit, but marked stale.
TEST_F(MetadataCacheTest, ReadHonoursAgeExpiryAndTheCallersLimit) {
  struct Case {
    const char* what;
    Date now;
    Date callerExpiry;
    Date entryExpiry;
    bool hit;
    bool stale;
  };
  // Rows about age set both expiries to two weeks, so that the age rule alone decides them.
  const Date week = 604'800;
  // Limits count as passed when they are reached: with a save time of 0, an age of 21,599 s is
  // fresh, 21,600 s is stale, 604,799.9 s is a stale hit and 604,800 s is a miss.
  const Case cases[] = {
      {"fresh", kSaved + 10, kSaved + 2 * week, kSaved + 2 * week, true, false},
      {"caller limit equals now", kSaved + 10, kSaved + 10, kSaved + 2 * week, false, false},
      {"caller limit passed", kSaved + 10, kSaved + 5, kSaved + 2 * week, false, false},
      {"just under 6 h", kSaved + 21'599, kSaved + 2 * week, kSaved + 2 * week, true, false},
      {"exactly 6 h is stale", kSaved + 21'600, kSaved + 2 * week, kSaved + 2 * week, true, true},
      {"just under 7 days", kSaved + 604'799.9, kSaved + 2 * week, kSaved + 2 * week, true, true},
      {"exactly 7 days", kSaved + week, kSaved + 2 * week, kSaved + 2 * week, false, false},
      {"saved in the future", kSaved - 1, kSaved + 2 * week, kSaved + 2 * week, false, false},
      {"saved exactly now", kSaved, kSaved + 2 * week, kSaved + 2 * week, true, false},
      {"envelope expired", kSaved + 100, kSaved + 2 * week, kSaved + 100, false, false},
      {"envelope expires later", kSaved + 100, kSaved + 2 * week, kSaved + 101, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MetadataCache store = cache();
    // Each row overwrites the same entry with its own name as the title, so a hit on an earlier
    // row's value would show.
    store.write(Category{"1", c.what}, "scope", "key", c.entryExpiry, kSaved);
    const auto hit = store.read<Category>("scope", "key", c.callerExpiry, c.now);
    // Asserted, because the expected and the actual outcome must agree before the value is looked
    // at.
    ASSERT_EQ(hit.has_value(), c.hit);
    if (hit) {
      EXPECT_EQ(hit->value.title, c.what);
      EXPECT_EQ(hit->stale, c.stale);
      EXPECT_EQ(hit->savedAt, kSaved);
    }
  }
}

TEST_F(MetadataCacheTest, EnvelopeDefectsAreMisses) {
  struct Case {
    const char* what;
    std::string json;
    bool hit;
  };
  const std::string value = R"({"id":"1","title":"t"})";
  // Version and scope are pasted in as raw JSON, so the caller supplies the quotes: 1 gives a
  // number and "1" with quotes gives text.
  const auto envelope = [&](const std::string& version, const std::string& scope,
                            const std::string& tail = "") {
    return R"({"version":)" + version + R"(,"scope":)" + scope +
           R"(,"savedAt":700000000,"expiresAt":700100000.5,"value":)" + value + tail + "}";
  };
  // Most rows differ from the well-formed one in a single respect, so a miss points at that
  // defect. The substr(1) drops the opening brace to put extra keys in front. One byte-order mark
  // is accepted only as the very first bytes.
  const Case cases[] = {
      {"well formed", envelope("1", R"("scope")"), true},
      {"unknown keys and spacing", "{ \"extra\": [1, 2],\n" + envelope("1", R"("scope")").substr(1),
       true},
      {"version 2", envelope("2", R"("scope")"), false},
      {"version as text", envelope(R"("1")", R"("scope")"), false},
      {"other scope inside", envelope("1", R"("other")"), false},
      {"scope not text", envelope("1", "7"), false},
      {"missing value",
       R"({"version":1,"scope":"scope","savedAt":700000000,"expiresAt":700100000})", false},
      {"missing savedAt",
       R"({"version":1,"scope":"scope","expiresAt":700100000,"value":)" + value + "}", false},
      {"date as text",
       R"({"version":1,"scope":"scope","savedAt":"700000000","expiresAt":700100000,"value":)" +
           value + "}",
       false},
      {"value of the wrong form",
       R"({"version":1,"scope":"scope","savedAt":700000000,"expiresAt":700100000,"value":[]})",
       false},
      {"truncated", envelope("1", R"("scope")").substr(0, 40), false},
      {"not an object", "[1,2,3]", false},
      {"empty file", "", false},
      {"a leading byte-order mark", "\xEF\xBB\xBF" + envelope("1", R"("scope")"), true},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + envelope("1", R"("scope")"), false},
      {"a byte-order mark after white space", " \xEF\xBB\xBF" + envelope("1", R"("scope")"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plant("scope", "key", c.json);
    // One second after the save time, before every expiry used in the rows, so dates do not cause
    // the misses.
    const auto hit = cache().read<Category>("scope", "key", kFarFuture, kSaved + 1);
    EXPECT_EQ(hit.has_value(), c.hit);
  }
}

TEST_F(MetadataCacheTest, SameKeyUnderTwoScopesIsTwoEntries) {
  const MetadataCache store = cache();
  store.write(Category{"1", "first"}, "acct:1", "series-9", kFarFuture, kSaved);
  store.write(Category{"1", "second"}, "acct:2", "series-9", kFarFuture, kSaved);
  EXPECT_EQ(jsonNamesIn(root()).size(), 2u);
  // Reading at exactly the save time is allowed, so now can be kSaved here.
  EXPECT_EQ(store.read<Category>("acct:1", "series-9", kFarFuture, kSaved)->value.title, "first");
  EXPECT_EQ(store.read<Category>("acct:2", "series-9", kFarFuture, kSaved)->value.title, "second");
  EXPECT_FALSE(store.read<Category>("acct:3", "series-9", kFarFuture, kSaved));
}

TEST_F(MetadataCacheTest, ALinkAtTheEntryNameIsAMissEvenToAValidEntry) {
  const MetadataCache store = cache();
  store.write(Category{"1", "real"}, "scope", "real", kFarFuture, kSaved);
  // The link bears the name that key "linked" hashes to, so read() does find something at its
  // path.
  fs::create_symlink(store.entryPath("scope", "real"), store.entryPath("scope", "linked"));
  // The target is a whole envelope of the same scope, which a reader following links would take.
  EXPECT_TRUE(store.read<Category>("scope", "real", kFarFuture, kSaved));
  EXPECT_FALSE(store.read<Category>("scope", "linked", kFarFuture, kSaved));

  // A folder in the entry's place must also end as a miss and not as an exception.
  fs::create_directory(store.entryPath("scope", "directory"));
  EXPECT_FALSE(store.read<Category>("scope", "directory", kFarFuture, kSaved));
}

TEST_F(MetadataCacheTest, AWriteReplacesTheEntryAndOverwritesALinkInsteadOfItsTarget) {
  const MetadataCache store = cache();
  // Made by hand, since the link has to be in place before the first write.
  ASSERT_TRUE(fs::create_directories(root()));
  const fs::path outside = base() / "outside.json";
  writePlain(outside, "keep");
  fs::create_symlink(outside, store.entryPath("scope", "key"));

  store.write(Category{"1", "new"}, "scope", "key", kFarFuture, kSaved);
  // The new file takes over the name itself, so the link disappears and the file it pointed to
  // keeps its content.
  EXPECT_EQ(contentOf(outside), "keep");
  EXPECT_FALSE(fs::is_symlink(store.entryPath("scope", "key")));
  EXPECT_EQ(store.read<Category>("scope", "key", kFarFuture, kSaved)->value.title, "new");

  store.write(Category{"1", "newer"}, "scope", "key", kFarFuture, kSaved);
  EXPECT_EQ(store.read<Category>("scope", "key", kFarFuture, kSaved)->value.title, "newer");
  // Nothing but the entry is left behind by the atomic replacement.
  std::vector<std::string> all;
  // Counts every name, whatever its extension, so a leftover temporary file would show. It would
  // count a "catalogues" folder too, so writing a general entry must not create one.
  for (const auto& entry : fs::directory_iterator(root())) all.push_back(entry.path().string());
  EXPECT_EQ(all.size(), 1u);
}

// Pads a Category title so that the encoded envelope has exactly `size` bytes.
class EntrySizeTest : public MetadataCacheTest {
 protected:
  // Measures an entry with an empty title and fills the difference: if that takes 100 bytes, a
  // size of 1,000 needs 900 letters. The size must not be below the empty one, as the unsigned
  // subtraction would wrap.
  Category sized(std::size_t size, std::int64_t budget) const {
    // A folder of its own, so that measuring leaves the root under test untouched.
    const MetadataCache probe(base() / "probe", budget);
    // Scope, dates and id must equal those of the real write, because they are part of the
    // envelope's length.
    probe.write(Category{"1", ""}, "scope", "key", kFarFuture, kSaved);
    const std::size_t empty = fs::file_size(probe.entryPath("scope", "key"));
    fs::remove_all(base() / "probe");
    // "x" is one byte and needs no escape, so each letter adds exactly one byte.
    return Category{"1", std::string(size - empty, 'x')};
  }
};

TEST_F(EntrySizeTest, EncodingCappedByTwentyMebibytesAndTheBudget) {
  struct Case {
    std::size_t size;
    std::int64_t budget;
    bool written;
  };
  // Whichever limit is lower decides: 20 MiB is 20,971,520 bytes and holds even under a budget of
  // 40,000,000, while a budget of 1,000 refuses 1,001 bytes.
  const Case cases[] = {
      {20'971'520, 40'000'000, true},
      {20'971'521, 40'000'000, false},
      {1'000, 1'000, true},
      {1'001, 1'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Otherwise the file written by an earlier row would be taken for this row's result.
    fs::remove_all(root());
    const MetadataCache store = cache(c.budget);
    store.write(sized(c.size, c.budget), "scope", "key", kFarFuture, kSaved);
    const fs::path path = store.entryPath("scope", "key");
    ASSERT_EQ(fs::exists(path), c.written);
    if (c.written) {
      EXPECT_EQ(fs::file_size(path), c.size);
      EXPECT_TRUE(store.read<Category>("scope", "key", kFarFuture, kSaved));
    }
  }
}

TEST_F(MetadataCacheTest, AFileOverTwentyMebibytesIsAMiss) {
  // A valid envelope padded with trailing white space to just within and just over the cap.
  const std::string envelope =
      R"({"version":1,"scope":"scope","savedAt":700000000,"expiresAt":700100000,)"
      R"("value":{"id":"1","title":"t"}})";
  // White space after the value is legal JSON, so the two files differ only in size, by a single
  // byte.
  plant("scope", "within", envelope + std::string(20'971'520 - envelope.size(), ' '));
  plant("scope", "over", envelope + std::string(20'971'521 - envelope.size(), ' '));
  EXPECT_TRUE(cache().read<Category>("scope", "within", kFarFuture, kSaved));
  EXPECT_FALSE(cache().read<Category>("scope", "over", kFarFuture, kSaved));
}

class EvictionTest : public MetadataCacheTest {
 protected:
  // The entries lie one whole second apart, so their order is clear even on a file system with
  // coarse time stamps.
  static constexpr std::int64_t kBase = 1'600'000'000;  // unix seconds, 2020

  // Writes entries k0…k(n-1) and dates them kBase + i, so k0 is the oldest.
  void fill(const MetadataCache& store, int count) const {
    for (int i = 0; i < count; ++i) {
      const std::string key = "k" + std::to_string(i);
      store.write(Category{"1", key}, "scope", key, kFarFuture, kSaved);
      // Has to follow the write, which leaves the file dated now. It also means that each later
      // write sees the earlier entries in their intended order.
      setModificationTime(store.entryPath("scope", key), kBase + i);
    }
  }
  bool has(const MetadataCache& store, int i) const {
    return fs::exists(store.entryPath("scope", "k" + std::to_string(i)));
  }
};

TEST_F(EvictionTest, The129thEntryEvictsExactlyTheOldest) {
  const MetadataCache store = cache();
  fill(store, 128);
  ASSERT_EQ(jsonNamesIn(root()).size(), 128u);
  // Touch order, not name or write order, decides: make k5 the oldest.
  setModificationTime(store.entryPath("scope", "k5"), kBase - 100);

  // One entry over the limit of 128, so exactly one file goes: k5, although k0 was written first.
  store.write(Category{"1", "new"}, "scope", "new", kFarFuture, kSaved);
  EXPECT_EQ(jsonNamesIn(root()).size(), 128u);
  EXPECT_FALSE(has(store, 5));
  EXPECT_TRUE(has(store, 0));
  EXPECT_TRUE(fs::exists(store.entryPath("scope", "new")));
}

TEST_F(EvictionTest, TheFileJustWrittenIsNeverEvictedEvenWhenOldest) {
  const MetadataCache store = cache();
  fill(store, 128);
  // Every other entry is dated in the future, so the new file (dated now) sorts first.
  for (int i = 0; i < 128; ++i) {
    // Far beyond the present (the year 2096), with k0 still the earliest of these entries.
    setModificationTime(store.entryPath("scope", "k" + std::to_string(i)), 4'000'000'000 + i);
  }
  store.write(Category{"1", "new"}, "scope", "new", kFarFuture, kSaved);
  EXPECT_TRUE(fs::exists(store.entryPath("scope", "new")));
  // The oldest of the other entries goes in place of the new file.
  EXPECT_FALSE(has(store, 0));
  EXPECT_TRUE(has(store, 1));
  EXPECT_EQ(jsonNamesIn(root()).size(), 128u);
}

TEST_F(EvictionTest, OnlyRegularJsonFilesCountAndAreDeleted) {
  const MetadataCache store = cache();
  fill(store, 128);
  // A folder, other extensions and a link lie beside 128 real entries. If any of them counted, the
  // next write would evict more than one entry.
  ASSERT_TRUE(fs::create_directory(root() / "folder.json"));
  writePlain(root() / "notes.txt", "x");
  writePlain(root() / "UPPER.JSON", "x");
  writePlain(root() / ".hidden.json.tmp", "x");
  // It points to a regular file, so a check that follows links would take it for an entry.
  fs::create_symlink(store.entryPath("scope", "k1"), root() / "alias.json");
  for (const char* name : {"notes.txt", "UPPER.JSON", ".hidden.json.tmp"}) {
    // One second after the unix epoch, older than every entry, so they would be the first to go if
    // eviction considered them.
    setModificationTime(root() / name, 1);
  }

  store.write(Category{"1", "new"}, "scope", "new", kFarFuture, kSaved);
  EXPECT_FALSE(has(store, 0));
  // Its survival shows that only one file was over the limit, so none of the extras was counted.
  EXPECT_TRUE(has(store, 1));
  for (const char* name : {"folder.json", "notes.txt", "UPPER.JSON", ".hidden.json.tmp"}) {
    EXPECT_TRUE(fs::exists(root() / name)) << name;
  }
  // Asks about the link itself; exists() would follow it to k1.
  EXPECT_TRUE(fs::is_symlink(root() / "alias.json"));
}

TEST_F(EvictionTest, SizesAreKeptWithinTheBudgetOldestFirst) {
  // Each entry is the same size; the budget holds three of them.
  const MetadataCache probe = cache();
  // The keys in this test all have two letters, and only the title varies between entries, so one
  // measured size holds for all.
  probe.write(Category{"1", "k0"}, "scope", "k0", kFarFuture, kSaved);
  const auto entrySize = static_cast<std::int64_t>(fs::file_size(probe.entryPath("scope", "k0")));
  fs::remove_all(root());

  // Half an entry of slack: with 200-byte entries the budget is 700, so three entries (600) fit
  // and a fourth (800) pushes out the oldest.
  const MetadataCache store = cache(3 * entrySize + entrySize / 2);
  fill(store, 3);
  EXPECT_TRUE(has(store, 0) && has(store, 1) && has(store, 2));
  store.write(Category{"1", "k3"}, "scope", "k3", kFarFuture, kSaved);
  EXPECT_FALSE(has(store, 0));
  EXPECT_TRUE(has(store, 1) && has(store, 2) && has(store, 3));

  // A budget smaller than two entries leaves only the newest.
  const MetadataCache tight = cache(entrySize + 1);
  // A new store with a lower limit also evicts what the earlier one left in the folder, here k1,
  // k2 and k3.
  tight.write(Category{"1", "k4"}, "scope", "k4", kFarFuture, kSaved);
  EXPECT_EQ(jsonNamesIn(root()),
            std::vector<std::string>{store.entryPath("scope", "k4").filename().string()});
}

TEST_F(EvictionTest, ConcurrentWritersNeverOverEvict) {
  // Two evictions running side by side would both delete for the same excess; under the
  // process-wide lock the directory settles at exactly the entry limit.
  const MetadataCache store = cache();
  std::vector<std::thread> writers;
  // Four threads with 60 distinct keys each make 240 writes, well past the limit, so evictions
  // overlap with writes.
  for (int t = 0; t < 4; ++t) {
    // t is copied, since the loop changes it while the threads run; the store can be a reference
    // because the threads are joined before it goes.
    writers.emplace_back([&store, t] {
      for (int i = 0; i < 60; ++i) {
        const std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
        MetadataCache copy = store;  // copies share the directory and the lock
        copy.write(Category{"1", key}, "scope", key, kFarFuture, kSaved);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  // Tested for equality: fewer files would mean that too many were evicted, more would mean that
  // an eviction was missed.
  EXPECT_EQ(jsonNamesIn(root()).size(), MetadataCache::kMaximumEntries);
}

// The entries a start from disk needs whole keep a lane of their own.
class CatalogueLaneTest : public EvictionTest {
 protected:
  // Inside the general root, but jsonNamesIn() does not descend, so the two folders are counted
  // separately.
  fs::path lane() const { return root() / "catalogues"; }
};

TEST_F(CatalogueLaneTest, CatalogueAndLineupEntriesLiveInTheLaneAndNothingElse) {
  struct Case {
    std::string key;
    bool inLane;
  };
  // The lane is chosen by the exact key, not by the "catalog-" prefix: the current film key
  // belongs to it, while "catalog-movie" and "catalog-episode" do not.
  const Case cases[] = {
      {catalogCacheKey(MediaKind::live), true},
      {catalogCacheKey(MediaKind::movie), true},
      {catalogCacheKey(MediaKind::series), true},
      {std::string(kLineupMemoCacheKey), true},
      {std::string(kLineupProjectionCacheKey), true},
      {std::string(kLineupFactsCacheKey), true},
      {std::string(kHomePageCacheKey), true},
      {"catalog-movie", false},  // the films' key before its Turkish rules
      {catalogCacheKey(MediaKind::episode), false},
      {"series-3001", false},
      {"movie-info-v1-20", false},
  };
  const MetadataCache store = cache();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(MetadataCache::isCatalogueLaneKey(c.key), c.inLane);
    const fs::path path = store.entryPath("scope", c.key);
    EXPECT_EQ(path.parent_path(), c.inLane ? lane() : root());
    // The file name is built the same way in both folders; only the parent differs.
    EXPECT_EQ(path.filename().string(), sha256Hex(std::string("scope") + '\0' + c.key) + ".json");
    store.write(Category{"1", c.key}, "scope", c.key, kFarFuture, kSaved);
    EXPECT_EQ(store.read<Category>("scope", c.key, kFarFuture, kSaved)->value.title, c.key);
  }
  // These totals follow the table, seven rows in the lane and four outside, and must change along
  // with it.
  EXPECT_EQ(jsonNamesIn(lane()).size(), 7u);
  EXPECT_EQ(jsonNamesIn(root()).size(), 4u);
}

TEST_F(CatalogueLaneTest, SmallEntriesNeverEvictTheLaneNorCountAgainstIt) {
  const std::string live = catalogCacheKey(MediaKind::live);
  // The general budget holds two small entries; a lane entry over that budget is still kept.
  const MetadataCache probe = cache();
  probe.write(Category{"1", "k0"}, "scope", "k0", kFarFuture, kSaved);
  const auto small = static_cast<std::int64_t>(fs::file_size(probe.entryPath("scope", "k0")));
  fs::remove_all(root());

  // Room for two and a half small entries.
  const MetadataCache store = cache(2 * small + small / 2);
  // The title alone takes four small entries' worth of bytes, so under the general budget this
  // write would be refused.
  store.write(Category{"1", std::string(4 * small, 'x')}, "scope", live, kFarFuture, kSaved);
  ASSERT_TRUE(fs::exists(store.entryPath("scope", live)));
  setModificationTime(store.entryPath("scope", live), kBase - 100);  // the oldest of all
  fill(store, 200);  // over the count and the size limit of the general lane
  EXPECT_TRUE(store.read<Category>("scope", live, kFarFuture, kSaved));
  // The titles grow from "k0" to "k199", two bytes more, which the half entry of slack absorbs;
  // two entries fit and a third does not.
  EXPECT_EQ(jsonNamesIn(root()).size(), 2u);
  EXPECT_TRUE(has(store, 199) && has(store, 198));
}

TEST_F(CatalogueLaneTest, TheLaneKeepsItsOwnBudgetOldestFirst) {
  const std::string keys[] = {catalogCacheKey(MediaKind::live), catalogCacheKey(MediaKind::movie),
                              catalogCacheKey(MediaKind::series)};
  const MetadataCache probe = cache();
  // The key is not stored in the envelope, so entries with the same title have the same size under
  // all three keys.
  probe.write(Category{"1", "x"}, "scope", keys[0], kFarFuture, kSaved);
  const auto entry = static_cast<std::int64_t>(fs::file_size(probe.entryPath("scope", keys[0])));
  fs::remove_all(root());

  // Room for two lane entries, however large the general budget.
  const MetadataCache store(root(), MetadataCache::kRepositoryBudget, 2 * entry + entry / 2);
  for (int i = 0; i < 3; ++i) {
    store.write(Category{"1", "x"}, "scope", keys[i], kFarFuture, kSaved);
    // Dated after each write, so when the third entry takes the lane over two and a half entries,
    // the first is the oldest and goes.
    setModificationTime(store.entryPath("scope", keys[i]), kBase + i);
  }
  EXPECT_FALSE(fs::exists(store.entryPath("scope", keys[0])));
  EXPECT_TRUE(fs::exists(store.entryPath("scope", keys[1])));
  EXPECT_TRUE(fs::exists(store.entryPath("scope", keys[2])));
  // Each entry is capped by the lane's budget, not the general one.
  store.write(Category{"1", std::string(3 * entry, 'x')}, "scope", keys[0], kFarFuture, kSaved);
  // Three entries' worth of title exceeds the lane's two and a half, so the write is refused and
  // the evicted entry stays away.
  EXPECT_FALSE(fs::exists(store.entryPath("scope", keys[0])));
}

TEST_F(CatalogueLaneTest, AnEntryKeptBeforeTheLaneIsNeverReadAndGoesWhenTheEntryIsWritten) {
  const std::string live = catalogCacheKey(MediaKind::live);
  const MetadataCache store = cache();
  // The same hashed file name, but directly in the root, not in the lane's folder.
  const fs::path old = root() / store.entryPath("scope", live).filename();
  ASSERT_TRUE(fs::create_directories(root()));
  const std::string envelope =
      R"({"version":1,"scope":"scope","savedAt":700000000,"expiresAt":700100000,)"
      R"("value":{"id":"1","title":"old"}})";
  // Complete and within its dates, so the miss below comes from its place alone.
  writePlain(old, envelope);
  EXPECT_FALSE(store.read<Category>("scope", live, kFarFuture, kSaved));

  store.write(Category{"1", "new"}, "scope", live, kFarFuture, kSaved);
  EXPECT_EQ(store.read<Category>("scope", live, kFarFuture, kSaved)->value.title, "new");
  // Writing the lane entry also removes the file of the same name from the general folder.
  EXPECT_FALSE(fs::exists(old));
}

TEST(MetadataCacheDefaultsTest, DefaultDirectoryAndBudget) {
  // Built over the real caches directory, so this test only asks for its settings and neither
  // reads nor writes an entry.
  const MetadataCache store;
  EXPECT_EQ(store.root(), cachesDirectory() / "metadata");
  EXPECT_EQ(store.budget(), 33'554'432);
  // Every lane entry of one source at the largest entry size: three catalogues, the memo and
  // the stored projection.
  EXPECT_EQ(store.catalogueBudget(), 5 * static_cast<std::int64_t>(MetadataCache::kLargestEntryBytes));
}

}  // namespace
}  // namespace velmora
