#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/lineup/live_description.h"
#include "core/lineup/live_info.h"

namespace velmora::LiveLineup {

// The analysis of one memo key; shared immutably between the cache and its users.
struct Analysis {
  Description details;
  LiveInfo info;
};

// Thread-safe in-memory cache of analyses by memo key, bounded by a count and a cost.
//
// A line-up can hold more distinct names than the count limit, so plain least-recently-used
// eviction would let every full pass flush the previous one and never hit. Instead, eviction
// is CLOCK (an entry used since the hand last passed gets a second chance), and once the cache
// is full a key is admitted only on its second miss within the recent past: a sequential scan
// of new names cannot push out what the cache holds.
class AnalysisCache {
 public:
  static constexpr std::size_t kCountLimit = 32'000;
  static constexpr std::size_t kCostLimit = 33'554'432;

  explicit AnalysisCache(std::size_t countLimit = kCountLimit, std::size_t costLimit = kCostLimit);

  std::shared_ptr<const Analysis> object(std::string_view key);
  void setObject(std::string_view key, std::shared_ptr<const Analysis> analysis);

  bool contains(std::string_view key);
  // Drops every entry. The line-up never calls it (entries leave only by eviction); it lets a
  // benchmark measure a start with an empty cache.
  void removeAll();
  std::size_t count();
  std::size_t totalCost();
  std::optional<std::size_t> costOf(std::string_view key);

  // 2 × (UTF-16 length of key + name + group key) + 512.
  static std::size_t cost(std::string_view key, const Analysis& analysis);

 private:
  struct Slot {
    std::string key;
    std::shared_ptr<const Analysis> analysis;
    std::size_t cost = 0;
    bool referenced = false;
    bool used = false;
  };
  void evictOneLocked();

  std::mutex mutex_;
  std::size_t countLimit_;
  std::size_t costLimit_;
  std::size_t totalCost_ = 0;
  std::size_t count_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::size_t> freeSlots_;
  std::size_t hand_ = 0;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_set<std::uint64_t> doorkeeper_;  // hashes of keys refused while full
};

}  // namespace velmora::LiveLineup
