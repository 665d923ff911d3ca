/*
 * Turns a session into compact JSON and back. encoded() dumps the tree that encode() builds;
 * decodeValidated() parses under the size cap, lets decode() demand the four strings, and then
 * checks the ones that must not be empty. Text that cannot be encoded raises JSONEncodingError,
 * while stored bytes that are refused raise VelmoraError::keychain.
 */
#include "core/storage/stored_session.h"

#include <array>
#include <optional>

#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"

namespace velmora {

namespace {

// decode() collects values by index in this order and fills StoredSession by position, so the
// order must match the struct's fields.
constexpr std::array<std::string_view, 4> kKeys = {"accessToken", "refreshToken", "accountID",
                                                   "codeSuffix"};

std::string checkedText(const std::string& text) {
  // nlohmann would only notice broken UTF-8 when dumping; refuse it where it is encoded.
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    throw JSONEncodingError("JSON encoding: text is not valid UTF-8");
  }
  return text;
}

}  // namespace

nlohmann::json JSONCoding<StoredSession>::encode(const StoredSession& value) {
  return nlohmann::json{{"accessToken", checkedText(value.accessToken)},
                        {"refreshToken", checkedText(value.refreshToken)},
                        {"accountID", checkedText(value.accountID)},
                        {"codeSuffix", checkedText(value.codeSuffix)}};
}

StoredSession JSONCoding<StoredSession>::decode(simdjson::dom::element json) {
  simdjson::dom::object object;
  if (json.get_object().get(object) != simdjson::SUCCESS) {
    throw JSONDecodingError("JSON decoding: StoredSession must be an object");
  }
  // Every key is required and must be a string; a duplicated key reads as its last value.
  std::array<std::optional<std::string_view>, kKeys.size()> values;
  for (const auto& [key, value] : object) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      // Unknown keys match nothing and are ignored. A known key with a non-string value throws at
      // once, even if a later duplicate holds a string.
      if (key != kKeys[i]) continue;
      std::string_view text;
      if (value.get_string().get(text) != simdjson::SUCCESS) {
        throw JSONDecodingError("JSON decoding: \"" + std::string(kKeys[i]) +
                                "\": expected a string");
      }
      values[i] = text;
    }
  }
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (!values[i]) {
      throw JSONDecodingError("JSON decoding: \"" + std::string(kKeys[i]) + "\": missing");
    }
  }
  // The views point into the parsed document, so they are copied into strings while it still
  // exists.
  return StoredSession{std::string(*values[0]), std::string(*values[1]), std::string(*values[2]),
                       std::string(*values[3])};
}

std::string StoredSession::encoded() const {
  return JSONCoding<StoredSession>::encode(*this).dump();
}

StoredSession StoredSession::decodeValidated(std::string_view bytes) {
  StoredSession session;
  try {
    const JSONDocument document = JSONDocument::parse(bytes, kMaximumStoredBytes);
    session = JSONCoding<StoredSession>::decode(document.root());
  } catch (const JSONDecodingError&) {
    throw VelmoraError(VelmoraError::keychain);
  } catch (const VelmoraError&) {  // the cap, the pre-scan or the parser
    throw VelmoraError(VelmoraError::keychain);
  }
  // codeSuffix is left out of this test because an empty one is allowed.
  if (session.accessToken.empty() || session.refreshToken.empty() || session.accountID.empty()) {
    throw VelmoraError(VelmoraError::keychain);
  }
  return session;
}

}  // namespace velmora
