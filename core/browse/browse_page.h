#pragma once

#include <cstdint>

namespace velmora {

// One page of a paged poster grid: which slice of a list of `total` items is on show when the
// user asks for page `requested`. The requested page is kept inside the pages that exist.
class BrowsePage {
 public:
  static constexpr std::int64_t capacity = 36;  // items per page

  // Positions [lowerBound, upperBound) of the page's items in the full list.
  struct Range {
    std::int64_t lowerBound = 0;
    std::int64_t upperBound = 0;

    std::int64_t size() const noexcept { return upperBound - lowerBound; }
    bool empty() const noexcept { return upperBound == lowerBound; }
    friend bool operator==(const Range&, const Range&) = default;
  };

  // A negative total counts as an empty list; an empty list shows page 1 of 0.
  BrowsePage(std::int64_t total, std::int64_t requested) noexcept;

  std::int64_t number() const noexcept { return number_; }  // 1-based, at least 1
  std::int64_t count() const noexcept { return count_; }    // pages; 0 for an empty list
  Range range() const noexcept { return range_; }

  friend bool operator==(const BrowsePage&, const BrowsePage&) = default;

 private:
  std::int64_t number_ = 1;
  std::int64_t count_ = 0;
  Range range_;
};

}  // namespace velmora
