#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::Discovery::detail {

// The letters of Turkish beyond ASCII (with the circumflexed vowels of its loanwords), which
// most titles of a Turkish catalogue hold: the keys built by hand from this table stand in
// for ICU's normalisation and case work on texts made only of ASCII and these letters.
struct TurkishLetter {
  std::string_view utf8;   // the letter, precomposed
  char folded;             // foldText's result: the base letter, lower case
  std::string_view lower;  // root lower case (İ keeps its dot as a combining mark)
};

inline constexpr TurkishLetter turkishLetters[] = {
    {"\u00c2", 'a', "\u00e2"}, {"\u00e2", 'a', "\u00e2"}, {"\u00c7", 'c', "\u00e7"},
    {"\u00e7", 'c', "\u00e7"}, {"\u00ce", 'i', "\u00ee"}, {"\u00ee", 'i', "\u00ee"},
    {"\u00d6", 'o', "\u00f6"}, {"\u00f6", 'o', "\u00f6"}, {"\u00db", 'u', "\u00fb"},
    {"\u00fb", 'u', "\u00fb"}, {"\u00dc", 'u', "\u00fc"}, {"\u00fc", 'u', "\u00fc"},
    {"\u011e", 'g', "\u011f"}, {"\u011f", 'g', "\u011f"}, {"\u0130", 'i', "i\u0307"},
    {"\u0131", 'i', "\u0131"}, {"\u015e", 's', "\u015f"}, {"\u015f", 's', "\u015f"},
};

// The table's letter that `text` holds at `i` (a byte of 0x80 or more), or nullptr.
// Each of these letters is NFKC-stable, a starter that composes with nothing after it, and
// case-maps alone, so a text of ASCII and these letters is normalised and case-mapped letter
// by letter, which is all this table assumes.
inline const TurkishLetter* turkishLetterAt(std::string_view text, std::size_t i) noexcept {
  if (i + 1 >= text.size()) return nullptr;
  for (const TurkishLetter& letter : turkishLetters) {
    if (text[i] == letter.utf8[0] && text[i + 1] == letter.utf8[1]) return &letter;
  }
  return nullptr;
}

}  // namespace velmora::Discovery::detail
