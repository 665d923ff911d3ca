#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::billing_url {

// The components of an absolute URL as written (still percent-encoded), split without any
// resolution. Only printable ASCII splits: a space, a control, a backslash or raw non-ASCII
// makes no URL.
struct Parts {
  std::string_view scheme;
  bool hasUserInfo = false;  // an "@" in the authority, even with nothing before it
  std::string_view host;
  std::optional<std::string_view> port;  // present (maybe empty) when the authority has ":"
  std::string_view path;
  std::optional<std::string_view> query;     // after "?", maybe empty
  std::optional<std::string_view> fragment;  // after "#", maybe empty
};

// Nothing unless the text has a scheme and an authority ("scheme://authority...") and every
// "%" starts a two-digit hexadecimal escape.
std::optional<Parts> split(std::string_view url);

// Percent-decoding of a component that split() accepted.
std::string decoded(std::string_view component);

// The host of a base URL such as the service API's ("https://host[:port]"); empty when it
// does not split.
std::string_view hostOf(std::string_view baseURL);

}  // namespace velmora::billing_url
