/*
 * Feeds pairs of spellings to the category, guide, season and source comparisons of the readers.
 * Each pair carries a flag that tells whether its two texts count as one, and the expected result
 * follows from it: one entry if they do, two entries or invalidData if they don't. Where one entry
 * is left, the tests also pin which one: the first for categories and guide entries, the last for
 * season labels.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "common/error_testing.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/panel_readers.h"
#include "core/replies/series_readers.h"
#include "core/replies/stream_urls.h"
#include "model/canonical_spellings.h"

// The readers compare outside text under canonical equivalence (an NFC and an NFD spelling are
// one text) and keep what they store as the panel sent it.
namespace velmora {
namespace {

using nlohmann::json;
using testing::errorOf;
using testing::Spelling;
using testing::spellings;

// Writes both lists out as text and parses them again, so the catalogue is read from what a panel
// would send and not from values built in memory.
Catalog readLive(const json& streams, const json& categories) {
  const JSONArrayReply s = jsonArray(streams.dump(), kMaximumCatalogEntries);
  const JSONArrayReply c = jsonArray(categories.dump(), kMaximumCatalogEntries);
  return parseStreams(MediaKind::live, s.objects, c.objects, "acct:v1", "https://panel.example.net",
                      false);
}

TEST(CanonicalText, ACategoryNamedTwiceInTwoSpellingsIsARepeat) {
  const json streams = json::array({{{"stream_id", "7"}, {"name", "Kanal"}, {"category_id", "1"}}});
  for (const Spelling& s : spellings()) {
    SCOPED_TRACE(s.what);
    // The id comes once as text and once as a number, and both mean category 1. Only the names can
    // then make the two entries agree or clash.
    const json categories = json::array({{{"category_id", "1"}, {"category_name", s.a}},
                                         {{"category_id", 1}, {"category_name", s.b}}});
    if (!s.equal) {
      // Two different names for one id contradict each other, and the whole catalogue is refused,
      // not just the second category.
      EXPECT_EQ(errorOf([&] { readLive(streams, categories); }), VelmoraError::invalidData);
      continue;
    }
    const Catalog catalog = readLive(streams, categories);
    ASSERT_EQ(catalog.categories().size(), 1u);
    EXPECT_EQ(catalog.categories()[0].title, s.a);  // the first naming, as sent
    ASSERT_EQ(catalog.items().size(), 1u);
    // The item gets its category name through the id "1", so it shows the spelling of the category
    // that was kept.
    EXPECT_EQ(catalog.items()[0].categoryName, s.a);
  }
}

std::vector<Programme> readGuide(const json& entries) {
  const JSONObjectReply reply = jsonObject(json{{"epg_listings", entries}}.dump());
  return parseEPGListings(reply.object);
}

// The entry stops 60 after its start, so entries at t and t + 60 adjoin without overlapping.
json guideEntry(const std::string& title, long long start) {
  return {{"title", title}, {"start_timestamp", start}, {"stop_timestamp", start + 60}};
}

TEST(CanonicalText, GuideEntriesWithOneStartAndOneTitleInTwoSpellingsAreOne) {
  const long long t = 1'700'000'000;
  for (const Spelling& s : spellings()) {
    SCOPED_TRACE(s.what);
    // The first two entries share a start and differ in spelling at most, while the third repeats
    // the second title at t + 60. If the spellings are equal, 2 entries stay, since another start
    // makes another programme; if not, all 3 stay.
    const std::vector<Programme> guide =
        readGuide(json::array({guideEntry(s.a, t), guideEntry(s.b, t), guideEntry(s.b, t + 60)}));
    ASSERT_EQ(guide.size(), s.equal ? 2u : 3u);
    EXPECT_EQ(guide[0].title, s.a);  // the first entry, as sent
    EXPECT_EQ(guide.back().title, s.b);
  }
}

TEST(CanonicalText, ProgrammeKeysHoldOneMemberPerSpellingOfATitle) {
  ProgrammeKeys seen;
  const long long t = 1'700'000'000;
  // The first title opens with the single character U+00C7, the second with a plain C followed by
  // the combining cedilla U+0327. The bytes differ but the text is the same.
  const json entries{{"a", guideEntry("\xC3\x87ocuk", t)}, {"b", guideEntry("C\xCC\xA7ocuk", t)}};
  const JSONObjectReply reply = jsonObject(entries.dump());
  EXPECT_TRUE(programmeEntry(*field(reply.object, "a"), seen));
  // The set filled by the call before carries over: start and title are already in it, so this
  // entry yields nothing and the set keeps its size of 1.
  EXPECT_FALSE(programmeEntry(*field(reply.object, "b"), seen));
  EXPECT_EQ(seen.size(), 1u);
}

json episode(const std::string& id, int number) {
  return {{"id", id}, {"container_extension", "mp4"}, {"season", 1}, {"episode_num", number}};
}

CatalogItem seriesEntry() {
  return CatalogItem("77", MediaKind::series, "Dizi", "5", "Yerli", "", "", "acct:v1", "", 0, 0, "",
                     "", 0);
}

// The season map is a dictionary keyed by text: two labels that are one text are one key, and
// the later value replaces the earlier, as for a repeated key.
TEST(CanonicalText, SeasonLabelsInTwoSpellingsAreOneKey) {
  for (const Spelling& s : spellings()) {
    SCOPED_TRACE(s.what);
    // Pieced together as text because a json object would sort its keys. The order matters here:
    // the label s.a has to come first for its episode to be the one replaced.
    const std::string body = "{\"episodes\":{" + json(s.a).dump() + ":[" + episode("1", 1).dump() +
                             "]," + json(s.b).dump() + ":[" + episode("2", 2).dump() + "]}}";
    const JSONObjectReply reply = jsonObject(body);
    const SeriesDetail detail = parseSeriesInfo(reply.object, seriesEntry());
    std::vector<std::string> ids;
    for (const CatalogItem& item : detail.episodes()) ids.push_back(item.id);
    // The episodes have different ids and numbers, so they don't clash with each other. If "1"
    // goes missing, the labels are the cause.
    const std::vector<std::string> expected =
        s.equal ? std::vector<std::string>{"2"} : std::vector<std::string>{"1", "2"};
    EXPECT_EQ(ids, expected);
  }
}

TEST(CanonicalText, EpisodeExtensionsAreLowerCasedAsUnicodeText) {
  // The Kelvin sign lower-cases to "k", as in the stream lists.
  json candidate = episode("1", 1);
  // These bytes are M, U+212A and V. Lower-casing ASCII letters alone would leave the sign in the
  // middle and never give "mkv".
  candidate["container_extension"] = "M\xE2\x84\xAAV";
  const JSONObjectReply reply =
      jsonObject(json{{"episodes", {{"1", json::array({candidate})}}}}.dump());
  const SeriesDetail detail = parseSeriesInfo(reply.object, seriesEntry());
  ASSERT_EQ(detail.episodes().size(), 1u);
  EXPECT_EQ(detail.episodes()[0].extension, "mkv");
}

TEST(CanonicalText, AnEntryOfTheCurrentSourceInAnotherSpellingIsAddressed) {
  ProviderSession session;
  session.accountID = "M\xC3\xBC\xC5\x9Fteri";  // precomposed
  session.sourceVersion = "src-7";
  session.origin = "https://cdn.example.com";
  session.username = "viewer";
  session.password = "secret";
  session.expiresAt = 1'000;
  for (const Spelling& s : spellings()) {
    SCOPED_TRACE(s.what);
    // The item names its source with s.a and the calls below pass s.b. The version after the colon
    // is the same in both, so the account's spelling alone decides.
    const CatalogItem item("9", MediaKind::movie, "Film", "3", "", "", "mp4", s.a + ":src-7", "", 0,
                           0, "", "", 0);
    if (s.equal) {
      EXPECT_EQ(personalReferenceObject(item, s.b + ":src-7")["id"], "9");
    } else {
      // Accounts that differ as text mean an item from another source, and it gets no reference at
      // all.
      EXPECT_EQ(errorOf([&] { personalReferenceObject(item, s.b + ":src-7"); }),
                VelmoraError::invalidData);
    }
  }
  // The session's account written with combining marks: u with U+0308 and s with U+0327. Compared
  // byte by byte, this source would not match the session's account and version joined by a colon,
  // and no address would come out.
  const CatalogItem decomposed("9", MediaKind::movie, "Film", "3", "", "", "mp4",
                               "Mu\xCC\x88s\xCC\xA7teri:src-7", "", 0, 0, "", "", 0);
  EXPECT_EQ(streamURL(decomposed, session, 0), "https://cdn.example.com/movie/viewer/secret/9.mp4");
}

}  // namespace
}  // namespace velmora
