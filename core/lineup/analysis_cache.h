#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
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
// is full a key is admitted only on its second miss within the recent past, and only in place
// of an entry the hand finds unused within a few steps: a sequential scan of new names cannot
// push out what the cache holds, and a working set larger than the cache does not churn it.
class AnalysisCache {
 public:
  static constexpr std::size_t kCountLimit = 32'000;
  static constexpr std::size_t kCostLimit = 33'554'432;

  explicit AnalysisCache(std::size_t countLimit = kCountLimit, std::size_t costLimit = kCostLimit);

  std::shared_ptr<const Analysis> object(std::string_view key);
  void setObject(std::string_view key, std::shared_ptr<const Analysis> analysis);

  // Batches under one lock, each exactly as the single calls in the order given:
  // `objects` looks every key up; `adopt` looks each key up, takes the analysis held for it
  // in place of the given one, and stores the given one where the key is missing (the given
  // one stays when the cache does not take it); `store` stores every (key, analysis).
  void objects(std::span<const std::string_view> keys,
               std::span<std::shared_ptr<const Analysis>> out);
  // `adopt` returns the revision the cache has right after it.
  std::uint64_t adopt(std::span<const std::string_view> keys,
                      std::span<std::shared_ptr<const Analysis>> analyses);
  void store(std::span<const std::string_view> keys,
             std::span<const std::shared_ptr<const Analysis>> analyses);

  bool contains(std::string_view key);
  // Raised by every change of what the cache holds for a key (stored, replaced, evicted, all
  // removed): with an unchanged revision, every lookup gives what it gave before.
  std::uint64_t revision();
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
    const std::string* key = nullptr;  // the key as `index_` holds it (its nodes never move)
    std::shared_ptr<const Analysis> analysis;
    std::size_t cost = 0;
    bool referenced = false;
    bool used = false;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  // Room for `more` entries beyond the present ones, up to the count limit, so a long batch
  // neither rehashes nor moves the slots on the way.
  void reserveLocked(std::size_t more);
  void evictOneLocked();
  // Evicts the first entry the hand meets that was not used since it last passed, clearing
  // the marks of at most `probes` used ones on the way; false when none was found.
  bool evictUnusedLocked(std::size_t probes);
  static constexpr std::size_t kEvictionProbes = 1;
  std::shared_ptr<const Analysis> objectLocked(std::string_view key);
  void setObjectLocked(std::string_view key, std::shared_ptr<const Analysis> analysis,
                       std::size_t entryCost);
  // setObjectLocked for a key the cache does not hold.
  void insertLocked(std::string_view key, std::shared_ptr<const Analysis> analysis,
                    std::size_t entryCost);

  std::mutex mutex_;
  std::size_t countLimit_;
  std::size_t costLimit_;
  std::size_t totalCost_ = 0;
  std::size_t count_ = 0;
  std::uint64_t revision_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::size_t> freeSlots_;
  std::size_t hand_ = 0;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
  std::unordered_set<std::uint64_t> doorkeeper_;  // hashes of keys refused while full
};

}  // namespace velmora::LiveLineup
