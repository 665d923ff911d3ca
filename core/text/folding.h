#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Folds a name for matching: NFKC, full case fold, diacritics dropped, dotless ı as i,
// lower case. "Yeşilçam" and "YESILCAM" fold alike.
std::string foldText(std::string_view utf8);

// The matching key of a name: the folded text with everything but letters and numbers removed.
std::string foldedKey(std::string_view utf8);

// Folds typed text and titles for the item filter under Turkish rules: Turkish lower case
// ("I" → "ı", "İ" → "i"), canonical decomposition, non-spacing marks dropped. Dotless and dotted
// i stay apart ("ılık" matches "ILIK", "istanbul" matches "İSTANBUL"); the result is decomposed,
// so a substring search on two folded texts compares canonically equivalent texts alike.
std::string turkishFold(std::string_view utf8);

// Whether the text, folded as above, holds `foldedNeedle` (already folded); an empty needle is
// never held.
bool turkishFoldContains(std::string_view haystack, std::string_view foldedNeedle);

// Whether the folded text names adult content ("xxx", "adult", "yetişkin", "+18", …) as a word.
bool containsAdultKeyword(std::string_view utf8);

namespace detail {
// The Unicode paths alone, without the ASCII shortcuts (tests hold the two together).
std::string foldTextUnicode(std::string_view utf8);
std::string foldedKeyUnicode(std::string_view utf8);
std::string turkishFoldUnicode(std::string_view utf8);
}  // namespace detail

}  // namespace velmora
