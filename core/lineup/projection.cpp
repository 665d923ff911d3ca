#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include "core/lineup/lineup_internal.h"
#include "core/text/icu_support.h"
#include "core/text/unicode.h"

namespace velmora {

struct LiveProjection::Data {
  Catalog catalog{MediaKind::live};
  IDMap canonicalByID;
  ItemMap originals;
  std::unordered_map<std::string, std::size_t> firstIndex;  // id to its first catalogue index
};

LiveProjection::LiveProjection() : data_(std::make_shared<const Data>()) {}

LiveProjection::LiveProjection(Catalog catalog, IDMap canonicalByID, ItemMap originals) {
  auto data = std::make_shared<Data>();
  data->catalog = std::move(catalog);
  data->canonicalByID = std::move(canonicalByID);
  data->originals = std::move(originals);
  const auto& items = data->catalog.items();
  for (std::size_t i = 0; i < items.size(); ++i) data->firstIndex.emplace(items[i].id, i);
  data_ = std::move(data);
}

const Catalog& LiveProjection::catalog() const noexcept {
  return data_->catalog;
}
const LiveProjection::IDMap& LiveProjection::canonicalByID() const noexcept {
  return data_->canonicalByID;
}
const LiveProjection::ItemMap& LiveProjection::originals() const noexcept {
  return data_->originals;
}

std::optional<CatalogItem> LiveProjection::canonicalItem(std::string_view id) const {
  auto mapped = data_->canonicalByID.find(std::string(id));
  if (mapped == data_->canonicalByID.end()) return std::nullopt;
  auto index = data_->firstIndex.find(mapped->second);
  if (index == data_->firstIndex.end()) return std::nullopt;
  return data_->catalog.items()[index->second];
}

bool operator==(const LiveProjection& a, const LiveProjection& b) {
  return a.data_ == b.data_ || (a.data_->catalog == b.data_->catalog &&
                                a.data_->canonicalByID == b.data_->canonicalByID &&
                                a.data_->originals == b.data_->originals);
}

}  // namespace velmora

