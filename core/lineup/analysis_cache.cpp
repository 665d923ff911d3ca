#include "core/lineup/analysis_cache.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "core/async/parallel_for.h"
#include "core/text/unicode.h"

namespace velmora::LiveLineup {

AnalysisCache::AnalysisCache(std::size_t countLimit, std::size_t costLimit)
    : countLimit_(countLimit), costLimit_(costLimit) {}

namespace {

// UTF-16 units of a text; ASCII text (one unit per byte) is told by one vectorised pass.
std::size_t utf16Units(std::string_view text) {
  unsigned char top = 0;
  for (const char c : text) top |= static_cast<unsigned char>(c);
  return top < 0x80 ? text.size() : text::utf16Length(text);
}

}  // namespace

std::size_t AnalysisCache::cost(std::string_view key, const Analysis& analysis) {
  return 2 * (utf16Units(key) + utf16Units(analysis.details.name) +
              utf16Units(analysis.details.groupKey)) +
         512;
}

void AnalysisCache::reserveLocked(std::size_t more) {
  const std::size_t wanted = std::min(countLimit_, count_ + more);
  // (reserve() can also shrink the buckets: only ever asked to grow them)
  if (static_cast<double>(wanted) >
      static_cast<double>(index_.bucket_count()) * index_.max_load_factor()) {
    index_.reserve(wanted);
  }
  if (wanted > slots_.capacity()) slots_.reserve(wanted);
}

std::shared_ptr<const Analysis> AnalysisCache::objectLocked(std::string_view key) {
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  Slot& slot = slots_[found->second];
  slot.referenced = true;
  return slot.analysis;
}

std::shared_ptr<const Analysis> AnalysisCache::object(std::string_view key) {
  std::lock_guard lock(mutex_);
  return objectLocked(key);
}

void AnalysisCache::objects(std::span<const std::string_view> keys,
                            std::span<std::shared_ptr<const Analysis>> out) {
  const std::size_t n = std::min(keys.size(), out.size());
  std::lock_guard lock(mutex_);
  if (count_ == 0) {
    // Nothing held (a process's first pass): no key need be hashed to know it.
    std::fill_n(out.begin(), n, nullptr);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = objectLocked(keys[i]);
}

std::uint64_t AnalysisCache::adopt(std::span<const std::string_view> keys,
                                   std::span<std::shared_ptr<const Analysis>> analyses) {
  const std::size_t n = std::min(keys.size(), analyses.size());
  // The costs read every analysis's texts, which lie all over memory: read on all cores
  // before the lock is taken.
  std::vector<std::size_t> costs(n);
  parallelFor(n, [&](std::size_t i) {
    if (analyses[i]) costs[i] = cost(keys[i], *analyses[i]);
  });
  std::lock_guard lock(mutex_);
  reserveLocked(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (auto held = objectLocked(keys[i])) {
      analyses[i] = std::move(held);
    } else if (analyses[i]) {
      insertLocked(keys[i], analyses[i], costs[i]);
    }
  }
  return revision_;
}

void AnalysisCache::store(std::span<const std::string_view> keys,
                          std::span<const std::shared_ptr<const Analysis>> analyses) {
  const std::size_t n = std::min(keys.size(), analyses.size());
  std::vector<std::size_t> costs(n);  // as in adopt
  parallelFor(n, [&](std::size_t i) {
    if (analyses[i]) costs[i] = cost(keys[i], *analyses[i]);
  });
  std::lock_guard lock(mutex_);
  reserveLocked(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (analyses[i]) setObjectLocked(keys[i], analyses[i], costs[i]);
  }
}

bool AnalysisCache::contains(std::string_view key) {
  std::lock_guard lock(mutex_);
  return index_.contains(key);
}

std::uint64_t AnalysisCache::revision() {
  std::lock_guard lock(mutex_);
  return revision_;
}

void AnalysisCache::removeAll() {
  std::lock_guard lock(mutex_);
  ++revision_;
  slots_.clear();
  freeSlots_.clear();
  index_.clear();
  doorkeeper_.clear();
  hand_ = 0;
  count_ = 0;
  totalCost_ = 0;
}

std::size_t AnalysisCache::count() {
  std::lock_guard lock(mutex_);
  return count_;
}

std::size_t AnalysisCache::totalCost() {
  std::lock_guard lock(mutex_);
  return totalCost_;
}

std::optional<std::size_t> AnalysisCache::costOf(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto found = index_.find(key);
  if (found == index_.end()) return std::nullopt;
  return slots_[found->second].cost;
}

void AnalysisCache::evictOneLocked() {
  // Each slot in use is passed at most twice: once to clear its mark, once to go.
  evictUnusedLocked(std::numeric_limits<std::size_t>::max());
}

bool AnalysisCache::evictUnusedLocked(std::size_t probes) {
  while (count_ > 0 && probes > 0) {
    if (hand_ >= slots_.size()) hand_ = 0;
    Slot& slot = slots_[hand_];
    const std::size_t at = hand_++;
    if (!slot.used) continue;
    if (slot.referenced) {
      slot.referenced = false;
      --probes;
      continue;
    }
    index_.erase(index_.find(*slot.key));
    ++revision_;
    totalCost_ -= slot.cost;
    --count_;
    slot = Slot{};
    freeSlots_.push_back(at);
    return true;
  }
  return false;
}

void AnalysisCache::setObject(std::string_view key, std::shared_ptr<const Analysis> analysis) {
  if (!analysis) return;
  const std::size_t entryCost = cost(key, *analysis);
  std::lock_guard lock(mutex_);
  setObjectLocked(key, std::move(analysis), entryCost);
}

void AnalysisCache::setObjectLocked(std::string_view key, std::shared_ptr<const Analysis> analysis,
                                    std::size_t entryCost) {
  if (entryCost > costLimit_ || countLimit_ == 0) return;

  if (auto found = index_.find(key); found != index_.end()) {
    Slot& slot = slots_[found->second];
    totalCost_ -= slot.cost;
    ++revision_;
    slot.analysis = std::move(analysis);
    slot.cost = entryCost;
    totalCost_ += entryCost;
    while (totalCost_ > costLimit_ && count_ > 1) evictOneLocked();
    return;
  }
  insertLocked(key, std::move(analysis), entryCost);
}

void AnalysisCache::insertLocked(std::string_view key, std::shared_ptr<const Analysis> analysis,
                                 std::size_t entryCost) {
  if (entryCost > costLimit_ || countLimit_ == 0) return;

  const bool full = count_ + 1 > countLimit_ || totalCost_ + entryCost > costLimit_;
  if (full) {
    // Admission: a key refused once is let in on its next miss; a run of new keys is not.
    const std::uint64_t hash = std::hash<std::string_view>{}(key);
    if (!doorkeeper_.contains(hash)) {
      if (doorkeeper_.size() >= countLimit_) doorkeeper_.clear();
      doorkeeper_.insert(hash);
      return;
    }
    // It takes the place of an entry not used since the hand last passed. When every entry
    // the hand meets is in use (a working set larger than the cache, asked for in full on
    // every pass), the key stays out: swapping entries in and out would only cost time.
    while (count_ > 0 && (count_ + 1 > countLimit_ || totalCost_ + entryCost > costLimit_)) {
      if (!evictUnusedLocked(kEvictionProbes)) return;
    }
    doorkeeper_.erase(hash);
  }

  std::size_t at;
  if (!freeSlots_.empty()) {
    at = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    at = slots_.size();
    slots_.emplace_back();
  }
  Slot& slot = slots_[at];
  slot.key = &index_.emplace(std::string(key), at).first->first;
  slot.analysis = std::move(analysis);
  slot.cost = entryCost;
  slot.referenced = false;
  slot.used = true;
  ++revision_;
  totalCost_ += entryCost;
  ++count_;
}

}  // namespace velmora::LiveLineup
