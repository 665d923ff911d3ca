#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The category selector forms of the browse screens.
inline constexpr std::string_view kKindSelectorPrefix = "@kind/";
inline constexpr std::string_view kLiveCategorySelectorPrefix = "@live/category/";

// The text without its first `count` user-perceived characters (grapheme clusters); "" when it
// has no more than that. A cluster is never split, so neither is a non-ASCII character.
std::string droppingCharacters(std::string_view utf8, std::size_t count);

// The line-up category id of a live selector: the selector without the first 15 characters
// (the length of "@live/category/"), whatever they are.
inline std::string liveCategoryOfSelector(std::string_view selector) {
  return droppingCharacters(selector, kLiveCategorySelectorPrefix.size());
}

}  // namespace velmora
