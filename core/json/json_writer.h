#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Appends compact JSON to a string, byte for byte as nlohmann::json::dump() would write the same
// values, without building a tree first. Texts are checked for UTF-8 and escaped as nlohmann
// escapes them (control characters as lower-case \u00xx, everything else raw); doubles use
// nlohmann's own shortest round-trip form ("1.0", "0.1", "1e+21", "-0.0"). nlohmann keeps object
// keys sorted, so the caller writes keys in byte order to get identical output; nothing here
// reorders them. Non-finite numbers and broken UTF-8 throw JSONEncodingError; the string then
// holds a partial document.
class JSONWriter {
 public:
  explicit JSONWriter(std::string& out) noexcept : out_(out) {}

  JSONWriter(const JSONWriter&) = delete;
  JSONWriter& operator=(const JSONWriter&) = delete;

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();

  // An object's key; the next call writes its value.
  void key(std::string_view name);

  void string(std::string_view text);
  void integer(std::int64_t value);
  void number(double value);
  void boolean(bool value);
  void null();

  // Already encoded JSON, inserted as one value as it stands.
  void raw(std::string_view json);

  std::string& output() noexcept { return out_; }

 private:
  void separate() {
    if (!first_) out_.push_back(',');
    first_ = false;
  }

  std::string& out_;
  bool first_ = true;  // no comma before the next key or value
};

// Appends the escaped, quoted form of `text`; throws JSONEncodingError for broken UTF-8.
void appendJSONString(std::string& out, std::string_view text);

}  // namespace velmora
