#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Folds a name for matching: NFKC, full case fold, diacritics dropped, dotless ı as i,
// lower case. "Yeşilçam" and "YESILCAM" fold alike.
std::string foldText(std::string_view utf8);

// The matching key of a name: the folded text with everything but letters and numbers removed.
std::string foldedKey(std::string_view utf8);

// Whether the folded text names adult content ("xxx", "adult", "yetişkin", "+18", …) as a word.
bool containsAdultKeyword(std::string_view utf8);

namespace detail {
// The Unicode paths alone, without the ASCII shortcuts (tests hold the two together).
std::string foldTextUnicode(std::string_view utf8);
std::string foldedKeyUnicode(std::string_view utf8);
}  // namespace detail

}  // namespace velmora
