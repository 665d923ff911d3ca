#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/json/json_readers.h"
#include "core/model/catalog_item.h"
#include "core/platform/huge_pages.h"

namespace velmora {
namespace {

// Faulting pages in ahead of the writes must never change what they hold: over written
// memory, unaligned ends, and a range split over the pool.
TEST(HugePagesTest, PopulatingKeepsEveryByte) {
  constexpr std::size_t kBytes = 9 * 1024 * 1024 + 123;
  auto buffer = std::make_unique<std::uint8_t[]>(kBytes);
  for (std::size_t i = 0; i < kBytes; ++i) buffer[i] = static_cast<std::uint8_t>(i * 131 + 7);
  const std::vector<std::uint8_t> before(buffer.get(), buffer.get() + kBytes);
  populateForWriting(buffer.get() + 5, kBytes - 10);
  adviseHugePages(buffer.get() + 1, kBytes - 1);
  EXPECT_EQ(std::memcmp(buffer.get(), before.data(), kBytes), 0);
}

TEST(HugePagesTest, ALargeListHoldsDefaultValues) {
  const std::vector<CatalogItem> items = hugePageList<CatalogItem>(30'000);
  ASSERT_EQ(items.size(), 30'000u);
  const CatalogItem empty;
  for (const CatalogItem& item : items) ASSERT_TRUE(item == empty);
}

}  // namespace
}  // namespace velmora
