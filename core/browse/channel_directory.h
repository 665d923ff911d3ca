#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/catalog_item.h"

namespace velmora {

// The live items of one list indexed by line-up country and line-up category, so that the
// live screen can offer its country menu, a category picker per country and the rows of one
// (country, category) pair without walking the catalogue again. Positions index into the list
// the directory was built from. Immutable once built; copies share the index.
class ChannelDirectory {
 public:
  // An empty directory: no countries, no categories, no positions.
  ChannelDirectory();

  // Indexes the live items of `items` (other kinds are skipped but still count positions).
  // Takes each item's country and category from the line-up's facts (`LiveLineup::infos`).
  explicit ChannelDirectory(const std::vector<CatalogItem>& items);

  // Line-up country ids that have channels, in the line-up's fixed country order.
  const std::vector<std::string>& countries() const noexcept;

  // Line-up category ids with channels in `country` ("" for all countries), in the fixed
  // category order; empty for a country without channels.
  std::vector<std::string> categories(std::string_view country) const;

  // Positions (ascending) of the channels of that country ("" for all) and category.
  const std::vector<std::size_t>& positions(std::string_view country,
                                            std::string_view category) const;

  friend bool operator==(const ChannelDirectory& a, const ChannelDirectory& b);

 private:
  using Section = std::map<std::string, std::vector<std::size_t>, std::less<>>;
  struct Data {
    std::map<std::string, Section, std::less<>> sections;  // "" holds all countries
    std::vector<std::string> countries;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace velmora
