/*
 * Builds a fake IPTV panel's data and renders its replies as JSON text. generate() takes live and
 * film replies from the seeded generators, parses them back to collect ids and group films by
 * category, then writes a series list of its own. The id sets decide what the later lookups
 * recognise; details of a series or film are composed on request, not stored. Series and episode
 * ids follow formulas that generate() and seriesInfo() both compute, so a change in one needs the
 * same change in the other.
 */
#include "tools/fake-service/panel_catalogue.h"

#include "bench/support/film_generator.h"
#include "bench/support/panel_generator.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace velmora::fake {

namespace {

using nlohmann::json;

// The live generator draws its categories from 1 to 420.
constexpr std::size_t kLiveCategories = 420;
// Each series has a block of 100 episode ids, so the product of these two must not exceed 100, or
// neighbouring series would share ids.
constexpr int kSeasons = 2;
constexpr int kEpisodesPerSeason = 3;

// Panels send identifiers as numbers or as digit texts; both count.
std::string identifierText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  // The number 42 and the text "42" give the same key. Any other type falls through to empty text.
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  return {};
}

std::string base64(const std::string& text) {
  return QByteArray::fromStdString(text).toBase64().toStdString();
}

constexpr const char* kSeriesNames[] = {"Kıyı Evi",      "Son Liman",      "Dağ Yolu",
                                        "Eski Konak",    "Gece Vardiyası", "Mavi Tren",
                                        "Kuzey Rüzgârı", "Ada Günleri"};

}  // namespace

