#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmora {

// One stored preference. The kinds stay apart: a Boolean never reads back as text or a number,
// an integer never as a double.
using UserDefaultsValue = std::variant<bool, std::int64_t, double, std::string>;

// Small typed preferences under verbatim keys ("a/b" and "a.b" are plain keys, not paths).
// Implementations are safe to use from several threads.
class UserDefaults {
 public:
  virtual ~UserDefaults() = default;

  virtual std::optional<UserDefaultsValue> value(std::string_view key) const = 0;
  // False when the change could not be made lasting; it still holds for this process. A NaN or
  // infinite double, or text that is not valid UTF-8, is refused: false, nothing changes.
  virtual bool setValue(std::string_view key, UserDefaultsValue value) = 0;
  virtual bool remove(std::string_view key) = 0;

  // Typed reads: nothing when the key is absent or holds another kind.
  std::optional<bool> boolValue(std::string_view key) const;
  std::optional<std::string> stringValue(std::string_view key) const;
  std::optional<std::int64_t> integerValue(std::string_view key) const;
  std::optional<double> doubleValue(std::string_view key) const;
  bool contains(std::string_view key) const { return value(key).has_value(); }

  // Distinct names rather than overloads, so a string literal never becomes a Boolean.
  bool setBool(std::string_view key, bool value) { return setValue(key, value); }
  bool setString(std::string_view key, std::string_view value) {
    return setValue(key, std::string(value));
  }
  bool setInteger(std::string_view key, std::int64_t value) { return setValue(key, value); }
  bool setDouble(std::string_view key, double value) { return setValue(key, value); }
};

// Preferences kept as one JSON object in a file: keys verbatim, values as JSON Booleans,
// integers, doubles (always written with a fraction or exponent) and strings. The file is
// read once, on first use; every change rewrites it atomically with mode 0600, creating its
// directory with mode 0700. A missing, unreadable, corrupt or oversized file, or one that is
// not a JSON object, reads as empty; members of other JSON kinds are ignored.
class JSONFileUserDefaults final : public UserDefaults {
 public:
  explicit JSONFileUserDefaults(std::filesystem::path file);

  // "user-defaults.json" in the application's configuration directory.
  static std::filesystem::path standardLocation();

  static constexpr std::size_t kMaximumFileBytes = 1'048'576;

  const std::filesystem::path& file() const { return file_; }

  std::optional<UserDefaultsValue> value(std::string_view key) const override;
  bool setValue(std::string_view key, UserDefaultsValue value) override;
  bool remove(std::string_view key) override;

 private:
  using Map = std::map<std::string, UserDefaultsValue, std::less<>>;

  void loadLocked() const;
  bool saveLocked() const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable Map values_;
  // The last save failed: the file may lack what values_ holds.
  mutable bool unsaved_ = false;
};

// The test double: the same rules, in memory only.
class MemoryUserDefaults final : public UserDefaults {
 public:
  std::optional<UserDefaultsValue> value(std::string_view key) const override;
  bool setValue(std::string_view key, UserDefaultsValue value) override;
  bool remove(std::string_view key) override;

  std::map<std::string, UserDefaultsValue, std::less<>> snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, UserDefaultsValue, std::less<>> values_;
};

}  // namespace velmora
