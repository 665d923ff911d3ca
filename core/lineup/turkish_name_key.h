#pragma once

#include <string>
#include <string_view>

namespace velmora::LiveLineup::detail {

// The sort key of a Turkish channel name for the line-up's name tie-break: case-insensitive,
// diacritic-insensitive and numeric, in Turkish alphabetical order. The byte order of two keys
// is the order of their names; equal keys mean names that compare equal. Any thread may call it.
//
// The Turkish collator alone keeps "Ç", "Ğ", "Ö", "Ş" and "Ü" apart from "C", "G", "O", "S"
// and "U" even at primary strength (they are letters of their own in Turkish), so the name's
// combining marks are removed after canonical decomposition first: "Çay TV" compares as
// "Cay TV". The dotless "ı" has no mark and stays a letter apart from "i"; the dot of a
// capital "İ" is not removed either, as it is what makes it the capital of "i" rather than
// of "ı".
std::string turkishNameKey(std::string_view name);

}  // namespace velmora::LiveLineup::detail
