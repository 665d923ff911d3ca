/*
 * Checks that a library snapshot survives encoding to JSON and decoding back, that malformed JSON
 * raises JSONDecodingError, and that the metadata cache turns a malformed entry into a miss.
 * Encoding goes through nlohmann::json and decoding through simdjson, so the decoding tests dump
 * the encoded value to text and parse it again. One sample snapshot feeds all three tests, and
 * most of the malformed inputs come from changing one part of its encoded form. The cache test
 * works in a temporary directory owned by its fixture.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/repository/library_snapshot.h"
#include "core/storage/metadata_cache.h"

namespace velmora {
namespace {

using nlohmann::json;

// A parse failure is the test's own fault, never an expected decoding error.
struct ParseFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// simdjson needs readable padding behind the text, hence the padded copy. `root` points into
// memory owned by `parser`, so decoding has to finish before this function returns, and T must not
// keep views into the element.
template <class T>
T decodeText(const std::string& text) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  simdjson::dom::element root;
  if (const auto error = parser.parse(padded).get(root)) {
    throw ParseFailed(simdjson::error_message(error));
  }
  return decodeJSON<T>(root);
}

LibrarySnapshot sampleSnapshot() {
  CatalogItem film("99", MediaKind::movie, "Film", "5", "Aksiyon", "", "mp4", "acct:v3", "", 0, 0,
                   "", "", 2001);
  // The film carries an alias with a non-ASCII letter and the channel carries none, so the round
  // trip covers both.
  film.movieAliases = std::map<std::string, std::string>{{"42", "Başka Ad"}};
  CatalogItem channel("6", MediaKind::live, "TRT 1", "1", "Ulusal", "", "ts", "acct:v3", "", 0, 0,
                      "", "", 0);
  // Movie 42 and series 42 differ in kind alone; a set that compared ids only would drop one, and
  // the count of 3 below would fail.
  return LibrarySnapshot{
      {{MediaKind::movie, "42", "", "v3"},
       {MediaKind::live, "6", "", "v3"},
       {MediaKind::series, "42", "", "v3"}},
      {"episode:7:1001", "episode:7:1002"},
      {film, channel},
  };
}

TEST(LibrarySnapshotTest, RoundTripsWithEveryKeyWritten) {
  const LibrarySnapshot snapshot = sampleSnapshot();
  const json encoded = encodeJSON(snapshot);
  EXPECT_EQ(encoded.size(), 3u);
  EXPECT_EQ(encoded.at("references").size(), 3u);
  EXPECT_EQ(encoded.at("references").at(0).size(), 4u);  // seriesID written even when empty
  EXPECT_EQ(decodeText<LibrarySnapshot>(encoded.dump()), snapshot);

  // Decoding refuses a missing key, so an empty snapshot can come back only if its empty
  // collections are written out.
  EXPECT_EQ(decodeText<LibrarySnapshot>(encodeJSON(LibrarySnapshot{}).dump()), LibrarySnapshot{});
  // Sets read back as sets: a repeated entry is one element.
  const LibrarySnapshot repeated = decodeText<LibrarySnapshot>(
      R"({"references":[{"kind":"movie","id":"1","seriesID":"","sourceVersion":"v"},)"
      R"({"kind":"movie","id":"1","seriesID":"","sourceVersion":"v"}],)"
      R"("watched":["a","a"],"resolved":[]})");
  EXPECT_EQ(repeated.references.size(), 1u);
  EXPECT_EQ(repeated.watched.size(), 1u);
}

TEST(LibrarySnapshotTest, FormsThatDoNotDecode) {
  const json good = encodeJSON(sampleSnapshot());
  const json reference = good.at("references").at(0);
  // Leaves the changed reference as the sole element, so nothing else in the array can cause the
  // failure.
  const auto withReference = [&](json changed) {
    json out = good;
    out["references"] = json::array({std::move(changed)});
    return out;
  };
  // Both helpers take the value by copy, so `good` and `reference` stay intact from case to case.
  const auto without = [](json value, const char* key) {
    value.erase(key);
    return value;
  };
  const auto with = [](json value, const char* key, json replacement) {
    value[key] = std::move(replacement);
    return value;
  };
  // All of these are well-formed JSON, so what fails is the decoding. "Movie" against "movie"
  // shows that a kind is matched with its case.
  const std::vector<std::pair<const char*, json>> cases = {
      {"not an object", json::array()},
      {"no references", without(good, "references")},
      {"no watched", without(good, "watched")},
      {"no resolved", without(good, "resolved")},
      {"references not an array", with(good, "references", json::object())},
      {"watched null", with(good, "watched", nullptr)},
      {"watched key not text", with(good, "watched", json::array({7}))},
      {"resolved item broken", with(good, "resolved", json::array({json::object()}))},
      {"reference not an object", with(good, "references", json::array({"movie::42"}))},
      {"reference without seriesID", withReference(without(reference, "seriesID"))},
      {"reference without sourceVersion", withReference(without(reference, "sourceVersion"))},
      {"reference without kind", withReference(without(reference, "kind"))},
      {"reference without id", withReference(without(reference, "id"))},
      {"reference kind not a raw value", withReference(with(reference, "kind", "Movie"))},
      {"reference id a number", withReference(with(reference, "id", 42))},
      {"reference seriesID null", withReference(with(reference, "seriesID", nullptr))},
  };
  for (const auto& [name, value] : cases) {
    EXPECT_THROW(decodeText<LibrarySnapshot>(value.dump()), JSONDecodingError) << name;
  }
}

class LibrarySnapshotCacheTest : public ::testing::Test {
 protected:
  // Both reads happen at kSaved + 60, far below kExpires at kSaved + 86'400, so neither can miss
  // through expiry.
  static constexpr Date kSaved = 700'000'000;
  static constexpr Date kExpires = kSaved + 86'400;
  static constexpr const char* kKey = "library-turkish-movies-v1";
  static constexpr const char* kScope = "acct:v3";

  void SetUp() override { ASSERT_TRUE(directory_.isValid()); }
  MetadataCache cache() const {
    return MetadataCache(std::filesystem::path(directory_.path().toStdString()) / "metadata");
  }

 private:
  QTemporaryDir directory_;
};

TEST_F(LibrarySnapshotCacheTest, StoredInTheCacheAndAMalformedEntryIsAMiss) {
  const MetadataCache store = cache();
  const LibrarySnapshot snapshot = sampleSnapshot();
  store.write(snapshot, kScope, kKey, kExpires, kSaved);
  const auto hit = store.read<LibrarySnapshot>(kScope, kKey, kExpires, kSaved + 60);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->value, snapshot);

  // The same envelope with a kind that is no raw value.
  json envelope = {{"version", 1},
                   {"scope", kScope},
                   {"savedAt", kSaved},
                   {"expiresAt", kExpires},
                   {"value", encodeJSON(snapshot)}};
  // The hit above proved this scope, key and time, which leaves the changed kind as the reason for
  // the miss.
  envelope["value"]["references"][0]["kind"] = "film";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the read.
  std::ofstream(store.entryPath(kScope, kKey), std::ios::binary | std::ios::trunc)
      << envelope.dump();
  EXPECT_FALSE(store.read<LibrarySnapshot>(kScope, kKey, kExpires, kSaved + 60));
}

}  // namespace
}  // namespace velmora
