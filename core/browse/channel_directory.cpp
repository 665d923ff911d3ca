/*
 * Files every live item's list position under its line-up country and category once, in the
 * constructor, so that later questions are map look-ups. The constructor fills a local Data and
 * then hands it over as const, which lets copies share one index. Answers are positions, so they
 * fit only a list in the same order as the one indexed.
 */
#include "core/browse/channel_directory.h"

#include <utility>

#include "core/lineup/live_lineup.h"

namespace velmora {

namespace {

// Outlives every caller, so a miss can return a reference too.
const std::vector<std::size_t>& noPositions() {
  static const std::vector<std::size_t> empty;
  return empty;
}

}  // namespace

// Delegates so that data_ is set here as well; the accessors dereference it unchecked.
ChannelDirectory::ChannelDirectory() : ChannelDirectory(std::vector<CatalogItem>{}) {}

ChannelDirectory::ChannelDirectory(const std::vector<CatalogItem>& items) {
  auto data = std::make_shared<Data>();
  // The facts of every channel in one batch (`LiveLineup::info` of each, without a look-up of
  // the shared cache per channel; for a line-up read back at a start, those stored beside it).
  std::vector<const CatalogItem*> live;
  std::vector<std::size_t> positions;
  for (std::size_t position = 0; position < items.size(); ++position) {
    if (items[position].kind != MediaKind::live) continue;
    live.push_back(&items[position]);
    positions.push_back(position);
  }
  const LiveLineup::Infos infos = LiveLineup::infos(live);
  // live, positions and infos.of run in parallel: for a movie followed by two channels, positions
  // is {1, 2} and infos.of[0] describes item 1.
  for (std::size_t k = 0; k < live.size(); ++k) {
    const LiveInfo& info = *infos.of[k];
    data->sections[""][info.categoryID].push_back(positions[k]);
    data->sections[info.countryID][info.categoryID].push_back(positions[k]);
  }
  // Ids outside the fixed order are stored but never reported.
  for (const std::string& country : LiveLineup::countries()) {
    if (data->sections.contains(country)) data->countries.push_back(country);
  }
  data_ = std::move(data);
}

const std::vector<std::string>& ChannelDirectory::countries() const noexcept {
  return data_->countries;
}

std::vector<std::string> ChannelDirectory::categories(std::string_view country) const {
  std::vector<std::string> categories;
  const auto section = data_->sections.find(country);
  if (section == data_->sections.end()) return categories;
  // Walks the fixed list because the map would give the ids in text order.
  for (const std::string& category : LiveLineup::categoryIDs()) {
    if (section->second.contains(category)) categories.push_back(category);
  }
  return categories;
}

const std::vector<std::size_t>& ChannelDirectory::positions(std::string_view country,
                                                            std::string_view category) const {
  const auto section = data_->sections.find(country);
  if (section == data_->sections.end()) return noPositions();
  const auto found = section->second.find(category);
  return found == section->second.end() ? noPositions() : found->second;
}

bool operator==(const ChannelDirectory& a, const ChannelDirectory& b) {
  // The countries need no comparison, being derived from the sections.
  return a.data_ == b.data_ || a.data_->sections == b.data_->sections;
}

}  // namespace velmora
