#pragma once

#include <initializer_list>
#include <string_view>

// Needle checks for patterns that ignore case, on any UTF-8 text.
namespace velmora::LiveLineup::detail {

// Whether `text` may hold one of `needles` (lower-case ASCII) as a pattern that ignores case
// meets it. The text is read as letters: ASCII lower-cased; the Turkish letters and dotless or
// dotted i as their ASCII base letters (a pattern writes "[üu]" where a needle says "u"); every
// other scalar as a letter no needle holds. Scalars whose case folding holds an ASCII letter
// (the Kelvin sign, the long s, sharp s, the Latin ligatures and a few more) answer true, so a
// false answer is exact for every pattern whose every match holds one of the needles.
bool mayHoldFolded(std::string_view text, std::initializer_list<std::string_view> needles);

// Whether the first scalar of `text` may be one of `letters` (lower-case ASCII) to a pattern
// that ignores case; read as in mayHoldFolded.
bool mayStartFolded(std::string_view text, std::string_view letters);

}  // namespace velmora::LiveLineup::detail
