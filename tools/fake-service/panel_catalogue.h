#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace velmora::fake {

/// How much a generated panel catalogue holds.
struct PanelCatalogueSize {
  std::size_t live = 60;
  std::size_t films = 40;
  std::size_t series = 8;

  /// A full panel as the service's largest accounts see it: 50,000 live streams, 50,000 film
  /// listings (part of them pass the built-in film road) and 20,000 series with details.
  static PanelCatalogueSize realWorld() { return {50'000, 50'000, 20'000}; }
};

/// A panel's catalogue as its player API serves it: the live and film replies of the
/// benchmarks' seeded generators (the shapes and quirks of real panels), and series with their
/// seasons and episodes. The same seed gives the same bytes.
struct PanelCatalogue {
  std::string liveCategories;
  std::string liveStreams;
  std::string vodCategories;
  std::string vodStreams;
  std::string seriesCategories;
  std::string series;
  std::set<std::string> liveIDs;
  std::set<std::string> filmIDs;
  std::set<std::string> seriesIDs;
  std::set<std::string> episodeIDs;
  /// get_vod_streams of each category id, as the built-in road asks for them one by one.
  std::map<std::string, std::string> vodStreamsByCategory;

  static PanelCatalogue generate(PanelCatalogueSize size = {}, std::uint64_t seed = 1);

  /// get_vod_streams with "category_id": the films listed in that category.
  std::string vodStreamsIn(const std::string& categoryID) const;
  /// get_series_info, get_vod_info; nothing for an unknown id.
  std::optional<std::string> seriesInfo(const std::string& seriesID) const;
  std::optional<std::string> vodInfo(const std::string& filmID) const;
  /// get_short_epg (at most `limit` listings; 0: four) and get_simple_data_table of a
  /// channel: hourly programmes around `nowUnixSeconds`, titles in base64 as panels send them.
  std::string shortEpg(const std::string& streamID, std::size_t limit,
                       std::int64_t nowUnixSeconds) const;
  /// get_simple_data_table of a channel: 72 hourly programmes from 24 hours before
  /// `nowUnixSeconds`, ended ones first, as the panel's whole table.
  std::string fullEpg(const std::string& streamID, std::int64_t nowUnixSeconds) const;
};

}  // namespace velmora::fake