PanelCatalogue PanelCatalogue::generate(PanelCatalogueSize size, std::uint64_t seed) {
  PanelCatalogue catalogue;
  catalogue.liveStreams = bench::generateLiveStreamsReply(size.live, seed);
  catalogue.liveCategories = bench::generateLiveCategoriesReply(kLiveCategories, seed);
  bench::FilmsReply films = bench::generateBuiltInFilmsReply(size.films, seed);
  catalogue.vodStreams = std::move(films.streams);
  catalogue.vodCategories = std::move(films.categories);

  for (const json& stream : json::parse(catalogue.liveStreams)) {
    // An entry without a usable id stays in the reply text but is left out of the set, so lookups
    // by id treat it as unknown.
    if (auto id = identifierText(stream.value("stream_id", json())); !id.empty()) {
      catalogue.liveIDs.insert(std::move(id));
    }
  }
  std::map<std::string, json> filmsByCategory;
  for (const json& film : json::parse(catalogue.vodStreams)) {
    if (auto id = identifierText(film.value("stream_id", json())); !id.empty()) {
      catalogue.filmIDs.insert(std::move(id));
    }
    // Films are grouped even when they have no usable id, and those without a readable category
    // land under the empty key. try_emplace leaves an existing list alone, so the fresh array
    // counts only for a category's first film.
    auto [list, added] = filmsByCategory.try_emplace(identifierText(film.value("category_id", json())),
                                                     json::array());
    list->second.push_back(film);
  }
  // Each group is serialised once here, so a request for one category needs a map lookup instead
  // of a parse of the whole film reply.
  for (const auto& [category, films] : filmsByCategory) {
    catalogue.vodStreamsByCategory.emplace(category, films.dump());
  }

  catalogue.seriesCategories =
      json::array(
          {{{"category_id", "20"}, {"category_name", "TR | Yerli Diziler"}, {"parent_id", 0}},
           {{"category_id", "21"}, {"category_name", "TR | Yabancı Diziler"}, {"parent_id", 0}}})
          .dump();
  json series = json::array();
  constexpr std::size_t kNames = std::size(kSeriesNames);
  for (std::size_t i = 0; i < size.series; ++i) {
    // seriesInfo() subtracts the same 3001 to get i back from the id.
    const std::string id = std::to_string(3001 + i);
    std::string name = kSeriesNames[i % kNames];
    // The eight names repeat with a round number: i = 7 gives "Ada Günleri", i = 8 gives "Kıyı Evi
    // 2" and i = 16 gives "Kıyı Evi 3".
    if (i >= kNames) name.append(" ").append(std::to_string(i / kNames + 1));
    series.push_back({{"num", i + 1},
                      {"name", name},
                      {"series_id", 3001 + i},
                      {"category_id", i % 3 == 2 ? "21" : "20"},
                      {"cover", ""},
                      {"plot", name + " dizisinin özeti."},
                      {"rating", "7." + std::to_string(i % 10)},
                      {"releaseDate", std::to_string(2015 + i % 10) + "-05-01"}});
    catalogue.seriesIDs.insert(id);
    for (int e = 0; e < kSeasons * kEpisodesPerSeason; ++e) {
      // Series i takes its ids from 50000 + 100 * i, so i = 1 gets 50100 to 50105.
      catalogue.episodeIDs.insert(std::to_string(50'000 + i * 100 + e));
    }
  }
  catalogue.series = series.dump();
  return catalogue;
}

// A category without films and an unknown category look the same to the caller: both give an empty
// JSON array.
std::string PanelCatalogue::vodStreamsIn(const std::string& categoryID) const {
  const auto found = vodStreamsByCategory.find(categoryID);
  return found == vodStreamsByCategory.end() ? std::string("[]") : found->second;
}

std::optional<std::string> PanelCatalogue::seriesInfo(const std::string& seriesID) const {
  // This check must precede std::stoul: in a generated catalogue it admits only ids from 3001 up,
  // so the conversion succeeds and the unsigned subtraction cannot wrap.
  if (!seriesIDs.contains(seriesID)) return std::nullopt;
  const std::size_t index = std::stoul(seriesID) - 3001;
  const std::string name = kSeriesNames[index % std::size(kSeriesNames)];
  json seasons = json::array();
  json episodes = json::object();
  for (int season = 1; season <= kSeasons; ++season) {
    seasons.push_back({{"season_number", season}, {"name", "Sezon " + std::to_string(season)}});
    json list = json::array();
    for (int n = 1; n <= kEpisodesPerSeason; ++n) {
      // Zero-based position of the episode across all seasons. Season 2, episode 1 gives 1 * 3 + 1
      // - 1 = 3, so series 3002 (index 1) reports id 50103, which generate() put in episodeIDs.
      const std::size_t e = static_cast<std::size_t>((season - 1) * kEpisodesPerSeason + n - 1);
      list.push_back({{"id", std::to_string(50'000 + index * 100 + e)},
                      {"episode_num", n},
                      {"title", name + " - S0" + std::to_string(season) + "E0" + std::to_string(n)},
                      {"container_extension", "mp4"},
                      {"season", season},
                      {"info", {{"plot", "Bölüm " + std::to_string(n)}, {"duration_secs", 2700}}}});
    }
    // Episodes are an object keyed by the season number as text, while the seasons list is an
    // array.
    episodes[std::to_string(season)] = list;
  }
  return json{{"seasons", seasons},
              {"info", {{"name", name}, {"plot", name + " dizisinin özeti."}, {"rating", "7.5"}}},
              {"episodes", episodes}}
      .dump();
}

std::optional<std::string> PanelCatalogue::vodInfo(const std::string& filmID) const {
  if (!filmIDs.contains(filmID)) return std::nullopt;
  // All known films share these texts. Only stream_id differs, and it goes out as a number even
  // though the set holds it as text.
  return json{{"info",
               {{"plot", "Film açıklaması."},
                {"releasedate", "2021-03-12"},
                {"duration", "01:42:00"},
                {"rating", "7.4"}}},
              {"movie_data", {{"stream_id", std::stoll(filmID)}, {"container_extension", "mp4"}}}}
      .dump();
}

namespace {

// `count` hourly listings of a channel from `start`, titles in base64 as panels send them.
std::string hourlyListings(const std::string& streamID, std::int64_t start, std::size_t count) {
  json listings = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    // Each listing stops at the second the next one starts: with start 7200, the second runs from
    // 10800 to 14400.
    const auto offset = static_cast<std::int64_t>(i) * 3600;
    listings.push_back({{"id", std::to_string(i + 1)},
                        {"epg_id", streamID},
                        {"title", base64("Program " + std::to_string(i + 1))},
                        {"description", base64("Yayın akışı")},
                        {"start_timestamp", std::to_string(start + offset)},
                        {"stop_timestamp", std::to_string(start + offset + 3600)}});
  }
  return json{{"epg_listings", listings}}.dump();
}

}  // namespace

std::string PanelCatalogue::shortEpg(const std::string& streamID, std::size_t limit,
                                     std::int64_t nowUnixSeconds) const {
  // An unknown channel gets a well-formed reply with an empty epg_listings array, not an error.
  if (!liveIDs.contains(streamID)) return hourlyListings(streamID, 0, 0);
  // Rounding down to the full hour puts the running programme first: at 7300 the list starts at
  // 7200.
  return hourlyListings(streamID, nowUnixSeconds - nowUnixSeconds % 3600, limit == 0 ? 4 : limit);
}

std::string PanelCatalogue::fullEpg(const std::string& streamID,
                                    std::int64_t nowUnixSeconds) const {
  if (!liveIDs.contains(streamID)) return hourlyListings(streamID, 0, 0);
  const std::int64_t hour = nowUnixSeconds - nowUnixSeconds % 3600;
  // Index 24 is the programme of the current hour; 24 ended ones precede it and 47 follow.
  return hourlyListings(streamID, hour - 24 * 3600, 72);
}

}  // namespace velmora::fake
