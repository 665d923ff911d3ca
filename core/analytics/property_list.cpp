/*
 * Parses the bytes into a libplist tree, walks the top-level dictionary once and copies its keys
 * and string values into a map that does not depend on the tree. Handles free the tree and the
 * iterator on each way out, while the keys are freed by hand.
 */
#include "core/analytics/property_list.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <plist/plist.h>

namespace velmora {
namespace {

struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

struct IteratorDeleter {
  void operator()(void* iterator) const { std::free(iterator); }
};

}  // namespace

std::optional<std::map<std::string, std::optional<std::string>, std::less<>>>
readPropertyListStringDictionary(std::string_view bytes) {
  // libplist takes a 32-bit length, so a longer input is refused rather than cut by the cast
  // below.
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  plist_t parsed = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &parsed);
  const PlistHandle root(parsed);
  if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;

  std::map<std::string, std::optional<std::string>, std::less<>> entries;
  plist_dict_iter raw = nullptr;
  plist_dict_new_iter(root.get(), &raw);
  const std::unique_ptr<void, IteratorDeleter> iterator(raw);
  if (!iterator) return std::nullopt;
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    // The key is a fresh allocation the caller must free; the value still belongs to the tree and
    // must not be freed.
    plist_dict_next_item(root.get(), raw, &key, &value);
    if (value == nullptr || key == nullptr) {
      std::free(key);
      break;
    }
    std::string name(key);
    std::free(key);
    std::optional<std::string> text;
    if (plist_get_node_type(value) == PLIST_STRING) {
      std::uint64_t length = 0;
      const char* pointer = plist_get_string_ptr(value, &length);
      if (pointer != nullptr) text = std::string(pointer, static_cast<std::size_t>(length));
    }
    entries.insert_or_assign(std::move(name), std::move(text));
  }
  return entries;
}

}  // namespace velmora
