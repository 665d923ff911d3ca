#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// Small keyed-coding helpers for the storage formats: required and optional members (a null
// optional reads as absent, the last of duplicated keys wins, unknown keys are ignored) and
// strict kinds. Failures throw JSONDecodingError / JSONEncodingError.
namespace velmora::storage_json {

class Members {
 public:
  Members(simdjson::dom::element json, std::string_view what);

  simdjson::dom::element required(std::string_view key) const;
  std::optional<simdjson::dom::element> optional(std::string_view key) const;

 private:
  simdjson::dom::object object_;
};

std::string readString(simdjson::dom::element json, std::string_view key);
double readNumber(simdjson::dom::element json, std::string_view key);
bool readBool(simdjson::dom::element json, std::string_view key);
simdjson::dom::array readArray(simdjson::dom::element json, std::string_view key);

// Refuses text that is not UTF-8 where it is encoded rather than at dump time.
nlohmann::json text(const std::string& value);

}  // namespace velmora::storage_json
