#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::LiveLineup::detail {

// The form of `patterns::technicalTag` that `replacedTechnicalTags` reads by hand. While the
// pattern is this text the scan answers for it; once it is edited the engine answers again.
inline constexpr std::string_view kScannedTechnicalTag =
    R"re((?i)\b(?:full[\s_-]*hd|fhd|1080[pi]|720[pi]?|480[pi]?|576[pi]?|2160[pi]?|4k|uhd|hd|sd|raw|hevc|h[.\s_-]?26[45]|x26[45]|avc|mpeg[\s_-]*ts|m3u8|hls|(?:25|30|50|60|100|120)\s*(?:fps|hz)|\d+(?:[.,]\d+)?\s*(?:kbps|mbps|mbit))\b)re";

// replaceAll(patterns::technicalTag, text, " ") for text that is ASCII but for letters no
// part of the pattern can match (see isInertLetter); nothing for any other text, or when the
// pattern is no longer the form above. On ASCII, \s is [\t\n\v\f\r ], \w is [A-Za-z0-9_],
// \d is [0-9], and ignoring case only pairs ASCII letters, so each alternative is a fixed walk
// over bytes; the other letters only count as word characters for \b.
std::optional<std::string> replacedTechnicalTags(std::string_view text);

}  // namespace velmora::LiveLineup::detail
