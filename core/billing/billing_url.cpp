/*
 * Splits an absolute URL into views over its own text and undoes percent-encoding, without
 * normalising anything. split() first refuses bad characters and broken escapes in the whole text,
 * then cuts off scheme, authority, fragment and query in turn; what is left is the path. The views
 * point into the caller's string, which must outlive them. Decoding is a separate, later step for
 * single components, because decoding first could turn "%2F" or "%3F" into a delimiter.
 */
#include "core/billing/billing_url.h"

namespace velmora::billing_url {

namespace {

bool isSchemeCharacter(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool hasWellFormedEscapes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    // An escape needs two more characters: "%4" at the end is refused, while "%41" passes.
    if (i + 2 >= text.size()) return false;
    if (hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) return false;
    i += 2;
  }
  return true;
}

}  // namespace

std::optional<Parts> split(std::string_view url) {
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '\\') return std::nullopt;
  }
  if (!hasWellFormedEscapes(url)) return std::nullopt;

  Parts parts;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeCharacter(url[i], i == 0)) return std::nullopt;
  }
  parts.scheme = url.substr(0, colon);
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);

  const std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // The last "@" ends the user part, so "a@b@host" gives the host "host".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    parts.hasUserInfo = true;
    authority.remove_prefix(at + 1);
  }
  // A bracketed IPv6 literal keeps its colons.
  std::size_t hostEnd = 0;
  if (authority.starts_with('[')) {
    hostEnd = authority.find(']');
    if (hostEnd == std::string_view::npos) return std::nullopt;
    ++hostEnd;
  } else {
    hostEnd = std::min(authority.find(':'), authority.size());
  }
  parts.host = authority.substr(0, hostEnd);
  const std::string_view afterHost = authority.substr(hostEnd);
  // Only ":" may follow the host, so "[::1]x" is refused. The port is not checked for digits or
  // range, and "host:" gives an empty one.
  if (!afterHost.empty()) {
    if (afterHost[0] != ':') return std::nullopt;
    parts.port = afterHost.substr(1);
  }

  // The fragment goes first because a "?" after "#" belongs to it: "/p#a?b" has the fragment "a?b"
  // and no query.
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    parts.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  parts.path = rest;
  return parts;
}

std::string decoded(std::string_view component) {
  std::string out;
  out.reserve(component.size());
  for (std::size_t i = 0; i < component.size(); ++i) {
    // "%41" becomes 4 * 16 + 1 = 65, the letter "A". A "%" without two hexadecimal digits is
    // copied as it stands.
    if (component[i] == '%' && i + 2 < component.size()) {
      const int high = hexValue(component[i + 1]);
      const int low = hexValue(component[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(component[i]);
  }
  return out;
}

std::string_view hostOf(std::string_view baseURL) {
  const auto parts = split(baseURL);
  return parts ? parts->host : std::string_view();
}

}  // namespace velmora::billing_url
