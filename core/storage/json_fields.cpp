/*
 * Turns simdjson's error codes into JSONDecodingError exceptions that name the key at fault, so a
 * decoder can chain its reads without testing each one. A caller wraps an object in Members,
 * fetches an element by key and hands it to a reader; the key given to the reader serves only for
 * the message. Elements and arrays point into the parsed document, which must outlive them, while
 * readString returns a copy.
 */
#include "core/storage/json_fields.h"

#include "core/json/json_coding.h"

namespace velmora::storage_json {

namespace {

[[noreturn]] void fail(std::string_view key, std::string_view problem) {
  std::string message = "JSON decoding: \"";
  message.append(key).append("\": ").append(problem);
  throw JSONDecodingError(message);
}

}  // namespace

Members::Members(simdjson::dom::element json, std::string_view what) {
  if (json.get_object().get(object_) != simdjson::SUCCESS) fail(what, "must be an object");
}

// Null is tested only after the whole object has been walked, so {"a":1,"a":null} reads as absent
// and {"a":null,"a":1} as 1.
std::optional<simdjson::dom::element> Members::optional(std::string_view key) const {
  std::optional<simdjson::dom::element> found;
  for (const auto& [name, value] : object_) {
    if (name == key) found = value;  // the last occurrence wins
  }
  if (found && found->is_null()) return std::nullopt;
  return found;
}

// Unlike optional(), this returns a null member as found; the kind reader applied to it then
// refuses it.
simdjson::dom::element Members::required(std::string_view key) const {
  std::optional<simdjson::dom::element> found;
  for (const auto& [name, value] : object_) {
    if (name == key) found = value;
  }
  if (!found) fail(key, "missing");
  return *found;
}

simdjson::dom::array readArray(simdjson::dom::element json, std::string_view key) {
  simdjson::dom::array array;
  if (json.get_array().get(array) != simdjson::SUCCESS) fail(key, "expected an array");
  return array;
}

std::string readString(simdjson::dom::element json, std::string_view key) {
  std::string_view value;
  if (json.get_string().get(value) != simdjson::SUCCESS) fail(key, "expected a string");
  return std::string(value);
}

// Each unchecked getter matches the type just switched on. Integers beyond 2^53 are rounded to a
// nearby double.
double readNumber(simdjson::dom::element json, std::string_view key) {
  switch (json.type()) {
    case simdjson::dom::element_type::INT64:
      return static_cast<double>(json.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
      return static_cast<double>(json.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE: return json.get_double().value_unsafe();
    default: fail(key, "expected a number");
  }
}

bool readBool(simdjson::dom::element json, std::string_view key) {
  bool value = false;
  if (json.get_bool().get(value) != simdjson::SUCCESS) fail(key, "expected a Boolean");
  return value;
}

nlohmann::json text(const std::string& value) {
  if (!simdjson::validate_utf8(value.data(), value.size())) {
    throw JSONEncodingError("JSON encoding: text is not valid UTF-8");
  }
  return nlohmann::json(value);
}

}  // namespace velmora::storage_json
