#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/content_rating.h"
#include "core/model/media_kind.h"

namespace velmora {

// The texts of the detail sheets' header and chrome.

// "IMDb 7,3/10" or "Sağlayıcı puanı 8/10": the value in Turkish digits with at most one
// fraction digit. Empty for a value that is not a finite number.
std::string ratingText(const ContentRating& rating);

// The facts under a film's, episode's or channel's title: for an episode "2. sezon · 5. bölüm",
// then the release year when there is one.
std::vector<std::string> itemInformation(const CatalogItem& item);
// The facts under a series' title: "3 sezon", "24 bölüm".
std::vector<std::string> seriesInformation(std::size_t seasons, std::size_t episodes);
// The facts joined with "  ·  ".
std::string informationLine(const std::vector<std::string>& facts);

// The sheet's section title: "Film" (films and series), "Bölüm" or "Canlı TV"; and its symbol.
std::string_view detailSection(MediaKind kind) noexcept;
std::string_view detailSectionIcon(MediaKind kind) noexcept;

}  // namespace velmora
