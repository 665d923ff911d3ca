// The series-info and programme-guide readers. One input is a JSON object read both as a
// "get_series_info" reply ("episodes", "info") and as a "get_short_epg" reply
// ("epg_listings"). Checked:
//   - the readers throw only VelmoraError (invalidData, or limit for too many episodes);
//   - seasons come in increasing number order, episodes in increasing episode order within
//     each, every episode is playable (panel identifier unique in the series, allowed
//     extension, season 1-999, episode 1-9999), titled, and built from the series entry;
//   - a series' coded form is the tree encoder's byte for byte and decodes to an equal value;
//   - guide entries are sorted by start, end after they start, last at most a day, have a
//     title, and no two share a start and a title (titles compared as canonically equivalent
//     text); each decodes from its coded form to an equal entry.
#include <set>
#include <string>
#include <utility>

#include "core/json/json_coding.h"
#include "core/json/json_readers.h"
#include "core/replies/panel_readers.h"
#include "core/replies/series_readers.h"
#include "core/text/unicode.h"
#include "fuzz_support.h"

using namespace velmora;

namespace {

CatalogItem seriesEntry(std::optional<ContentRating> rating) {
  CatalogItem series("77", MediaKind::series, "Diziler", "5", "Yerli Diziler",
                     "https://img.example/s.jpg", "", "acc:v1", "", 0, 0, "", "", 0);
  series.rating = rating;
  return series;
}

void checkSeries(const SeriesDetail& detail, const CatalogItem& series) {
  FUZZ_CHECK(detail.series.id == series.id && detail.series.scope == series.scope);
  std::set<std::string> ids;
  std::int64_t lastSeason = 0;
  for (const Season& season : detail.seasons) {
    FUZZ_CHECK(season.number > lastSeason && season.number <= 999);
    FUZZ_CHECK(!season.episodes.empty());
    lastSeason = season.number;
    std::int64_t lastEpisode = 0;
    for (const CatalogItem& episode : season.episodes) {
      FUZZ_CHECK(episode.kind == MediaKind::episode);
      FUZZ_CHECK(episode.season == season.number);
      FUZZ_CHECK(episode.episode >= lastEpisode && episode.episode >= 1 &&
                 episode.episode <= 9'999);
      lastEpisode = episode.episode;
      FUZZ_CHECK(isPanelIdentifierText(episode.id));
      FUZZ_CHECK(ids.insert(episode.id).second);
      FUZZ_CHECK(isAllowedStreamExtension(episode.extension));
      FUZZ_CHECK(!episode.title.empty());
      FUZZ_CHECK(episode.seriesID == series.id && episode.scope == series.scope);
      FUZZ_CHECK(episode.artworkURL.empty() || episode.artworkURL.starts_with("https:"));
    }
  }
  const std::string coded = encodeJSONText(detail);
  FUZZ_CHECK(coded == encodeJSON(detail).dump());
  const JSONDocument document = JSONDocument::parse(coded);
  FUZZ_CHECK(decodeJSON<SeriesDetail>(document.root()) == detail);
}

void checkGuide(const std::vector<Programme>& guide) {
  constexpr double kDay = 86'400;
  std::set<std::pair<double, std::string>> keys;
  for (std::size_t i = 0; i < guide.size(); ++i) {
    const Programme& programme = guide[i];
    if (i > 0) FUZZ_CHECK(guide[i - 1].startsAt <= programme.startsAt);
    FUZZ_CHECK(programme.startsAt < programme.endsAt);
    // A guide time is read as Unix seconds; turning it into a date may round by a few ulps.
    FUZZ_CHECK(programme.endsAt - programme.startsAt <= kDay + 1e-6);
    FUZZ_CHECK(!programme.title.empty());
    FUZZ_CHECK(keys.emplace(programme.startsAt, text::canonicalKey(programme.title)).second);
    const JSONDocument document = JSONDocument::parse(encodeJSON(programme).dump());
    FUZZ_CHECK(decodeJSON<Programme>(document.root()) == programme);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<JSONObjectReply> reply;
  if (!fuzzing::refusedOnlyAs({VelmoraError::invalidData, VelmoraError::limit},
                              [&] { reply.emplace(jsonObject(fuzzing::bytesOf(data, size))); })) {
    return 0;
  }
  for (const auto& rating :
       {std::optional<ContentRating>(), std::optional<ContentRating>(ContentRating{7.5, true})}) {
    const CatalogItem series = seriesEntry(rating);
    std::optional<SeriesDetail> detail;
    if (fuzzing::refusedOnlyAs({VelmoraError::invalidData, VelmoraError::limit},
                               [&] { detail.emplace(parseSeriesInfo(reply->object, series)); })) {
      checkSeries(*detail, series);
    }
  }
  std::optional<std::vector<Programme>> guide;
  if (fuzzing::refusedOnlyAs({VelmoraError::invalidData},
                             [&] { guide.emplace(parseEPGListings(reply->object)); })) {
    checkGuide(*guide);
  }
  return 0;
}
