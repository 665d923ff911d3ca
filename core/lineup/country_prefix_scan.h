#pragma once

#include <optional>
#include <string_view>

#include "core/lineup/lineup_regex.h"

namespace velmora::LiveLineup::detail {

// The forms of `patterns::countryPrefixWithQuality` and `patterns::countryPrefix` that
// `scannedCountryPrefix` reads by hand; an edited pattern goes back to the engine.
inline constexpr std::string_view kScannedCountryPrefixWithQuality =
    R"re((?i)^([a-z]{2,3}?)\s*(fhd|fullhd|hd|sd|uhd|4k|1080[pi]|720p)(?:\s*[•·|:\-]+\s*|\s+))re";
inline constexpr std::string_view kScannedCountryPrefix = R"re((?i)^([a-z]{2,3})\s*[•·|:\-]+\s*)re";

// firstMatch(pattern, UTF-16 form of `text`) for those two patterns, read from the text's ASCII
// head: the engine's path through an anchored pattern over ASCII characters is a fixed walk
// (on ASCII, \s is [\t\n\v\f\r ] and ignoring case only pairs ASCII letters). Offsets are
// bytes, which are UTF-16 units there. Nothing when the walk would have to read a character
// that is not ASCII, or for any other pattern; the engine answers then.
std::optional<std::optional<FirstMatch>> scannedCountryPrefix(std::string_view pattern,
                                                              std::string_view text);

}  // namespace velmora::LiveLineup::detail
