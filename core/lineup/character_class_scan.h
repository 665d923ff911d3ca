#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::LiveLineup::detail {

// replaceAll(pattern, text, " ") for a pattern of the form "[^\p{L}\p{N}" + any "+" + "\s]" (as
// `patterns::notLetterDigitOrSpace` and `patterns::keyTextStrip`), one code point at a time with
// ICU's own properties: general category L or N, White_Space, or one of the listed characters
// stays; anything else becomes a blank. Nothing for another pattern or for ill-formed UTF-8 (the
// engine reads those bytes as U+FFFD).
std::optional<std::string> replacedOutsideClass(std::string_view pattern, std::string_view text);

}  // namespace velmora::LiveLineup::detail
