#include "core/browse/channel_directory.h"

#include <utility>

#include "core/lineup/live_lineup.h"

namespace velmora {

namespace {

const std::vector<std::size_t>& noPositions() {
  static const std::vector<std::size_t> empty;
  return empty;
}

}  // namespace

ChannelDirectory::ChannelDirectory() : ChannelDirectory(std::vector<CatalogItem>{}) {}

ChannelDirectory::ChannelDirectory(const std::vector<CatalogItem>& items) {
  auto data = std::make_shared<Data>();
  for (std::size_t position = 0; position < items.size(); ++position) {
    const CatalogItem& item = items[position];
    if (item.kind != MediaKind::live) continue;
    LiveInfo info = LiveLineup::info(item);
    data->sections[""][info.categoryID].push_back(position);
    data->sections[std::move(info.countryID)][std::move(info.categoryID)].push_back(position);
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
  return a.data_ == b.data_ || a.data_->sections == b.data_->sections;
}

}  // namespace velmora
