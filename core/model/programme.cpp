#include "core/model/programme.h"

#include <array>
#include <charconv>
#include <string_view>

namespace velmora {

std::string Programme::id() const {
  // Fixed notation keeps every finite double readable as plain seconds; the largest needs
  // 309 integer digits plus sign and fraction.
  std::array<char, 400> buffer{};
  const double seconds = unixSecondsFromDate(startsAt);
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                       std::chars_format::fixed);
  std::string out(buffer.data(), ec == std::errc() ? end : buffer.data());
  if (out.find_first_of(".ni") == std::string::npos) out += ".0";  // not for "nan" or "inf"
  out += ':';
  out += title;
  return out;
}

}  // namespace velmora
