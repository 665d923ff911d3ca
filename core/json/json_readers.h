#pragma once

#include <simdjson.h>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/date.h"
#include "core/platform/huge_pages.h"

namespace velmora {

// A list of `count` default values whose storage is advised as above before it is written.
// A large one is faulted in on all cores first, so its serial construction finds it mapped.
template <class T>
std::vector<T> hugePageList(std::size_t count) {
  constexpr std::size_t kPopulatedFrom = 4 * 1024 * 1024;  // bytes
  std::vector<T> list;
  list.reserve(count);
  adviseHugePages(list.data(), count * sizeof(T));
  if (count * sizeof(T) >= kPopulatedFrom) populateForWriting(list.data(), count * sizeof(T));
  list.resize(count);
  return list;
}

// One value of a parsed reply, or nothing when the key was absent.
using JSONField = std::optional<simdjson::dom::element>;

// The value of `key` in an object; when a key occurs more than once the last one wins.
JSONField field(simdjson::dom::object object, std::string_view key);

// Outside JSON bytes, with how many bytes past their end may be read. The parser reads up to
// 64 bytes past the end of what it parses; bytes with that much spare room (a std::string or
// QByteArray with spare capacity) are parsed in place instead of being copied first.
class JSONBytes {
 public:
  JSONBytes(std::string_view bytes) noexcept : bytes_(bytes) {}  // NOLINT: implicit on purpose
  JSONBytes(const char* bytes) noexcept : bytes_(bytes) {}       // NOLINT
  JSONBytes(const std::string& bytes) noexcept                   // NOLINT
      : bytes_(bytes), spare_(bytes.capacity() - bytes.size()) {}
  // Only the free space after the data counts: capacity() also counts free space before it,
  // which a remove() from the front leaves behind. Bytes the array does not own have none.
  // (Qt 6.4 has no const data_ptr(); reading the pointer's fields changes nothing.)
  JSONBytes(const QByteArray& bytes) noexcept  // NOLINT
      : bytes_(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        spare_(
            static_cast<std::size_t>(const_cast<QByteArray&>(bytes).data_ptr().freeSpaceAtEnd())) {}

  std::string_view bytes() const noexcept { return bytes_; }
  std::size_t spareCapacity() const noexcept { return spare_; }

 private:
  std::string_view bytes_;
  std::size_t spare_ = 0;
};

// A parsed reply. It owns the parse tree that the views it hands out point into, so it must
// outlive them. Parse buffers of ordinary replies are pooled per thread.
class JSONDocument {
 public:
  JSONDocument(JSONDocument&&) noexcept;
  JSONDocument& operator=(JSONDocument&&) noexcept;
  ~JSONDocument();

  simdjson::dom::element root() const { return root_; }

  // Caps, pre-scan and parse of outside JSON: more than `byteCap` bytes is `limit`, anything
  // the pre-scan or the parser refuses is `invalidData`.
  static JSONDocument parse(JSONBytes body, std::size_t byteCap = kReplyByteCap);

  static constexpr std::size_t kReplyByteCap = 20'971'520;

 private:
  struct Storage;
  JSONDocument(std::unique_ptr<Storage> storage, simdjson::dom::element root);
  std::unique_ptr<Storage> storage_;
  simdjson::dom::element root_;
};

struct JSONObjectReply {
  JSONDocument document;
  simdjson::dom::object object;
};

struct JSONArrayReply {
  JSONDocument document;
  std::vector<simdjson::dom::object> objects;  // the array's object elements, in order
};

// A reply whose top level must be an object.
JSONObjectReply jsonObject(JSONBytes body);

// A reply whose top level must be an array of at most `maximum` elements; elements that are
// not objects are skipped. An array over the maximum is `limit`.
JSONArrayReply jsonArray(JSONBytes body, std::size_t maximum);

// Field readers: each accepts only the JSON kinds it names and never converts between kinds.
std::optional<bool> strictBool(const JSONField& value);
std::optional<std::int64_t> boundedInteger(const JSONField& value, std::int64_t maximum);
std::string panelIdentifier(const JSONField& value);
// The text rule of a panel identifier, "^[1-9][0-9]{0,14}$" over the whole text.
bool isPanelIdentifierText(std::string_view text) noexcept;
std::string httpsURLString(const JSONField& value);
std::string requiredText(const JSONField& value, std::size_t maximum);  // throws invalidData
std::string displayText(const JSONField& value, std::size_t maximum);
// The cleaning of displayText on a text that is already at hand: empty when it is longer than
// `maximum` characters, else controls become spaces and white-space runs one space, trimmed.
std::string cleanDisplayText(std::string_view text, std::size_t maximum);
std::optional<Date> parseISO8601Date(const JSONField& value);
std::optional<Date> parseISO8601Date(std::string_view text);

// The raw string of a value, when it is a JSON string.
std::optional<std::string_view> jsonString(const JSONField& value);

}  // namespace velmora
