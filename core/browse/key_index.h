#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace velmora::Discovery::detail {

// Text keys to positions for the daily rules' one-pass lookups over whole catalogues: an
// open-addressed table over keys the caller keeps alive, with hashes the caller computed
// (on all cores, beside the keys). Equal texts are one key; nothing is ever removed. It holds
// at most the number of keys it was made for.
class KeyIndex {
 public:
  explicit KeyIndex(std::size_t count) {
    // At most half full, so a probe always meets an empty slot.
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    mask_ = capacity - 1;
    slots_.assign(capacity, 0);
    entries_.reserve(count);
  }

  // The value stored for `key`, or nullptr.
  std::size_t* find(std::string_view key, std::size_t hash) {
    const std::uint32_t slot = slots_[slotFor(key, hash)];
    return slot == 0 ? nullptr : &entries_[slot - 1].value;
  }

  // Stores `value` for `key`, which must be absent; `key` must outlive the table.
  void insert(std::string_view key, std::size_t hash, std::size_t value) {
    if (entries_.size() * 2 >= slots_.size()) throw std::length_error("KeyIndex is full");
    std::uint32_t& slot = slots_[slotFor(key, hash)];
    entries_.push_back(Entry{key, hash, value});
    slot = static_cast<std::uint32_t>(entries_.size());
  }

 private:
  struct Entry {
    std::string_view key;
    std::size_t hash;
    std::size_t value;
  };

  // The slot holding `key`, or the empty slot where it belongs.
  std::size_t slotFor(std::string_view key, std::size_t hash) const {
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) return i;
      const Entry& entry = entries_[slot - 1];
      if (entry.hash == hash && entry.key == key) return i;
    }
  }

  std::size_t mask_ = 0;
  std::vector<std::uint32_t> slots_;  // 0 empty, else entry index + 1
  std::vector<Entry> entries_;
};

}  // namespace velmora::Discovery::detail
