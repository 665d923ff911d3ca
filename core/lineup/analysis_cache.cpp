#include "core/lineup/analysis_cache.h"

#include <functional>

#include "core/text/unicode.h"

namespace velmora::LiveLineup {

AnalysisCache::AnalysisCache(std::size_t countLimit, std::size_t costLimit)
    : countLimit_(countLimit), costLimit_(costLimit) {}

std::size_t AnalysisCache::cost(std::string_view key, const Analysis& analysis) {
  return 2 * (text::utf16Length(key) + text::utf16Length(analysis.details.name) +
              text::utf16Length(analysis.details.groupKey)) +
         512;
}

std::shared_ptr<const Analysis> AnalysisCache::object(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto found = index_.find(std::string(key));
  if (found == index_.end()) return nullptr;
  Slot& slot = slots_[found->second];
  slot.referenced = true;
  return slot.analysis;
}

bool AnalysisCache::contains(std::string_view key) {
  std::lock_guard lock(mutex_);
  return index_.contains(std::string(key));
}

void AnalysisCache::removeAll() {
  std::lock_guard lock(mutex_);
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
  auto found = index_.find(std::string(key));
  if (found == index_.end()) return std::nullopt;
  return slots_[found->second].cost;
}

void AnalysisCache::evictOneLocked() {
  // Each slot in use is passed at most twice: once to clear its mark, once to go.
  while (count_ > 0) {
    if (hand_ >= slots_.size()) hand_ = 0;
    Slot& slot = slots_[hand_];
    const std::size_t at = hand_++;
    if (!slot.used) continue;
    if (slot.referenced) {
      slot.referenced = false;
      continue;
    }
    index_.erase(slot.key);
    totalCost_ -= slot.cost;
    --count_;
    slot = Slot{};
    freeSlots_.push_back(at);
    return;
  }
}

void AnalysisCache::setObject(std::string_view key, std::shared_ptr<const Analysis> analysis) {
  if (!analysis) return;
  const std::size_t entryCost = cost(key, *analysis);
  std::lock_guard lock(mutex_);
  if (entryCost > costLimit_ || countLimit_ == 0) return;

  std::string ownedKey(key);
  if (auto found = index_.find(ownedKey); found != index_.end()) {
    Slot& slot = slots_[found->second];
    totalCost_ -= slot.cost;
    slot.analysis = std::move(analysis);
    slot.cost = entryCost;
    totalCost_ += entryCost;
    while (totalCost_ > costLimit_ && count_ > 1) evictOneLocked();
    return;
  }

  const bool full = count_ + 1 > countLimit_ || totalCost_ + entryCost > costLimit_;
  if (full) {
    // Admission: a key refused once is let in on its next miss; a run of new keys is not.
    const std::uint64_t hash = std::hash<std::string>{}(ownedKey);
    if (!doorkeeper_.contains(hash)) {
      if (doorkeeper_.size() >= countLimit_) doorkeeper_.clear();
      doorkeeper_.insert(hash);
      return;
    }
    doorkeeper_.erase(hash);
    while (count_ > 0 && (count_ + 1 > countLimit_ || totalCost_ + entryCost > costLimit_)) {
      evictOneLocked();
    }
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
  slot.key = ownedKey;
  slot.analysis = std::move(analysis);
  slot.cost = entryCost;
  slot.referenced = false;
  slot.used = true;
  index_.emplace(std::move(ownedKey), at);
  totalCost_ += entryCost;
  ++count_;
}

}  // namespace velmora::LiveLineup
