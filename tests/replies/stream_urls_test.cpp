/*
 * Checks how a catalogue entry becomes a personal reference or a playable panel address, and which
 * failure comes back when it cannot. Entries and sessions come from two small builders that share
 * one scope, so a test changes just the field it is about. Time is passed in as a number, which
 * lets the expiry cases run without a real clock. Malformed entries have to fail as invalidData,
 * while well-formed ones that may not be played now fail as accessExpired, and the tests pin that
 * order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "core/replies/service_readers.h"
#include "core/replies/stream_urls.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

using nlohmann::json;

constexpr Date kNow = 800'000'000;
// Must equal accountID, a colon and sourceVersion as session() sets them: streamURL refuses an
// entry whose scope differs from the session's, so changing one side alone turns the success cases
// into invalidData.
const std::string kScope = "acc_1:src-7";

// The grant ends 3600 seconds after kNow, so calls at kNow are inside it. Live channel 42 is
// withheld here, which is why live cases that should play use 43.
ProviderSession session(std::string origin = "https://cdn.example.com:8443") {
  ProviderSession s;
  s.accountID = "acc_1";
  s.sourceVersion = "src-7";
  s.origin = std::move(origin);
  s.username = "viewer";
  s.password = "secret";
  s.expiresAt = kNow + 3600;
  s.excludedLiveIDs = {"42"};
  s.policyRevision = std::string(64, 'a');
  return s;
}

// Gives the entry kScope; tests that need another scope overwrite the field afterwards. The
// extension and series id are passed through unchecked, so malformed entries can be built too.
CatalogItem item(MediaKind kind, std::string id, std::string extension, std::string seriesID = "") {
  return CatalogItem(std::move(id), kind, "Başlık", "3", "Kategori", "", std::move(extension),
                     kScope, std::move(seriesID), 0, 0, "", "", 0);
}

// Returns the error case, or nullopt when the call finishes normally. An exception of another type
// is not caught and fails the running test by itself.
template <typename F>
std::optional<VelmoraError::Case> failureOf(F&& call) {
  try {
    call();
  } catch (const VelmoraError& error) {
    return error.errorCase();
  }
  return std::nullopt;
}

// Whole objects are compared, so an unexpected key fails as well. An empty extension leaves its
// key out, and seriesId appears for the episode but not for the film or the channel.
TEST(PersonalReference, NamesTheEntryWithItsSourceVersion) {
  EXPECT_EQ(personalReferenceObject(item(MediaKind::movie, "77", "mkv"), kScope),
            json({{"source", "personal"},
                  {"sourceVersion", "src-7"},
                  {"kind", "movie"},
                  {"id", "77"},
                  {"extension", "mkv"}}));
  EXPECT_EQ(personalReferenceObject(item(MediaKind::episode, "901", "mp4", "55"), kScope),
            json({{"source", "personal"},
                  {"sourceVersion", "src-7"},
                  {"kind", "episode"},
                  {"id", "901"},
                  {"extension", "mp4"},
                  {"seriesId", "55"}}));
  // Channel 42 without an extension can still be named, because no session is involved. streamURL
  // is stricter and refuses both a withheld channel and a missing extension.
  EXPECT_EQ(
      personalReferenceObject(item(MediaKind::live, "42", ""), kScope),
      json({{"source", "personal"}, {"sourceVersion", "src-7"}, {"kind", "live"}, {"id", "42"}}));
  EXPECT_EQ(personalReferenceObject(item(MediaKind::series, "55", ""), kScope)["kind"], "series");
}

// With "a:b:c" the version is "c", not "b:c". The entry and the argument both carry the new scope,
// since a mismatch would be refused first.
TEST(PersonalReference, SourceVersionIsTheTextAfterTheLastColon) {
  CatalogItem entry = item(MediaKind::movie, "77", "mp4");
  entry.scope = "a:b:c";
  EXPECT_EQ(personalReferenceObject(entry, "a:b:c")["sourceVersion"], "c");
}

TEST(PersonalReference, RefusesEntriesItCannotName) {
  struct Refusal {
    const char* name;
    CatalogItem entry;
    std::string scope;
  };
  CatalogItem otherScope = item(MediaKind::movie, "77", "mkv");
  otherScope.scope = "acc_1:src-6";
  // The scope passed for this entry and the next is the same text as the entry's own, so the
  // refusal comes from the shape of the scope and not from a mismatch.
  CatalogItem noColon = item(MediaKind::movie, "77", "mkv");
  noColon.scope = "accsrc";
  CatalogItem leadingColon = item(MediaKind::movie, "77", "mkv");
  leadingColon.scope = ":src-7";
  // Identifiers are compared as exact text: a pattern whose end also matches before a final line
  // break would let "77\n" through. The series id follows the kind, so it is required for an
  // episode and refused for a film or a channel.
  const std::vector<Refusal> cases = {
      {"entry of an earlier source", otherScope, kScope},
      {"scope without colon", noColon, "accsrc"},
      {"scope with only a leading colon", leadingColon, ":src-7"},
      {"empty id", item(MediaKind::movie, "", "mkv"), kScope},
      {"id 0", item(MediaKind::movie, "0", "mkv"), kScope},
      {"id with leading zero", item(MediaKind::movie, "077", "mkv"), kScope},
      {"id with letters", item(MediaKind::movie, "7a", "mkv"), kScope},
      {"id with trailing line feed", item(MediaKind::movie, "77\n", "mkv"), kScope},
      {"id with trailing U+2028", item(MediaKind::movie, "77\u2028", "mkv"), kScope},
      {"id of 16 digits", item(MediaKind::movie, "1234567890123456", "mkv"), kScope},
      {"film with a series id", item(MediaKind::movie, "77", "mkv", "55"), kScope},
      {"live channel with a series id", item(MediaKind::live, "42", "ts", "55"), kScope},
      {"episode without series id", item(MediaKind::episode, "901", "mp4"), kScope},
      {"episode with series id 0", item(MediaKind::episode, "901", "mp4", "0"), kScope},
      {"episode with series id and line feed", item(MediaKind::episode, "901", "mp4", "55\n"),
       kScope},
      {"unplayable extension", item(MediaKind::movie, "77", "flv"), kScope},
      {"extension in capitals", item(MediaKind::movie, "77", "MKV"), kScope},
      {"extension with dot", item(MediaKind::movie, "77", ".mkv"), kScope},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureOf([&] { personalReferenceObject(c.entry, c.scope); }),
              VelmoraError::invalidData);
  }
}

// The slash in the password has to become %2F, or it would split the credential into two path
// segments and shift the file name.
TEST(StreamURL, BuildsThePanelAddressWithEncodedCredentials) {
  ProviderSession s = session();
  s.username = "ali veli";
  s.password = "pa/ss";
  EXPECT_EQ(streamURL(item(MediaKind::live, "43", "ts"), s, kNow),
            "https://cdn.example.com:8443/live/ali%20veli/pa%2Fss/43.ts");
  EXPECT_EQ(streamURL(item(MediaKind::movie, "77", "mkv"), s, kNow),
            "https://cdn.example.com:8443/movie/ali%20veli/pa%2Fss/77.mkv");
  // An episode is addressed by its own identifier under "series".
  EXPECT_EQ(streamURL(item(MediaKind::episode, "901", "mp4", "55"), s, kNow),
            "https://cdn.example.com:8443/series/ali%20veli/pa%2Fss/901.mp4");
  // A raw "+" would read as a space on some panels: it is always encoded.
  s.username = "a+b";
  s.password = "c+d~";
  EXPECT_EQ(streamURL(item(MediaKind::live, "43", "ts"), s, kNow),
            "https://cdn.example.com:8443/live/a%2Bb/c%2Bd~/43.ts");
}

// The expected text is built from builtInPanelOrigin() too, so the test checks the path and holds
// whatever that origin is.
TEST(StreamURL, BuiltInPanelIsAddressedOnItsOwnOrigin) {
  EXPECT_EQ(streamURL(item(MediaKind::movie, "77", "m3u8"), session(builtInPanelOrigin()), kNow),
            builtInPanelOrigin() + "/movie/viewer/secret/77.m3u8");
}

// Encoding works on UTF-8 bytes, not on characters: "ç" is the two bytes C3 A7 and becomes %C3%A7,
// while the film emoji takes four escapes. A percent sign is itself escaped, so "100%" becomes
// "100%25".
TEST(PercentEncodedCredential, KeepsOnlyTheUnreservedCharacters) {
  struct Encoding {
    std::string raw;
    std::string encoded;
  };
  const std::vector<Encoding> cases = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a+b", "a%2Bb"},
      {"a b", "a%20b"},
      {"100%", "100%25"},
      {"/?#[]@:", "%2F%3F%23%5B%5D%40%3A"},
      {"!$&'()*,;=", "%21%24%26%27%28%29%2A%2C%3B%3D"},
      {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"çŞ", "%C3%A7%C5%9E"},
      {"🎬", "%F0%9F%8E%AC"},
      {"\x7f", "%7F"},
      {"", ""},
  };
  for (const Encoding& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(percentEncodedCredential(c.raw), c.encoded);
  }
  // Text that is not valid UTF-8 gives nullopt instead of a partial result. Here C3 announces a
  // second byte that never follows.
  EXPECT_EQ(percentEncodedCredential("\xC3"), std::nullopt);
  EXPECT_EQ(percentEncodedCredential("a\xED\xA0\x80"), std::nullopt);  // a surrogate
}

TEST(StreamURL, ReportsWhatMayNotBePlayedNowAsAccessExpired) {
  const ProviderSession s = session();
  struct Refusal {
    const char* name;
    CatalogItem entry;
    Date now;
  };
  // Each entry is well formed, so only the access rule can refuse it. The last row uses channel 43
  // because 42 would already be refused as withheld.
  const std::vector<Refusal> cases = {
      {"grant ends now", item(MediaKind::movie, "77", "mkv"), s.expiresAt},
      {"grant ended", item(MediaKind::movie, "77", "mkv"), s.expiresAt + 1},
      {"series have no stream", item(MediaKind::series, "55", "mp4"), kNow},
      {"withheld live channel", item(MediaKind::live, "42", "ts"), kNow},
      {"entry without extension", item(MediaKind::live, "43", ""), kNow},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureOf([&] { streamURL(c.entry, s, c.now); }), VelmoraError::accessExpired);
  }
  // Exclusions are live identifiers only: a film with the same identifier plays.
  EXPECT_EQ(streamURL(item(MediaKind::movie, "42", "mp4"), s, kNow),
            "https://cdn.example.com:8443/movie/viewer/secret/42.mp4");
  // The end of the grant is exclusive: one second before expiresAt still plays, while expiresAt
  // itself is refused above.
  EXPECT_EQ(failureOf([&] { streamURL(item(MediaKind::movie, "77", "mkv"), s, s.expiresAt - 1); }),
            std::nullopt);
}

// The clock here is past the grant's end or the entry is malformed within it, and the answer is
// invalidData in both situations. Checking access first would report the foreign entry as
// accessExpired.
TEST(StreamURL, MalformedEntriesAreInvalidDataBeforeAnyAccessCheck) {
  const ProviderSession s = session();
  CatalogItem otherSource = item(MediaKind::movie, "77", "mkv");
  otherSource.scope = "acc_1:src-6";
  // Checked against the session's own scope, even once the grant has ended.
  EXPECT_EQ(failureOf([&] { streamURL(otherSource, s, s.expiresAt + 10); }),
            VelmoraError::invalidData);
  EXPECT_EQ(failureOf([&] { streamURL(item(MediaKind::movie, "77", "flv"), s, kNow); }),
            VelmoraError::invalidData);
  EXPECT_EQ(failureOf([&] { streamURL(item(MediaKind::movie, "77", "mkv", "5"), s, kNow); }),
            VelmoraError::invalidData);

  // FF cannot occur in UTF-8, so the password has no encoded form. streamURL has to turn that into
  // invalidData instead of building an address without it.
  ProviderSession brokenPassword = s;
  brokenPassword.password = "p\xFFw";
  EXPECT_EQ(
      failureOf([&] { streamURL(item(MediaKind::movie, "77", "mkv"), brokenPassword, kNow); }),
      VelmoraError::invalidData);
}

}  // namespace
}  // namespace velmora
