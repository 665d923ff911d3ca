#include "core/artwork/artwork_variant.h"

#include <array>
#include <vector>

namespace velmora {

namespace {

bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHex(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=': return true;
    default: return false;
  }
}

// True when every character of `text` is unreserved, a sub-delimiter, one of `extra`, or part
// of a well-formed percent escape.
bool onlyAllowed(std::string_view text, std::string_view extra) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// host [":" port] of an authority without user information, by RFC 3986.
bool validHostAndPort(std::string_view text, std::string_view* host) {
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view literal = text.substr(1, close - 1);
    if (literal.empty() || !onlyAllowed(literal, ":")) return false;
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
    }
    *host = text.substr(0, close + 1);
  } else {
    const std::size_t colon = text.rfind(':');
    *host = text.substr(0, colon);
    if (colon != std::string_view::npos) port = text.substr(colon + 1);
    if (!onlyAllowed(*host, "")) return false;
  }
  for (char c : port) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// The path rewritten to the fixed mid-size poster rendition when it names one of the large
// ones: exactly "/t/p/<listed size>/<file>" with a non-empty file.
std::string posterPath(std::string_view path) {
  static constexpr std::array<std::string_view, 6> kSizes = {
      "original", "w400", "w500", "w600_and_h900_bestv2", "w780", "w1280"};
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    pieces.push_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos || pieces.size() > 5) break;
    start = slash + 1;
  }
  if (pieces.size() != 5 || pieces[1] != "t" || pieces[2] != "p" || pieces[4].empty()) {
    return std::string(path);
  }
  for (std::string_view size : kSizes) {
    if (pieces[3] == size) return "/t/p/w342/" + std::string(pieces[4]);
  }
  return std::string(path);
}

}  // namespace

std::optional<std::string> source(ArtworkVariant variant, std::string_view artwork) {
  // Scheme: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":". Without one the text is at best a
  // relative reference, which has no scheme to pass the check below.
  const std::size_t colon = artwork.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAlpha(artwork[0])) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = artwork[i];
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  if (artwork.substr(0, colon) != "https") return std::nullopt;

  // Any query or fragment, even an empty one, refuses the address.
  std::string_view rest = artwork.substr(colon + 1);
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  if (!rest.starts_with("//")) return std::nullopt;  // no authority, so no host
  rest.remove_prefix(2);
  const std::size_t pathStart = rest.find('/');
  const std::string_view authority = rest.substr(0, pathStart);
  const std::string_view path =
      pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;  // user information
  std::string_view host;
  if (!validHostAndPort(authority, &host) || host.empty()) return std::nullopt;
  if (!onlyAllowed(path, ":@/")) return std::nullopt;

  std::string result = "https://";
  result += authority;
  if (variant == ArtworkVariant::poster && host == kMovieDatabaseImageHost) {
    result += posterPath(path);
  } else {
    result += path;
  }
  return result;
}

std::string artworkCacheKey(ArtworkVariant variant, std::string_view artwork) {
  std::string key = std::to_string(rawValue(variant));
  key += '|';
  key += artwork;
  return key;
}

}  // namespace velmora
