#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/huge_pages.h"

namespace velmora {

// Open-addressed table from texts held elsewhere (views the caller keeps alive longer than the
// table) to small values, with hashes the caller computed, often on all cores beside the keys:
// the keys sit in one list and the slots hold their positions, so a pass over tens of thousands
// of items makes a few allocations instead of a node per key. Sized once for at most `count`
// keys and never more than half full, so a probe always meets a free slot; nothing is removed.
// A value pointer lasts until the next insert.
template <class Value>
class ViewTable {
 public:
  explicit ViewTable(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    mask_ = capacity - 1;
    slots_.reserve(capacity);
    adviseHugePages(slots_.data(), capacity * sizeof(std::uint32_t));
    slots_.assign(capacity, 0);
    entries_.reserve(count);
    adviseHugePages(entries_.data(), count * sizeof(Entry));
  }

  // Starts loading the slot a key of this hash would take, ahead of its lookup.
  void prefetch(std::size_t hash) const noexcept { __builtin_prefetch(&slots_[hash & mask_]); }

  // The value stored for `key`, or nullptr.
  Value* find(std::string_view key, std::size_t hash) {
    const std::uint32_t slot = slots_[slotFor(key, hash)];
    return slot == 0 ? nullptr : &entries_[slot - 1].value;
  }
  const Value* find(std::string_view key, std::size_t hash) const {
    const std::uint32_t slot = slots_[slotFor(key, hash)];
    return slot == 0 ? nullptr : &entries_[slot - 1].value;
  }

  // The value of `key`, stored as `value` first when absent; true when it was stored.
  std::pair<Value*, bool> tryEmplace(std::string_view key, std::size_t hash, Value value) {
    std::uint32_t& slot = slots_[slotFor(key, hash)];
    if (slot != 0) return {&entries_[slot - 1].value, false};
    if (entries_.size() * 2 >= slots_.size()) throw std::length_error("ViewTable is full");
    entries_.push_back(Entry{key, hash, std::move(value)});
    slot = static_cast<std::uint32_t>(entries_.size());
    return {&entries_.back().value, true};
  }

 private:
  struct Entry {
    std::string_view key;
    std::size_t hash;
    Value value;
  };

  // The slot holding `key`, or the free slot where it would go.
  std::size_t slotFor(std::string_view key, std::size_t hash) const {
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) return i;
      const Entry& entry = entries_[slot - 1];
      if (entry.hash == hash && entry.key == key) return i;
    }
  }

  std::size_t mask_ = 0;
  std::vector<std::uint32_t> slots_;  // position in entries_ plus one; 0 for a free slot
  std::vector<Entry> entries_;
};

}  // namespace velmora
