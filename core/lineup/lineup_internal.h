#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/lineup/live_lineup.h"

// Pieces shared by the projection and the memo pass.
namespace velmora::LiveLineup::detail {

// Describes and classifies one item, counting the run; no cache involved.
std::shared_ptr<const Analysis> analyse(const CatalogItem& item);

// Appends the memo key of `item` to `out`.
void appendMemoKey(std::string& out, const CatalogItem& item);

// A fast, unseeded hash of a memo key. Only look-ups use it; no order depends on it.
inline std::uint64_t keyHash(std::string_view key) noexcept {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = key.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, key.data() + i, 8);
    h = (h ^ chunk) * kMultiplier;
    h ^= h >> 29;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, key.data() + i, key.size() - i);
  h = (h ^ tail) * kMultiplier;
  return h ^ (h >> 32);
}

// An open-addressing index from texts to small numbers; the texts live with the caller, which
// passes `textOf(number)` to compare. No deletion.
class KeyIndex {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  explicit KeyIndex(std::size_t expected = 0) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
  }

  // The number stored for `key`, else stores `value` and gives kNone.
  template <class TextOf>
  std::uint32_t findOrInsert(std::string_view key, std::uint64_t hash, std::uint32_t value,
                             const TextOf& textOf) {
    if (2 * (count_ + 1) > slots_.size()) grow(textOf);
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] =
            (static_cast<std::uint64_t>(tag) << 32) | (static_cast<std::uint64_t>(value) + 1);
        ++count_;
        return kNone;
      }
      const auto number = static_cast<std::uint32_t>(slot) - 1;
      if (static_cast<std::uint32_t>(slot >> 32) == tag && textOf(number) == key) return number;
    }
  }

  template <class TextOf>
  std::uint32_t find(std::string_view key, std::uint64_t hash, const TextOf& textOf) const {
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) return kNone;
      const auto number = static_cast<std::uint32_t>(slot) - 1;
      if (static_cast<std::uint32_t>(slot >> 32) == tag && textOf(number) == key) return number;
    }
  }

 private:
  template <class TextOf>
  void grow(const TextOf& textOf) {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      const std::uint64_t hash = keyHash(textOf(static_cast<std::uint32_t>(slot) - 1));
      std::size_t at = hash & mask_;
      while (slots_[at] != 0) at = (at + 1) & mask_;
      slots_[at] = slot;
    }
  }

  std::vector<std::uint64_t> slots_;  // (hash tag << 32) | (number + 1); 0 is free
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// The memo keys of a list, built once into one buffer.
class MemoKeys {
 public:
  explicit MemoKeys(const std::vector<const CatalogItem*>& items);
  // The keys `picks` of `from`, in that order: what MemoKeys of those items would be.
  MemoKeys(const MemoKeys& from, const std::vector<std::size_t>& picks);
  std::size_t size() const noexcept { return ends_.size(); }
  std::string_view operator[](std::size_t i) const noexcept {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }
  const std::vector<std::string_view>& views() const noexcept { return views_; }
  std::uint64_t hash(std::size_t i) const noexcept { return hashes_[i]; }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<std::string_view> views_;
  std::vector<std::uint64_t> hashes_;
};

// Every given item by id (the last of several with one id), and each given item in input
// order, all inside the given list (shared, never copied).
struct Originals {
  LiveProjection::Originals items;
  std::vector<const CatalogItem*> inputs;
};

// Indexes the items on a thread of its own for a long list, else when the result is asked for.
// `given` must outlive the result.
std::future<Originals> startIndexingOriginals(const Catalog& given);

// The analyses of one pass's non-excluded items, in input order. The pass decides them once,
// so its later look-ups never depend on what the shared cache kept.
struct PassAnalyses {
  std::vector<const CatalogItem*> kept;
  std::vector<std::shared_ptr<const Analysis>> analyses;  // one per kept item
  const MemoKeys* keys = nullptr;                         // one per kept item
  std::function<void()> beforeCacheUse;                   // called before the cache is asked
  std::future<Originals>* originals = nullptr;  // the items' index, when started beforehand
  // The cache's store of what the pass analysed, when it runs beside the rest of the pass
  // (resolveAnalysesStoringBeside). The keys it reads must outlive it.
  std::shared_future<void> storing;

  // Waits for the pass's own store and calls `beforeCacheUse`: before any other use of the
  // cache, which then sees the same order of calls as one by one.
  void awaitCache() const {
    if (storing.valid()) storing.get();
    if (beforeCacheUse) beforeCacheUse();
  }
};

// Fills `pass.analyses` from the shared cache, analysing (on all cores) and storing what it
// lacks. Distinct keys are looked up once each, in order of first occurrence.
void resolveAnalyses(PassAnalyses& pass);
// The same, with the store left running beside the caller in `pass.storing`: the pass needs
// only the analyses, and the cache takes tens of thousands of entries under one lock.
void resolveAnalysesStoringBeside(PassAnalyses& pass);

// The projection of the pass's items. `outsideLookups` tells whether the order needed an
// analysis that the pass did not hold (a canonical item named by its display name); `inputs`
// receives `Originals::inputs` of the projection's index.
LiveProjection projectWith(const Catalog& given, const std::vector<Category>& categories,
                           const PassAnalyses& pass, bool* outsideLookups,
                           std::vector<const CatalogItem*>* inputs = nullptr);

// Drops the memo pass's in-process reuse (the last decoded memo, the last projection).
void forgetPassState();

}  // namespace velmora::LiveLineup::detail