namespace velmora::LiveLineup {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Runs `body(i)` for i in [0, n) on all cores; exceptions reach the caller.
template <class Body>
void parallelFor(std::size_t n, Body&& body) {
  constexpr std::size_t kChunk = 16;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min(cores, n / (4 * kChunk));
  if (threads <= 1) {
    for (std::size_t i = 0; i < n; ++i) body(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto worker = [&] {
    try {
      for (;;) {
        const std::size_t start = next.fetch_add(kChunk);
        if (start >= n) return;
        for (std::size_t i = start; i < std::min(start + kChunk, n); ++i) body(i);
      }
    } catch (...) {
      std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      next.store(n);
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

// The Turkish collator: primary strength (case and accents aside), digit runs by value.
// Collators are not shared between threads: each thread keeps its own clone.
icu::Collator* turkishCollator() {
  static const icu::Collator* const prototype = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Collator* collator = icu::Collator::createInstance(icu::Locale("tr"), status);
    if (U_FAILURE(status) || !collator) return static_cast<icu::Collator*>(nullptr);
    collator->setStrength(icu::Collator::PRIMARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
  }();
  static std::mutex cloneMutex;
  thread_local std::unique_ptr<icu::Collator> mine;
  if (!mine && prototype) {
    std::lock_guard lock(cloneMutex);
    mine.reset(prototype->clone());
  }
  return mine.get();
}

std::string sortKey(icu::Collator* collator, std::string_view name) {
  if (!collator) return std::string(name);
  icu::UnicodeString text;
  text::assignUTF8(text, name);
  std::string key(64, '\0');
  int32_t length = collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()),
                                        static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(length));
    length = collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  key.resize(static_cast<std::size_t>(std::max(length, 0)));
  return key;
}

std::vector<std::string> memoKeys(const std::vector<const CatalogItem*>& items) {
  std::vector<std::string> keys;
  keys.reserve(items.size());
  for (const CatalogItem* item : items) keys.push_back(memoKey(*item));
  return keys;
}

// The line-up order of `items` with their analyses from `map`.
std::vector<std::size_t> orderIndices(const std::vector<const CatalogItem*>& items,
                                      detail::AnalysisMap& map) {
  const std::vector<std::string> keys = memoKeys(items);
  detail::resolveAnalyses(items, keys, map);
  const std::size_t n = items.size();
  std::vector<const LiveInfo*> infos(n);
  std::vector<char> turkish(n);
  std::vector<std::string> nameKeys(n);
  icu::Collator* collator = turkishCollator();
  for (std::size_t i = 0; i < n; ++i) {
    infos[i] = &map.at(keys[i])->info;
    turkish[i] = infos[i]->countryID == "tr";
    if (turkish[i]) nameKeys[i] = sortKey(collator, infos[i]->name);
  }
  std::vector<std::size_t> indices(n);
  for (std::size_t i = 0; i < n; ++i) indices[i] = i;
  std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
    if (turkish[a] != turkish[b]) return static_cast<bool>(turkish[a]);
    if (!turkish[a]) return a < b;
    if (infos[a]->position != infos[b]->position) return infos[a]->position < infos[b]->position;
    if (const int names = nameKeys[a].compare(nameKeys[b]); names != 0) return names < 0;
    return compareNumeric(items[a]->id, items[b]->id) < 0;
  });
  return indices;
}

// The line-up search key; ASCII names (most of them) skip the Unicode folding, which gives
// the same key for them: the lower-cased letters and digits.
std::string searchKeyOf(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return search(name);
  }
  std::string key;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') key.push_back(static_cast<char>(c - 'A' + 'a'));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

struct Member {
  const CatalogItem* item;
  const Description* details;
};

bool preferred(const Member& a, const Member& b) {
  if (a.details->score != b.details->score) return a.details->score < b.details->score;
  if (const int ids = compareNumeric(a.item->id, b.item->id); ids != 0) return ids < 0;
  if (a.item->sourceTitle == b.item->sourceTitle) return false;
  return text::nfc(a.item->sourceTitle) < text::nfc(b.item->sourceTitle);
}

}  // namespace

int compareNumeric(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t iEnd = i;
      std::size_t jEnd = j;
      while (iEnd < a.size() && isDigit(a[iEnd])) ++iEnd;
      while (jEnd < b.size() && isDigit(b[jEnd])) ++jEnd;
      std::size_t iStart = i;
      std::size_t jStart = j;
      while (iStart + 1 < iEnd && a[iStart] == '0') ++iStart;
      while (jStart + 1 < jEnd && b[jStart] == '0') ++jStart;
      const std::string_view x = a.substr(iStart, iEnd - iStart);
      const std::string_view y = b.substr(jStart, jEnd - jStart);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
      i = iEnd;
      j = jEnd;
      continue;
    }
    // UTF-8 byte order is scalar order.
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

namespace detail {

void resolveAnalyses(const std::vector<const CatalogItem*>& items,
                     const std::vector<std::string>& keys, AnalysisMap& map) {
  std::vector<std::size_t> missing;  // index of the first item of each missing key
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto [slot, inserted] = map.try_emplace(keys[i]);
    if (!inserted) continue;
    slot->second = analysisCache().object(keys[i]);
    if (!slot->second) missing.push_back(i);
  }
  if (missing.empty()) return;
  std::vector<std::shared_ptr<const Analysis>> results(missing.size());
  parallelFor(missing.size(), [&](std::size_t m) { results[m] = analyse(*items[missing[m]]); });
  for (std::size_t m = 0; m < missing.size(); ++m) {
    const std::string& key = keys[missing[m]];
    map[key] = results[m];
    analysisCache().setObject(key, results[m]);
  }
}

LiveProjection projectWith(const std::vector<CatalogItem>& items,
                           const std::vector<Category>& categories,
                           const std::unordered_set<std::string>& excluded, AnalysisMap& map) {
  LiveProjection::ItemMap originals;
  originals.reserve(items.size());
  std::vector<const CatalogItem*> kept;
  kept.reserve(items.size());
  for (const CatalogItem& item : items) {
    originals.insert_or_assign(item.id, item);
    if (!excluded.contains(item.id)) kept.push_back(&item);
  }
  const std::vector<std::string> keys = memoKeys(kept);
  resolveAnalyses(kept, keys, map);

  struct Group {
    std::string_view key;
    std::vector<Member> members;
  };
  std::vector<Group> groups;
  std::unordered_map<std::string_view, std::size_t> groupIndex;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Description& d = map.at(keys[i])->details;
    if (d.name.empty() || d.groupKey.ends_with('|')) continue;
    const std::string searchKey = searchKeyOf(d.name);
    if (searchKey == "trt4k" || searchKey.find("sifirpanelbilgilendirme") != std::string::npos) {
      continue;
    }
    auto [slot, inserted] = groupIndex.try_emplace(d.groupKey, groups.size());
    if (inserted) groups.push_back(Group{d.groupKey, {}});
    groups[slot->second].members.push_back(Member{kept[i], &d});
  }

