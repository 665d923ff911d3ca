/*
 * Stores typed settings by key, either in a JSON file or only in memory. The typed getters are
 * built on value(). The file-backed store reads its file once, at the first access, then answers
 * from a map and rewrites the whole file when a change has to be saved. Both stores refuse values
 * that JSON could not give back and guard their map with a mutex; the methods ending in Locked
 * expect the caller to hold it.
 */
#include "core/platform/user_defaults.h"

#include <simdjson.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/platform/files.h"

namespace velmora {

namespace {

// No conversion between types: an absent key and a value of another type both give nullopt. A
// stored integer 2 is therefore invisible to doubleValue().
template <typename T>
std::optional<T> alternative(const std::optional<UserDefaultsValue>& value) {
  if (!value) return std::nullopt;
  if (const T* held = std::get_if<T>(&*value)) return *held;
  return std::nullopt;
}

// What JSON can hold faithfully.
bool storable(const UserDefaultsValue& value) {
  // JSON has no NaN or infinity; nlohmann would write null, which loadLocked() drops. Text must be
  // UTF-8 because dump() throws on invalid bytes.
  if (const double* number = std::get_if<double>(&value)) return std::isfinite(*number);
  if (const std::string* text = std::get_if<std::string>(&value)) {
    return simdjson::validate_utf8(text->data(), text->size());
  }
  return true;
}

bool storableKey(std::string_view key) {
  return simdjson::validate_utf8(key.data(), key.size());
}

}  // namespace

std::optional<bool> UserDefaults::boolValue(std::string_view key) const {
  return alternative<bool>(value(key));
}

std::optional<std::string> UserDefaults::stringValue(std::string_view key) const {
  return alternative<std::string>(value(key));
}

std::optional<std::int64_t> UserDefaults::integerValue(std::string_view key) const {
  return alternative<std::int64_t>(value(key));
}

std::optional<double> UserDefaults::doubleValue(std::string_view key) const {
  return alternative<double>(value(key));
}

// --- JSONFileUserDefaults ------------------------------------------------------------------

JSONFileUserDefaults::JSONFileUserDefaults(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path JSONFileUserDefaults::standardLocation() {
  return configurationDirectory() / "user-defaults.json";
}

void JSONFileUserDefaults::loadLocked() const {
  if (loaded_) return;
  // Set before reading, so a missing or unreadable file counts as loaded and empty, and is not
  // tried again at each access. Later edits to the file by others are not noticed.
  loaded_ = true;
  values_.clear();
  std::optional<std::string> bytes = readFileNoFollow(file_, kMaximumFileBytes);
  if (!bytes) return;

  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(*bytes).get(root) != simdjson::SUCCESS) return;
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) return;

  // Filled aside and moved into values_ at the end. Keys and strings are copied because simdjson's
  // views point into the parser, which dies with this call.
  Map loaded;
  for (const auto field : object) {
    std::string key(field.key);
    const simdjson::dom::element member = field.value;
    switch (member.type()) {
      case simdjson::dom::element_type::BOOL: loaded[key] = bool(member.get_bool()); break;
      case simdjson::dom::element_type::INT64:
        loaded[key] = std::int64_t(member.get_int64());
        break;
      case simdjson::dom::element_type::DOUBLE: loaded[key] = double(member.get_double()); break;
      case simdjson::dom::element_type::STRING:
        loaded[key] = std::string(std::string_view(member.get_string()));
        break;
      default:
        // Integers beyond int64, nulls, arrays and objects are not ours: a later duplicate
        // key of such a kind still hides an earlier value, as the last member wins.
        loaded.erase(key);
        break;
    }
  }
  values_ = std::move(loaded);
}

bool JSONFileUserDefaults::saveLocked() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& entry : values_) {
    // A plain reference rather than a structured binding: clang 14 cannot capture bindings.
    const std::string& key = entry.first;
    // Visiting hands nlohmann the held type itself, so a bool stays a bool, and a double 2.0 is
    // written as 2.0 and reads back as a double, not an integer.
    std::visit([&object, &key](const auto& held) { object[key] = held; }, entry.second);
  }
  const std::string bytes = object.dump();
  if (bytes.size() > kMaximumFileBytes) return false;  // it would read back as empty
  const std::filesystem::path directory = file_.parent_path();
  // A failed directory step skips the write. Either failure sets unsaved_, which stays set until a
  // later write succeeds, while values_ keeps the new state.
  unsaved_ = (!directory.empty() && !ensurePrivateDirectory(directory)) ||
             !writeFileAtomically(file_, bytes);
  return !unsaved_;
}

std::optional<UserDefaultsValue> JSONFileUserDefaults::value(std::string_view key) const {
  std::lock_guard lock(mutex_);
  loadLocked();
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool JSONFileUserDefaults::setValue(std::string_view key, UserDefaultsValue value) {
  // Checked before the lock and the map, so a refused value leaves both memory and file as they
  // were.
  if (!storableKey(key) || !storable(value)) return false;
  std::lock_guard lock(mutex_);
  loadLocked();
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // The file holds it already: no synced rewrite (each start sets some values again).
    if (found->second == value && !unsaved_) return true;
    // Also reached with an equal value while unsaved_ is set: after a failed write, setting the
    // same value again retries the save instead of returning early.
    found->second = std::move(value);
  }
  return saveLocked();
}

bool JSONFileUserDefaults::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  loadLocked();
  auto found = values_.find(key);
  if (found == values_.end()) return true;
  values_.erase(found);
  return saveLocked();
}

// --- MemoryUserDefaults --------------------------------------------------------------------

std::optional<UserDefaultsValue> MemoryUserDefaults::value(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool MemoryUserDefaults::setValue(std::string_view key, UserDefaultsValue value) {
  // The same refusals as in the file-backed store, although nothing is serialized here: NaN or a
  // key that is not UTF-8 fails in both.
  if (!storableKey(key) || !storable(value)) return false;
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    found->second = std::move(value);
  }
  return true;
}

bool MemoryUserDefaults::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found != values_.end()) values_.erase(found);
  return true;
}

std::map<std::string, UserDefaultsValue, std::less<>> MemoryUserDefaults::snapshot() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, so later changes to the store do not show in it.
  return values_;
}

}  // namespace velmora
