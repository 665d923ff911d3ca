// The pure pieces of the personal library and the positions: the strict reading of the
// service's positions, metric bodies, the continue-watching list and the favourite order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/json/json_readers.h"
#include "core/lineup/live_projection.h"
#include "core/repository/continue_watching.h"
#include "core/repository/favorite_resolution.h"
#include "core/repository/playback_metric_body.h"
#include "core/repository/remote_positions_reply.h"

namespace velmora {
namespace {

using nlohmann::json;

// The fixed clock given to the parser in every test, so the bound on future times can be checked
// to the millisecond.
constexpr Date kNow = 800'000'000;
// The same moment in Unix milliseconds, the unit in which the replies carry recordedAt.
const double kNowMilliseconds = unixSecondsFromDate(kNow) * 1000.0;
const std::string kScope = "acc:v1";

// Goes through text and jsonObject rather than handing the built value over, so the parser sees
// what a reply body would yield. An empty optional means the whole reply was rejected; an accepted
// reply without entries gives an engaged, empty vector. The "v1" here has to match the version
// that reply() writes, or every case would fail for that reason alone.
std::optional<std::vector<PlaybackPosition>> parsed(const json& reply) {
  const std::string text = reply.dump();
  const JSONObjectReply object = jsonObject(text);
  return parseRemotePositions(object.object, "v1", kNow);
}

// The id is a json value, not a string, so that a case can pass a number. For the series, leaving
// the argument out writes no seriesId at all, while passing nullptr writes an explicit null; the
// tests rely on both forms.
json entry(const char* kind, json id, double seconds, double recordedAt,
           std::optional<json> series = std::nullopt) {
  json out = {
      {"kind", kind}, {"id", std::move(id)}, {"seconds", seconds}, {"recordedAt", recordedAt}};
  if (series) out["seriesId"] = *series;
  return out;
}

json reply(json items) {
  return {{"sourceVersion", "v1"}, {"items", std::move(items)}};
}

TEST(RemotePositionsReply, AcceptsWellFormedPositionsInReplyOrder) {
  // Covers the lower edges too: a recordedAt equal to the clock and a position of 0 seconds are
  // both accepted.
  const auto positions =
      parsed(reply({entry("episode", "12", 300, kNowMilliseconds, "7"),
                    entry("movie", "5", 0, 1.7e12, nullptr), entry("live", "9", 1, 1.7e12)}));
  ASSERT_TRUE(positions);
  ASSERT_EQ(positions->size(), 3u);
  EXPECT_EQ((*positions)[0].seriesId, "7");
  EXPECT_EQ((*positions)[1].id, "5");
  EXPECT_FALSE((*positions)[1].seriesId);     // null is absent
  EXPECT_TRUE(parsed(reply(json::array())));  // nothing to merge is still a merged reply
}

TEST(RemotePositionsReply, OneBadEntryOrAnyBadFrameRejectsTheWholeReply) {
  const json good = entry("movie", "5", 10, 1.7e12);
  // 86'400'000 is one day in milliseconds. Sums of this size are exact in a double, so adding 1 in
  // the table below really lands one millisecond past the bound.
  const double dayAhead = kNowMilliseconds + 86'400'000.0;
  struct Case {
    const char* what;
    json reply;
  };
  // Each copy is acceptable by itself, so only the list as a whole can be the reason for the
  // refusal.
  json tooMany = json::array();
  for (int i = 0; i < 2001; ++i) tooMany.push_back(good);
  // Each row should stay wrong in one respect, or it no longer shows which check refused it. Where
  // a good entry stands before the bad one, a parser that kept the entries read so far would fail
  // the row. The two 64-bit rows lie just outside the signed range of about ±9.22e18, where
  // converting the double to an integer would be undefined behaviour.
  const std::vector<Case> cases = {
      {"empty object", json::object()},
      {"another source version", {{"sourceVersion", "v2"}, {"items", {good}}}},
      {"source version not text", {{"sourceVersion", 1}, {"items", {good}}}},
      {"no items", {{"sourceVersion", "v1"}}},
      {"items not a list", {{"sourceVersion", "v1"}, {"items", good}}},
      {"2001 entries", reply(tooMany)},
      {"entry not an object", reply({good, "5"})},
      {"unknown kind", reply({good, entry("film", "5", 1, 1.7e12)})},
      {"id as a number", reply({entry("movie", 5, 1, 1.7e12)})},
      {"id not a panel identifier", reply({entry("movie", "05", 1, 1.7e12)})},
      {"id too long", reply({entry("movie", "1234567890123456", 1, 1.7e12)})},
      {"episode without series", reply({entry("episode", "5", 1, 1.7e12)})},
      {"episode with a bad series", reply({entry("episode", "5", 1, 1.7e12, "x")})},
      {"film with a series", reply({entry("movie", "5", 1, 1.7e12, "7")})},
      {"negative seconds", reply({entry("movie", "5", -1, 1.7e12)})},
      {"seconds as text",
       reply({{{"kind", "movie"}, {"id", "5"}, {"seconds", "1"}, {"recordedAt", 1.7e12}}})},
      {"recordedAt missing", reply({{{"kind", "movie"}, {"id", "5"}, {"seconds", 1}}})},
      {"recordedAt over a day ahead", reply({entry("movie", "5", 1, dayAhead + 1)})},
      {"recordedAt beyond 64 bits", reply({entry("movie", "5", 1, 9.3e18)})},
      {"recordedAt below 64 bits", reply({entry("movie", "5", 1, -9.3e18)})},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(parsed(c.reply)) << c.what;
  }
  // The edge of the future bound itself is accepted.
  EXPECT_TRUE(parsed(reply({entry("movie", "5", 1, dayAhead)})));
}

TEST(PlaybackMetricBody, StartTakesPrecedenceAndEngineNeverExceedsTotal) {
  // An empty optional among the inputs is a value that was not measured; an empty body means there
  // is nothing to report.
  struct Case {
    std::optional<std::int64_t> startup, engine, stall;
    std::optional<json> body;
  };
  // A start needs both startup and engine: 1200 and 1500 give total 1200 with engine cut to 1200,
  // and a startup without an engine time gives no body. A stall is reported only when there is no
  // startup, and the engine time is then left out.
  const std::vector<Case> cases = {
      {1200,
       1500,
       {},
       json{{"kind", "movie"}, {"event", "start"}, {"total", 1200}, {"engine", 1200}}},
      {1200, 800, 300,
       json{{"kind", "movie"}, {"event", "start"}, {"total", 1200}, {"engine", 800}}},
      {{}, 800, 300, json{{"kind", "movie"}, {"event", "stall"}, {"duration", 300}}},
      {1200, {}, {}, std::nullopt},
      {{}, {}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(playbackMetricBody(MediaKind::movie, c.startup, c.engine, c.stall), c.body);
  }
  const auto body = playbackMetricBody(MediaKind::episode, 10, 5, {});
  ASSERT_TRUE(body);
  // Checked separately because json compares 1200 and 1200.0 as equal, so the table above would
  // not notice a total written as a floating-point number.
  EXPECT_TRUE((*body)["total"].is_number_integer());
  EXPECT_EQ((*body)["kind"], "episode");
}

CatalogItem item(std::string id, MediaKind kind) {
  return CatalogItem(std::move(id), kind, "Ad", "1", "Kategori", "", "mp4", kScope, "", 0, 0, "",
                     "", 0);
}

// The last field is 1 here and in episodeOf, so the order of a list in these tests rests only on
// the order of the vector.
PlaybackPosition film(std::string id, double seconds) {
  return {MediaKind::movie, std::move(id), std::nullopt, seconds, 1};
}
PlaybackPosition episodeOf(std::string series, std::string id, double seconds) {
  return {MediaKind::episode, std::move(id), std::move(series), seconds, 1};
}

std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.id);
  return out;
}

TEST(ContinueWatching, SeriesOnceAtItsNewestPlaceAndFinishedFilmsHideOlderPositions) {
  CatalogItem merged = item("10", MediaKind::movie);
  merged.movieAliases = std::map<std::string, std::string>{{"11", "mkv"}};
  // No listing has the id 11, so a position for it can reach film 10 only through the alias.
  const Catalog movies(MediaKind::movie, {merged, item("20", MediaKind::movie)});
  const Catalog series(MediaKind::series,
                       {item("7", MediaKind::series), item("8", MediaKind::series)});

  // Newest first.
  const std::vector<PlaybackPosition> positions = {
      episodeOf("7", "71", 0),     // finished: hides nothing
      film("11", 0),               // the film of 10 finished under its alias
      episodeOf("8", "81", 120),   //
      film("10", 900),             // older, same film: not listed
      episodeOf("7", "72", 300),   // the series 7 comes in here
      episodeOf("8", "82", 60),    // series 8 is already listed
      episodeOf("99", "991", 60),  // an unknown series is skipped
      film("20", 50),
  };
  // Episodes come out as their series: 81 gives "8" and 72 gives "7".
  EXPECT_EQ(ids(continueWatchingList(positions, &movies, &series)),
            (std::vector<std::string>{"8", "7", "20"}));
  // A catalogue that was not loaded resolves nothing of its kind.
  EXPECT_EQ(ids(continueWatchingList(positions, nullptr, &series)),
            (std::vector<std::string>{"8", "7"}));
  EXPECT_TRUE(continueWatchingNeeds(positions, MediaKind::movie));
  // A finished position needs no catalogue, so a film at 0 does not ask for the films. The next
  // line is the same for series, which are needed only by unfinished episodes.
  EXPECT_FALSE(continueWatchingNeeds({film("10", 0), episodeOf("7", "1", 5)}, MediaKind::movie));
  EXPECT_FALSE(continueWatchingNeeds({film("10", 5), episodeOf("7", "1", 0)}, MediaKind::series));
}

TEST(ContinueWatching, HoldsTheTwentyFourNewest) {
  std::vector<CatalogItem> items;
  std::vector<PlaybackPosition> positions;
  // The films are all different, since repeats would collapse into one entry, and each id is also
  // its rank: 1 is the newest, and 25 to 30 fall off the end.
  for (int i = 1; i <= 30; ++i) {
    items.push_back(item(std::to_string(i), MediaKind::movie));
    positions.push_back(film(std::to_string(i), 10));
  }
  const Catalog movies(MediaKind::movie, items);
  const auto list = continueWatchingList(positions, &movies, nullptr);
  ASSERT_EQ(list.size(), 24u);
  EXPECT_EQ(list.front().id, "1");
  EXPECT_EQ(list.back().id, "24");
}

PersonalReference reference(MediaKind kind, std::string id) {
  return {kind, std::move(id), "", "v1"};
}

TEST(FavoriteResolution, IdsInTextOrderAliasesWinAndEachItemOnce) {
  CatalogItem listing = item("300", MediaKind::movie);
  listing.movieAliases = std::map<std::string, std::string>{{"20", "mkv"}};
  // "20" is also another listing's own id: the alias wins.
  const Catalog movies(MediaKind::movie,
                       {item("20", MediaKind::movie), listing, item("100", MediaKind::movie)});
  // Reference 20 leads to listing 300, so listing 20 itself never appears. The series reference
  // shares the id 100 with a film and must be passed over when films are asked for.
  const PersonalReferenceSet references = {
      reference(MediaKind::movie, "20"), reference(MediaKind::movie, "300"),
      reference(MediaKind::movie, "100"), reference(MediaKind::movie, "404"),
      reference(MediaKind::series, "100")};
  std::unordered_set<std::string> seen;
  std::vector<CatalogItem> out;
  appendFavorites(MediaKind::movie, references, movies, nullptr, seen, out);
  // "100" < "20" < "300" as text; 20 and 300 are one film; 404 is gone from the catalogue.
  EXPECT_EQ(ids(out), (std::vector<std::string>{"100", "300"}));
  EXPECT_TRUE(hasReferenceOfKind(references, MediaKind::series));
  EXPECT_FALSE(hasReferenceOfKind(references, MediaKind::live));
}

TEST(FavoriteResolution, LiveFavouritesAreTheCanonicalChannelOfTheirGroup) {
  const CatalogItem canonical = item("1", MediaKind::live);
  // The map takes each stream id to its channel: 2 and 1 both lead to 1, which is listed once, and
  // 3 has no entry and is dropped.
  const LiveProjection projection(
      Catalog(MediaKind::live, {canonical}), {{"1", "1"}, {"2", "1"}},
      LiveProjection::Originals(Catalog(MediaKind::live, {canonical, item("2", MediaKind::live)})));
  const PersonalReferenceSet references = {reference(MediaKind::live, "2"),
                                           reference(MediaKind::live, "1"),
                                           reference(MediaKind::live, "3")};
  std::unordered_set<std::string> seen;
  std::vector<CatalogItem> out;
  // The catalogue passed here is empty, so the channel can only have come from the projection.
  appendFavorites(MediaKind::live, references, Catalog(MediaKind::live), &projection, seen, out);
  EXPECT_EQ(ids(out), (std::vector<std::string>{"1"}));
  out.clear();
  // Without this the last check would prove nothing: channel 1 would still count as seen and be
  // skipped even if a missing projection were handled differently.
  seen.clear();
  appendFavorites(MediaKind::live, references, Catalog(MediaKind::live), nullptr, seen, out);
  EXPECT_TRUE(out.empty());  // no line-up, no live favourites
}

}  // namespace
}  // namespace velmora