  // Group keys are folded text (already in NFC), so byte order is scalar order.
  std::vector<std::size_t> groupOrder(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) groupOrder[g] = g;
  std::stable_sort(groupOrder.begin(), groupOrder.end(),
                   [&](std::size_t a, std::size_t b) { return groups[a].key < groups[b].key; });

  std::vector<CatalogItem> canonicals;
  canonicals.reserve(groups.size());
  LiveProjection::IDMap canonicalByID;
  canonicalByID.reserve(kept.size());
  std::unordered_set<std::string_view> usedCategories;
  for (std::size_t g : groupOrder) {
    std::vector<Member>& members = groups[g].members;
    std::stable_sort(members.begin(), members.end(), preferred);
    CatalogItem canonical = *members.front().item;
    canonical.title = members.front().details->name;
    for (const Member& member : members)
      canonicalByID.insert_or_assign(member.item->id, canonical.id);
    canonicals.push_back(std::move(canonical));
  }

  std::vector<const CatalogItem*> canonicalPointers;
  canonicalPointers.reserve(canonicals.size());
  for (const CatalogItem& item : canonicals) canonicalPointers.push_back(&item);
  const std::vector<std::size_t> ordered = orderIndices(canonicalPointers, map);
  std::vector<CatalogItem> lineup;
  lineup.reserve(canonicals.size());
  for (std::size_t i : ordered) lineup.push_back(std::move(canonicals[i]));
  for (const CatalogItem& item : lineup) usedCategories.insert(item.categoryID);

  std::vector<Category> used;
  for (const Category& category : categories) {
    if (usedCategories.contains(category.id)) used.push_back(category);
  }
  return LiveProjection(Catalog(MediaKind::live, std::move(lineup), std::move(used)),
                        std::move(canonicalByID), std::move(originals));
}

}  // namespace detail

LiveProjection project(const std::vector<CatalogItem>& items,
                       const std::vector<Category>& categories,
                       const std::unordered_set<std::string>& excluded) {
  detail::AnalysisMap map;
  return detail::projectWith(items, categories, excluded, map);
}

std::vector<CatalogItem> order(std::vector<CatalogItem> items) {
  std::vector<const CatalogItem*> pointers;
  pointers.reserve(items.size());
  for (const CatalogItem& item : items) pointers.push_back(&item);
  detail::AnalysisMap map;
  const std::vector<std::size_t> ordered = orderIndices(pointers, map);
  std::vector<CatalogItem> result;
  result.reserve(items.size());
  for (std::size_t i : ordered) result.push_back(std::move(items[i]));
  return result;
}

std::vector<CatalogItem> sort(std::vector<CatalogItem> items) {
  return order(std::move(items));
}

std::vector<CatalogItem> clean(const std::vector<CatalogItem>& items) {
  return project(items, {}, {}).catalog().items();
}

}  // namespace velmora::LiveLineup
