#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/json/json_coding.h"

namespace velmora {

// The tokens of the signed-in account as the session vault keeps them. Its stored form is a
// compact JSON object with exactly the four field names as string keys.
struct StoredSession {
  std::string accessToken;
  std::string refreshToken;
  std::string accountID;
  std::string codeSuffix;  // may be empty

  // The vault never reads or writes an item larger than this.
  static constexpr std::size_t kMaximumStoredBytes = 65'536;

  // Compact JSON of the four fields. Throws JSONEncodingError for text that is not UTF-8.
  std::string encoded() const;

  // Reads the stored form: not JSON, not an object, a key missing or not a string, or an empty
  // access token, refresh token or account id is `VelmoraError::keychain`.
  static StoredSession decodeValidated(std::string_view bytes);

  friend bool operator==(const StoredSession&, const StoredSession&) = default;
};

template <>
struct JSONCoding<StoredSession> {
  static nlohmann::json encode(const StoredSession& value);
  static StoredSession decode(simdjson::dom::element json);
};

}  // namespace velmora
