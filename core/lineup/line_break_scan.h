#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::LiveLineup::detail {

// replaceAll(patterns::lineBreakOrControl, text, " ") by bytes: each "<br", blanks, an optional
// "/", blanks and ">" (case ignored), and each C0 or C1 control or DEL, becomes one blank.
// Nothing where the engine's reading could differ: ill-formed UTF-8 (read as U+FFFD), a vertical
// tab, or a non-ASCII character where a "<br" tag's blanks may stand.
std::optional<std::string> replacedLineBreaks(std::string_view text);

}  // namespace velmora::LiveLineup::detail
