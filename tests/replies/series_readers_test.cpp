/*
 * Exercises the readers for series details and programme guides, along with the small number and
 * time readers they can be checked against separately. Helpers build JSON text, jsonObject parses
 * it, and the reader under test gets the resulting object. Bad entries inside a list are dropped
 * one at a time, while a reply of the wrong shape or with too many entries is refused with a
 * VelmoraError. What survives is cleaned, freed of duplicates and sorted, so the tests give their
 * entries out of order on purpose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/error_testing.h"
#include "core/json/json_readers.h"
#include "core/replies/series_readers.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

// The series that episodes are built from. Its identifier, category name, artwork and scope come
// back in the expectations for episodes, so a change here has to be made there too.
CatalogItem seriesEntry() {
  CatalogItem series("77", MediaKind::series, "Diziler", "5", "Yerli Diziler",
                     "https://img.example/s.jpg", "", "acc:v1", "", 0, 0, "", "", 0);
  return series;
}

using testing::errorOf;

SeriesDetail readSeries(const std::string& body, const CatalogItem& series = seriesEntry()) {
  const JSONObjectReply reply = jsonObject(body);
  return parseSeriesInfo(reply.object, series);
}

// The id, season and number go in as raw JSON, so the caller decides the type: "10" gives a number
// and "\"10\"" a string. Extra text must start with a comma, and it may repeat a key written
// earlier.
std::string episode(const std::string& id, const std::string& season, const std::string& number,
                    const std::string& extra = "") {
  return R"({"id":)" + id + R"(,"container_extension":"mp4","season":)" + season +
         R"(,"episode_num":)" + number + extra + "}";
}

// Zero stands for "no usable number", whatever the cause. The limit passed in is itself allowed:
// 999 is kept and 1000 gives 0. Text is limited in length as well as value, since "00001" reads as
// 1 but the six characters of "000001" give 0.
TEST(EpisodeNumberTest, Table) {
  struct Case {
    const char* json;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"\"02\"", 2}, {"3", 3},         {"\"3\"", 3},      {"\"0\"", 0},     {"\"1000\"", 0},
      {"1000", 0},   {"\"1.5\"", 0},   {"1.5", 0},        {"\"999\"", 999}, {"true", 0},
      {"null", 0},   {"\"00001\"", 1}, {"\"000001\"", 0}, {"\" 3\"", 0},    {"\"3\\n\"", 0},
  };
  for (const Case& c : cases) {
    const JSONObjectReply reply = jsonObject(std::string("{\"v\":") + c.json + "}");
    EXPECT_EQ(episodeNumber(field(reply.object, "v"), 999), c.expected) << c.json;
  }
  // A missing key must read like a null one.
  const JSONObjectReply empty = jsonObject("{}");
  EXPECT_EQ(episodeNumber(field(empty.object, "v"), 999), 0);
}

// Season 2 comes first in the reply, and within season 1 episode 10 comes before episode 2. The
// two entries that aren't objects are skipped without harming their neighbours.
TEST(SeriesInfoTest, EpisodesAreSortedIntoSeasonsAndBuiltFromTheSeries) {
  const SeriesDetail detail = readSeries(
      R"({"episodes":{"2":[)" + episode("\"30\"", "2", "1") + R"(],"1":[)" +
      episode(
          "10", "\"1\"", "\"10\"",
          R"(,"title":"  Son  Bölüm ","info":{"plot":"Özet","movie_image":"https://img.example/e.jpg"})") +
      "," + episode("\"9\"", "1", "2", R"(,"title":"","container_extension":"MP4")") + "," +
      R"("not an episode",null]}})");
  ASSERT_EQ(detail.seasons.size(), 2u);
  EXPECT_EQ(detail.seasons[0].number, 1);
  ASSERT_EQ(detail.seasons[0].episodes.size(), 2u);
  const CatalogItem& first = detail.seasons[0].episodes[0];
  EXPECT_EQ(first.id, "9");
  EXPECT_EQ(first.episode, 2);
  // The title in the reply is empty, so one is made from the episode number, 2.
  EXPECT_EQ(first.title, "2. Bölüm");
  EXPECT_EQ(first.sourceTitle, "2. Bölüm");
  // The extra text repeats container_extension as "MP4". The last value counts and is turned to
  // lower case.
  EXPECT_EQ(first.extension, "mp4");
  // Without an image of its own the episode takes the artwork of the series.
  EXPECT_EQ(first.artworkURL, "https://img.example/s.jpg");
  // The key joins the kind, the series identifier and the episode's own identifier.
  EXPECT_EQ(first.key(), "episode:77:9");
  EXPECT_EQ(first.scope, "acc:v1");
  EXPECT_EQ(first.categoryName, "Yerli Diziler");
  const CatalogItem& second = detail.seasons[0].episodes[1];
  // Outer spaces are trimmed and the double space inside becomes one.
  EXPECT_EQ(second.title, "Son Bölüm");
  EXPECT_EQ(second.description, "Özet");
  EXPECT_EQ(second.artworkURL, "https://img.example/e.jpg");
  EXPECT_EQ(detail.seasons[1].episodes.at(0).id, "30");
  EXPECT_EQ(detail.episodes().size(), 3u);
}

// Each candidate is the one entry of its season, so an empty season list shows both that the
// episode was dropped and that no empty season was left behind.
TEST(SeriesInfoTest, DroppedEpisodes) {
  const std::vector<std::string> dropped = {
      R"({"id":"1","season":1,"episode_num":1})",                               // no extension
      R"({"id":"1","container_extension":"flv","season":1,"episode_num":1})",   // not playable
      R"({"id":"01","container_extension":"mkv","season":1,"episode_num":1})",  // bad id
      episode("1", "0", "1"),
      episode("1", "1000", "1"),
      episode("1", "\"1.5\"", "1"),
      episode("1", "1", "10000"),
      episode("true", "1", "1"),
  };
  for (const std::string& candidate : dropped) {
    EXPECT_TRUE(readSeries(R"({"episodes":{"1":[)" + candidate + "]}}").seasons.empty())
        << candidate;
  }
  // A repeated identifier keeps one episode.
  const SeriesDetail twice = readSeries(R"({"episodes":{"1":[)" + episode("5", "1", "1") + "," +
                                        episode("\"5\"", "1", "2") + "]}}");
  // The number 5 and the text "5" are the same identifier once read, even though the episode
  // numbers differ.
  EXPECT_EQ(twice.episodes().size(), 1u);
}

// Season and episode number are equal here, so the identifier decides. Compared as text, "10"
// would come before "9".
TEST(SeriesInfoTest, NumericIdentifierOrderBreaksTies) {
  const SeriesDetail detail = readSeries(R"({"episodes":{"1":[)" + episode("10", "1", "1") + "," +
                                         episode("9", "1", "1") + "]}}");
  ASSERT_EQ(detail.episodes().size(), 2u);
  EXPECT_EQ(detail.episodes()[0].id, "9");
}

TEST(SeriesInfoTest, RefusedReplies) {
  std::string big = R"({"episodes":{"1":[)";
  // Zeros are not episodes, but they count towards the size limits, which keeps the oversized
  // replies short to write.
  for (int i = 0; i < 5'001; ++i) big += i ? ",0" : "0";
  big += "]}}";
  // Two seasons of 3,000 entries. Neither is as long as the refused list of 5,001, but together
  // they make 6,000, and that total is reported as limit instead of invalidData.
  std::string twoHalves = R"({"episodes":{"1":[)";
  for (int i = 0; i < 3'000; ++i) twoHalves += i ? ",0" : "0";
  twoHalves += "],\"2\":[";
  for (int i = 0; i < 3'000; ++i) twoHalves += i ? ",0" : "0";
  twoHalves += "]}}";
  struct Case {
    std::string body;
    VelmoraError::Case expected;
  };
  const std::vector<Case> cases = {
      {"{}", VelmoraError::invalidData},
      {R"({"episodes":[]})", VelmoraError::invalidData},
      {R"({"episodes":{"1":{}}})", VelmoraError::invalidData},
      {R"({"episodes":{"1":null}})", VelmoraError::invalidData},
      {big, VelmoraError::invalidData},
      {twoHalves, VelmoraError::limit},
  };
  for (const Case& c : cases) {
    // The body is cut to 40 characters in the message because the large ones run to thousands.
    EXPECT_EQ(errorOf([&] { readSeries(c.body); }), c.expected) << c.body.substr(0, 40);
  }
  CatalogItem film = seriesEntry();
  film.kind = MediaKind::movie;
  // This body is valid, as the next line shows, so the refusal comes from the kind of the item.
  EXPECT_EQ(errorOf([&] { readSeries(R"({"episodes":{}})", film); }), VelmoraError::invalidData);
  EXPECT_TRUE(readSeries(R"({"episodes":{}})").seasons.empty());
}

// A rating flagged true outranks a plain one: 7 stays although the reply offers 9. A plain rating
// gives way to the reply, and an imdb_rating replaces even a flagged one. With nothing in the
// reply the old rating stands.
TEST(SeriesInfoTest, RatingFromTheReplyInformation) {
  CatalogItem imdb = seriesEntry();
  imdb.rating = ContentRating{7, true};
  EXPECT_EQ(readSeries(R"({"episodes":{},"info":{"rating":9}})", imdb).series.rating,
            (ContentRating{7, true}));
  CatalogItem plain = seriesEntry();
  plain.rating = ContentRating{6, false};
  // A rating out of five is doubled to fit the scale of ten, so 4 becomes 8.
  EXPECT_EQ(readSeries(R"({"episodes":{},"info":{"rating_5based":4}})", plain).series.rating,
            (ContentRating{8, false}));
  EXPECT_EQ(readSeries(R"({"episodes":{},"info":{"imdb_rating":8.5}})", imdb).series.rating,
            (ContentRating{8.5, true}));
  EXPECT_EQ(readSeries(R"({"episodes":{},"info":{}})", plain).series.rating,
            (ContentRating{6, false}));
}

// Seconds, milliseconds and ISO 8601 dates all end up as Unix seconds: 1700000000000 is divided by
// 1000, and 01:13:20 at +03:00 is 22:13:20 UTC the day before. Text with outer spaces, or a date
// without the T, gives no value.
TEST(ProgrammeTimeTest, Table) {
  struct Case {
    const char* json;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1700000000", 1'700'000'000.0},
      {"\"1700000000\"", 1'700'000'000.0},
      {"1700000000000", 1'700'000'000.0},
      {"\"1700000000000\"", 1'700'000'000.0},
      {"\"1.7e9\"", 1'700'000'000.0},
      {"\"0x10\"", 16.0},
      {"\"2023-11-14T22:13:20Z\"", 1'700'000'000.0},
      {"\"2023-11-15T01:13:20+03:00\"", 1'700'000'000.0},
      {"\" 1700000000\"", std::nullopt},
      {"\"1700000000 \"", std::nullopt},
      {"\"2023-11-14 22:13:20\"", std::nullopt},
      {"\"inf\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    const JSONObjectReply reply = jsonObject(std::string("{\"v\":") + c.json + "}");
    EXPECT_EQ(programmeTime(field(reply.object, "v")), c.expected) << c.json;
  }
}

std::vector<Programme> readGuide(const std::string& entries) {
  const JSONObjectReply reply = jsonObject(R"({"epg_listings":[)" + entries + "]}");
  return parseEPGListings(reply.object);
}

// Writes the start as a bare number and the end as quoted text, so both forms are read in a single
// entry. The key names can be changed to reach the alternative pair, "start" and "end".
std::string guideEntry(const std::string& title, long long start, long long end,
                       const std::string& startKey = "start_timestamp",
                       const std::string& endKey = "stop_timestamp") {
  return R"({"title":")" + title + R"(",")" + startKey + R"(":)" + std::to_string(start) + R"(,")" +
         endKey + R"(":")" + std::to_string(end) + R"("})";
}

// Five entries go in and four come out. Once its double space is cleaned, "Maç  Özeti" has the
// title and start of the next entry, so one of them goes, although their ends differ. The same
// title at t + 7200 is another showing and stays.
TEST(EPGListingsTest, EntriesAreCleanedDedupedAndSorted) {
  const long long t = 1'700'000'000;
  // "SGFiZXJsZXI=" is Base64 for "Haberler"; "QQ==" would decode to a bare "A".
  const std::vector<Programme> guide =
      readGuide(guideEntry("SGFiZXJsZXI=", t + 3600, t + 7200) + "," +
                guideEntry("Maç  Özeti", t, t + 3600) + "," + guideEntry("Maç Özeti", t, t + 1800) +
                "," + guideEntry("Maç Özeti", t + 7200, t + 9000) + "," +
                guideEntry("Film", (t + 100) * 1000, t + 200, "start", "end"));
  ASSERT_EQ(guide.size(), 4u);
  EXPECT_EQ(guide[0].title, "Maç Özeti");
  EXPECT_EQ(guide[0].startsAt, dateFromUnixSeconds(static_cast<double>(t)));
  // Its start was given in milliseconds and comes out as t + 100, which puts it second.
  EXPECT_EQ(guide[1].title, "Film");
  EXPECT_EQ(guide[2].title, "Haberler");
  EXPECT_EQ(guide[3].title, "Maç Özeti");
}

// The first three rows fail on duration: over a day, zero and negative. "Eski" and "Gelecek" last
// 101 seconds each, so they fail on the date range instead: one starts a second before the year
// 2000, the other ends a second after 2100 begins, both in UTC.
TEST(EPGListingsTest, DroppedEntries) {
  const long long t = 1'700'000'000;
  const std::vector<std::string> dropped = {
      guideEntry("Uzun", t, t + 86'401),
      guideEntry("Sıfır", t, t),
      guideEntry("Ters", t, t - 1),
      guideEntry("Eski", 946'684'799, 946'684'900),
      guideEntry("Gelecek", 4'102'444'700, 4'102'444'801),
      guideEntry("   ", t, t + 60),
      R"({"title":5,"start_timestamp":1700000000,"stop_timestamp":1700000060})",
      R"({"title":"Saatsiz"})",
      R"("metin")",
      R"({"title":")" + std::string(2'049, 'a') +
          R"(","start_timestamp":1700000000,"stop_timestamp":1700000060})",
  };
  for (const std::string& entry : dropped) {
    EXPECT_TRUE(readGuide(entry).empty()) << entry.substr(0, 60);
  }
  // Exactly one day is still allowed.
  EXPECT_EQ(readGuide(guideEntry("Tam gün", t, t + 86'400)).size(), 1u);
}

// A title is replaced by its decoded form when that form is clean text, and is otherwise shown as
// it came. This protects ordinary words that happen to look like Base64: "Spor" would decode to
// the bytes 4A 9A 2B, and 9A can't start a UTF-8 character.
TEST(EPGListingsTest, Base64TitlesDecodeOnlyToCleanText) {
  const long long t = 1'700'000'000;
  struct Case {
    const char* raw;
    const char* shown;
  };
  const Case cases[] = {
      {"SGFiZXJsZXI=", "Haberler"},
      {"SGFiZXJsZXI", "SGFiZXJsZXI"},    // not a multiple of four
      {"SGFi ZXJs", "SGFi ZXJs"},        // white space is not Base64
      {"/w==", "/w=="},                  // decodes to invalid UTF-8
      {"QQlC", "QQlC"},                  // decodes to "A\tB": a control character
      {"SGFi\\u003dZXJ=", "SGFi=ZXJ="},  // "=" before the end
      {"Spor", "Spor"},                  // Base64 alphabet, but decodes to invalid UTF-8
  };
  for (const Case& c : cases) {
    const std::vector<Programme> guide = readGuide(guideEntry(c.raw, t, t + 60));
    // Stops here if the entry was dropped, since guide[0] would then be out of range.
    ASSERT_EQ(guide.size(), 1u) << c.raw;
    EXPECT_EQ(guide[0].title, c.shown) << c.raw;
  }
}

TEST(EPGListingsTest, RefusedReplies) {
  std::string full = R"({"epg_listings":[)";
  for (int i = 0; i < 4'097; ++i) full += i ? ",0" : "0";
  full += "]}";
  for (const std::string& body : {std::string("{}"), std::string(R"({"epg_listings":{}})"), full}) {
    const JSONObjectReply reply = jsonObject(body);
    EXPECT_EQ(errorOf([&] { parseEPGListings(reply.object); }), VelmoraError::invalidData);
  }
  // The text ends in ",0]}", so removing two characters from the fourth last takes off one comma
  // and one zero and leaves valid JSON.
  full.erase(full.size() - 4, 2);  // 4,096 entries
  const JSONObjectReply reply = jsonObject(full);
  // At the limit the reply is accepted. The guide is empty because zeros are not programme
  // entries.
  EXPECT_TRUE(parseEPGListings(reply.object).empty());
}

}  // namespace
}  // namespace velmora
