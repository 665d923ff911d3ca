// One substring pass over numbered records: each record found once, in order, and never
// through a match that spans two texts.
#include "core/text/search_buffer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

SearchBuffer records(const std::vector<std::vector<std::string>>& texts) {
  SearchBuffer buffer;
  for (const auto& record : texts) {
    buffer.beginRecord();
    for (const std::string& text : record) buffer.addText(text);
  }
  buffer.finish();
  return buffer;
}

std::vector<std::size_t> holding(const SearchBuffer& buffer, std::string_view needle) {
  std::vector<std::size_t> found;
  buffer.forEachHolding(needle, [&](std::size_t i) {
    found.push_back(i);
    return true;
  });
  return found;
}

TEST(SearchBufferTest, RecordsHoldingANeedle) {
  const SearchBuffer buffer =
      records({{"kuzey", "north"}, {}, {"kuzeykuzey", ""}, {"ku", "zey"}, {"güney", "kuzey"}});
  ASSERT_EQ(buffer.size(), 5u);
  struct Case {
    std::string needle;
    std::vector<std::size_t> found;
  };
  const std::vector<Case> cases = {
      {"kuzey", {0, 2, 4}},  // once per record, even with two hits in it
      {"north", {0}},        // the second text of a record
      {"zey", {0, 2, 3, 4}},
      {"eynorth", {}},  // never across two texts ("kuzey" then "north")
      {"kuzeyk", {2}},  // but across the whole of one text
      {"", {}},
      {std::string("u\0z", 3), {}},
      {"y", {0, 2, 3, 4}},
      {"x", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(holding(buffer, c.needle), c.found) << c.needle;

  std::vector<std::size_t> first;
  buffer.forEachHolding("kuzey", [&](std::size_t i) {
    first.push_back(i);
    return false;  // stop after the first
  });
  EXPECT_EQ(first, std::vector<std::size_t>{0});
  EXPECT_TRUE(holding(records({}), "a").empty());
}

}  // namespace
}  // namespace velmora
