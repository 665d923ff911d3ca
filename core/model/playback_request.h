#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/model/playback_analytics_context.h"

namespace velmora {

// Everything the player needs to start one entry. Not comparable and never stored.
struct PlaybackRequest {
  std::optional<PlaybackAnalyticsContext> analyticsContext;  // set by the application state
  CatalogItem item;
  std::string url;           // absolute stream address
  Date expiresAt = 0;        // the stream address is usable until the provider session expires
  double resumeSeconds = 0;  // 0 starts at the beginning
  std::vector<CatalogItem> episodes;  // an episode's series in SeriesDetail order, else empty
  std::optional<CatalogItem> nextEpisode;
  std::string scope;  // "<provider account>:<source version>" the request was built under

  PlaybackRequest(CatalogItem item, std::string url, Date expiresAt, double resumeSeconds,
                  std::optional<CatalogItem> nextEpisode, std::string scope,
                  std::vector<CatalogItem> episodes = {},
                  std::optional<PlaybackAnalyticsContext> analyticsContext = std::nullopt)
      : analyticsContext(std::move(analyticsContext)),
        item(std::move(item)),
        url(std::move(url)),
        expiresAt(expiresAt),
        resumeSeconds(resumeSeconds),
        episodes(std::move(episodes)),
        nextEpisode(std::move(nextEpisode)),
        scope(std::move(scope)) {}
};

}  // namespace velmora
