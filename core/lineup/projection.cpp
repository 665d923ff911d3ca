#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/async/parallel_for.h"
#include "core/lineup/lineup_internal.h"
#include "core/lineup/stored_facts.h"
#include "core/lineup/turkish_name_key.h"
#include "core/text/unicode.h"

namespace velmora {

LiveProjection::Originals::Originals(Catalog given) : given_(std::move(given)) {
  const std::vector<CatalogItem>& items = given_.items();
  byID_.reserve(items.size());
  for (const CatalogItem& item : items) byID_.insert_or_assign(item.id, &item);
}

const CatalogItem* LiveProjection::Originals::find(std::string_view id) const {
  const auto found = byID_.find(id);
  return found == byID_.end() ? nullptr : found->second;
}

const CatalogItem& LiveProjection::Originals::at(std::string_view id) const {
  const CatalogItem* item = find(id);
  if (!item) throw std::out_of_range("no original item with this id");
  return *item;
}

bool operator==(const LiveProjection::Originals& a, const LiveProjection::Originals& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [id, item] : a.byID_) {
    const CatalogItem* other = b.find(id);
    if (!other || !(*other == *item)) return false;
  }
  return true;
}

namespace {

template <class T>
std::shared_future<T> ready(T value) {
  std::promise<T> made;
  made.set_value(std::move(value));
  return made.get_future().share();
}

}  // namespace

struct LiveProjection::Data {
  Catalog catalog{MediaKind::live};
  std::shared_future<IDMap> canonicalByID = ready(IDMap{});
  std::shared_future<Originals> originals = ready(Originals{});
  // Id to its first catalogue index.
  std::shared_future<std::unordered_map<std::string, std::size_t>> firstIndex =
      ready(std::unordered_map<std::string, std::size_t>{});
};

LiveProjection::LiveProjection() : data_(std::make_shared<const Data>()) {}

LiveProjection::LiveProjection(Catalog catalog, IDMap canonicalByID, Originals originals)
    : LiveProjection(std::move(catalog), ready(std::move(canonicalByID)),
                     ready(std::move(originals))) {}

LiveProjection::LiveProjection(Catalog catalog, std::shared_future<IDMap> canonicalByID,
                               std::shared_future<Originals> originals) {
  auto data = std::make_shared<Data>();
  data->catalog = std::move(catalog);
  data->canonicalByID = std::move(canonicalByID);
  data->originals = std::move(originals);
  // Made on a thread of its own when the given id map still is (a read-back projection of a
  // long list), else here.
  const bool beside = data->canonicalByID.wait_for(std::chrono::seconds(0)) !=
                      std::future_status::ready;
  data->firstIndex = LiveLineup::detail::madeBeside(beside, [catalog = data->catalog] {
    const auto& items = catalog.items();
    std::unordered_map<std::string, std::size_t> firstIndex;
    firstIndex.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) firstIndex.emplace(items[i].id, i);
    return firstIndex;
  });
  data_ = std::move(data);
}

const Catalog& LiveProjection::catalog() const noexcept {
  return data_->catalog;
}
const LiveProjection::IDMap& LiveProjection::canonicalByID() const noexcept {
  return data_->canonicalByID.get();
}
const LiveProjection::Originals& LiveProjection::originals() const noexcept {
  return data_->originals.get();
}

std::optional<CatalogItem> LiveProjection::canonicalItem(std::string_view id) const {
  const IDMap& canonicalByID = this->canonicalByID();
  auto mapped = canonicalByID.find(std::string(id));
  if (mapped == canonicalByID.end()) return std::nullopt;
  const auto& firstIndex = data_->firstIndex.get();
  auto index = firstIndex.find(mapped->second);
  if (index == firstIndex.end()) return std::nullopt;
  return data_->catalog.items()[index->second];
}

bool operator==(const LiveProjection& a, const LiveProjection& b) {
  return a.data_ == b.data_ ||
         (a.data_->catalog == b.data_->catalog && a.canonicalByID() == b.canonicalByID() &&
          a.originals() == b.originals());
}

}  // namespace velmora

namespace velmora::LiveLineup {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Sort keys of the Turkish names, made on all cores.
std::vector<std::string> turkishSortKeys(const std::vector<const LiveInfo*>& infos,
                                         const std::vector<char>& turkish);

// The line-up order of items with the given facts.
// The line-up's rule for two channels by index: Turkish ones first, by position, name key
// and id; the others as listed. A stable sort keeps list order among equals.
struct LineupBefore {
  const std::vector<const CatalogItem*>& items;
  const std::vector<const LiveInfo*>& infos;
  const std::vector<char>& turkish;
  const std::vector<std::string>& nameKeys;

  bool operator()(std::size_t a, std::size_t b) const {
    if (turkish[a] != turkish[b]) return static_cast<bool>(turkish[a]);
    if (!turkish[a]) return a < b;
    if (infos[a]->position != infos[b]->position) return infos[a]->position < infos[b]->position;
    if (const int names = nameKeys[a].compare(nameKeys[b]); names != 0) return names < 0;
    return compareNumeric(items[a]->id, items[b]->id) < 0;
  }
};

std::vector<std::size_t> orderIndices(const std::vector<const CatalogItem*>& items,
                                      const std::vector<const LiveInfo*>& infos) {
  const std::size_t n = items.size();
  std::vector<char> turkish(n);
  for (std::size_t i = 0; i < n; ++i) turkish[i] = infos[i]->countryID == "tr";
  const std::vector<std::string> nameKeys = turkishSortKeys(infos, turkish);
  std::vector<std::size_t> indices(n);
  for (std::size_t i = 0; i < n; ++i) indices[i] = i;
  std::stable_sort(indices.begin(), indices.end(),
                   LineupBefore{items, infos, turkish, nameKeys});
  return indices;
}

// The first `count` of orderIndices. The count-th smallest position bounds the Turkish
// channels that can lead; only those get name keys and are sorted.
std::vector<std::size_t> leadingIndices(const std::vector<const CatalogItem*>& items,
                                        const std::vector<const LiveInfo*>& infos,
                                        std::size_t count) {
  if (count == 0) return {};
  const std::size_t n = items.size();
  std::vector<char> turkish(n);
  std::vector<std::size_t> candidates, others;
  for (std::size_t i = 0; i < n; ++i) {
    turkish[i] = infos[i]->countryID == "tr";
    if (turkish[i]) {
      candidates.push_back(i);
    } else if (others.size() < count) {
      others.push_back(i);
    }
  }
  if (candidates.size() > count) {
    std::vector<double> positions;
    positions.reserve(candidates.size());
    for (std::size_t i : candidates) positions.push_back(infos[i]->position);
    std::nth_element(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(count - 1),
                     positions.end());
    const double bound = positions[count - 1];
    std::erase_if(candidates, [&](std::size_t i) { return infos[i]->position > bound; });
  }
  std::vector<std::string> nameKeys(n);
  parallelFor(candidates.size(), [&](std::size_t k) {
    const std::size_t i = candidates[k];
    nameKeys[i] = detail::turkishNameKey(infos[i]->name);
  });
  std::stable_sort(candidates.begin(), candidates.end(),
                   LineupBefore{items, infos, turkish, nameKeys});
  if (candidates.size() > count) candidates.resize(count);
  for (std::size_t i : others) {
    if (candidates.size() == count) break;
    candidates.push_back(i);
  }
  return candidates;
}

// Whether the line-up leaves a channel of this display name out. ASCII names (most of them)
// skip the Unicode folding, which gives the same key for them: the lower-cased letters and
// digits.
bool excludedName(std::string_view name) {
  thread_local std::string key;
  key.clear();
  bool ascii = true;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
    if (c >= 'A' && c <= 'Z') key.push_back(static_cast<char>(c - 'A' + 'a'));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  if (!ascii) key = search(name);
  return key == "trt4k" || key.find("sifirpanelbilgilendirme") != std::string::npos;
}

std::vector<std::string> turkishSortKeys(const std::vector<const LiveInfo*>& infos,
                                         const std::vector<char>& turkish) {
  std::vector<std::string> keys(infos.size());
  parallelFor(infos.size(), [&](std::size_t i) {
    if (turkish[i]) keys[i] = detail::turkishNameKey(infos[i]->name);
  });
  return keys;
}

struct Member {
  const CatalogItem* item;
  const Description* details;
  const Analysis* analysis;
  std::uint32_t kept;  // index in the pass's kept items
};

bool preferred(const Member& a, const Member& b) {
  if (a.details->score != b.details->score) return a.details->score < b.details->score;
  if (const int ids = compareNumeric(a.item->id, b.item->id); ids != 0) return ids < 0;
  return text::CanonicalLess{}(a.item->sourceTitle, b.item->sourceTitle);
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

MemoKeys::MemoKeys(const std::vector<const CatalogItem*>& items) {
  // Each key reads its texts' normalisation: the keys are made in blocks of items on all cores,
  // each block into a buffer of its own, then joined in order.
  constexpr std::size_t kBlock = 64;
  const std::size_t n = items.size();
  struct Block {
    std::string bytes;
    std::vector<std::size_t> ends;  // within the block
  };
  std::vector<Block> blocks((n + kBlock - 1) / kBlock);
  parallelFor(blocks.size(), [&](std::size_t b) {
    Block& block = blocks[b];
    const std::size_t last = std::min(n, (b + 1) * kBlock);
    block.ends.reserve(last - b * kBlock);
    for (std::size_t i = b * kBlock; i < last; ++i) {
      appendMemoKey(block.bytes, *items[i]);
      block.ends.push_back(block.bytes.size());
    }
  });
  std::size_t total = 0;
  for (const Block& block : blocks) total += block.bytes.size();
  bytes_.reserve(total);
  ends_.reserve(n);
  for (const Block& block : blocks) {
    const std::size_t start = bytes_.size();
    bytes_.append(block.bytes);
    for (const std::size_t end : block.ends) ends_.push_back(start + end);
  }
  views_.resize(n);
  hashes_.resize(n);
  parallelFor(n, [&](std::size_t i) {
    views_[i] = (*this)[i];
    hashes_[i] = keyHash(views_[i]);
  });
}

MemoKeys::MemoKeys(const MemoKeys& from, const std::vector<std::size_t>& picks) {
  std::size_t total = 0;
  for (const std::size_t i : picks) total += from[i].size();
  bytes_.reserve(total);
  ends_.reserve(picks.size());
  hashes_.reserve(picks.size());
  for (const std::size_t i : picks) {
    bytes_.append(from[i]);
    ends_.push_back(bytes_.size());
    hashes_.push_back(from.hashes_[i]);
  }
  views_.reserve(picks.size());
  for (std::size_t i = 0; i < ends_.size(); ++i) views_.push_back((*this)[i]);
}

namespace {

// Looks `keys` up (each distinct key once, in order of first occurrence) and analyses on all
// cores what the cache lacks, storing the results; `items[i]` is the item of `keys[i]`. With
// `storing`, the store runs on a thread of its own, handed out there.
std::vector<std::shared_ptr<const Analysis>> lookUp(const std::vector<const CatalogItem*>& items,
                                                    const std::vector<std::string_view>& keys,
                                                    std::shared_future<void>* storing = nullptr) {
  KeyIndex first(keys.size());
  std::vector<std::size_t> distinct;  // index of the first item of each distinct key
  std::vector<std::size_t> of(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::uint32_t earlier =
        first.findOrInsert(keys[i], keyHash(keys[i]), static_cast<std::uint32_t>(distinct.size()),
                           [&](std::uint32_t d) { return keys[distinct[d]]; });
    if (earlier == KeyIndex::kNone) {
      of[i] = distinct.size();
      distinct.push_back(i);
    } else {
      of[i] = earlier;
    }
  }
  std::vector<std::string_view> distinctKeys(distinct.size());
  for (std::size_t d = 0; d < distinct.size(); ++d) distinctKeys[d] = keys[distinct[d]];
  std::vector<std::shared_ptr<const Analysis>> found(distinct.size());
  analysisCache().objects(distinctKeys, found);
  std::vector<std::size_t> missing;
  for (std::size_t d = 0; d < distinct.size(); ++d) {
    if (!found[d]) missing.push_back(d);
  }
  if (!missing.empty()) {
    parallelFor(missing.size(),
                [&](std::size_t m) { found[missing[m]] = analyse(*items[distinct[missing[m]]]); });
    std::vector<std::string_view> missingKeys(missing.size());
    std::vector<std::shared_ptr<const Analysis>> computed(missing.size());
    for (std::size_t m = 0; m < missing.size(); ++m) {
      missingKeys[m] = distinctKeys[missing[m]];
      computed[m] = found[missing[m]];
    }
    auto store = [missingKeys = std::move(missingKeys), computed = std::move(computed)] {
      analysisCache().store(missingKeys, computed);
    };
    if (storing && missing.size() >= 4096) {
      *storing = std::async(std::launch::async, std::move(store)).share();
    } else {
      store();
    }
  }
  // Each copy touches its analysis's count, which lies anywhere in memory: on all cores.
  std::vector<std::shared_ptr<const Analysis>> result(keys.size());
  parallelFor(keys.size(), [&](std::size_t i) { result[i] = found[of[i]]; });
  return result;
}

// Numbers the groups of the kept items that are not dropped: `groupOf[i]` is item i's group,
// `groupKeys` and `groupSize` each group's key and member count. A long list is indexed in
// shards by key hash, each on a thread of its own: a group's items all fall in one shard. The
// numbering is free (the groups are ordered by key afterwards); members keep list order.
void indexGroups(const PassAnalyses& pass, const std::vector<char>& dropped,
                 const std::vector<std::uint64_t>& groupHash,
                 std::vector<std::string_view>& groupKeys, std::vector<std::uint32_t>& groupOf,
                 std::vector<std::uint32_t>& groupSize) {
  const std::size_t n = pass.kept.size();
  const std::size_t shards =
      n >= 4096 ? std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8) : 1;
  // From the hash's upper half, which the index uses only as a tag, so a shard's keys still
  // spread over its slots.
  const auto shardOf = [shards](std::uint64_t hash) {
    return static_cast<std::size_t>(((hash >> 32) * shards) >> 32);
  };
  struct Shard {
    std::vector<std::string_view> keys;
    std::vector<std::uint32_t> sizes;
  };
  std::vector<Shard> parts(shards);
  const auto indexShard = [&](std::size_t s) {
    Shard& part = parts[s];
    KeyIndex index(n / 2 / shards);
    for (std::size_t i = 0; i < n; ++i) {
      if (dropped[i] || shardOf(groupHash[i]) != s) continue;
      const std::string_view key = pass.analyses[i]->details.groupKey;
      std::uint32_t g =
          index.findOrInsert(key, groupHash[i], static_cast<std::uint32_t>(part.keys.size()),
                             [&](std::uint32_t at) { return part.keys[at]; });
      if (g == KeyIndex::kNone) {
        g = static_cast<std::uint32_t>(part.keys.size());
        part.keys.push_back(key);
        part.sizes.push_back(0);
      }
      groupOf[i] = g;
      ++part.sizes[g];
    }
  };
  std::vector<std::future<void>> others;
  for (std::size_t s = 1; s < shards; ++s) {
    others.push_back(std::async(std::launch::async, indexShard, s));
  }
  indexShard(0);
  for (std::future<void>& other : others) other.get();

  std::vector<std::uint32_t> offset(shards, 0);
  for (std::size_t s = 0; s < shards; ++s) {
    offset[s] = static_cast<std::uint32_t>(groupKeys.size());
    groupKeys.insert(groupKeys.end(), parts[s].keys.begin(), parts[s].keys.end());
    groupSize.insert(groupSize.end(), parts[s].sizes.begin(), parts[s].sizes.end());
  }
  if (shards > 1) {
    parallelFor(n, [&](std::size_t i) {
      if (!dropped[i]) groupOf[i] += offset[shardOf(groupHash[i])];
    });
  }
}

}  // namespace

void resolveAnalyses(PassAnalyses& pass) {
  pass.analyses = lookUp(pass.kept, pass.keys->views());
}

void resolveAnalysesStoringBeside(PassAnalyses& pass) {
  pass.analyses = lookUp(pass.kept, pass.keys->views(), &pass.storing);
}

std::future<Originals> startIndexingOriginals(const Catalog& given) {
  auto index = [&given] {
    Originals originals{LiveProjection::Originals(given), {}};
    const std::vector<CatalogItem>& items = originals.items.given().items();
    originals.inputs.reserve(items.size());
    for (const CatalogItem& item : items) originals.inputs.push_back(&item);
    return originals;
  };
  return std::async(given.items().size() >= 4096 ? std::launch::async : std::launch::deferred,
                    index);
}

LiveProjection projectWith(const Catalog& given, const std::vector<Category>& categories,
                           const PassAnalyses& pass, bool* outsideLookups,
                           std::vector<const CatalogItem*>* inputs) {
  if (outsideLookups) *outsideLookups = false;
  // The index of every given item is independent of the rest: it is made beside it (started by
  // the caller, when it gave one).
  std::future<Originals> originals = pass.originals && pass.originals->valid()
                                         ? std::move(*pass.originals)
                                         : startIndexingOriginals(given);

  // Members of one group lie side by side in `members`, in input order: no list per group.
  std::vector<std::string_view> groupKeys;
  std::vector<std::uint32_t> groupOf(pass.kept.size(), KeyIndex::kNone);
  std::vector<std::uint32_t> groupSize;
  // What each item needs from its analysis, read on all cores: the memory of 50,000
  // analyses is what the time goes to, not the arithmetic.
  std::vector<std::uint64_t> groupHash(pass.kept.size());
  std::vector<char> dropped(pass.kept.size());
  parallelFor(pass.kept.size(), [&](std::size_t i) {
    const Description& d = pass.analyses[i]->details;
    dropped[i] = d.name.empty() || d.groupKey.ends_with('|') || excludedName(d.name);
    if (!dropped[i]) groupHash[i] = keyHash(d.groupKey);
  });
  // The id map's keys are every id that joins a group, known once `dropped` is: they are
  // inserted in list order beside the grouping, and only the values wait for the sorted groups.
  // An id in several items is one entry, which the value pass below assigns in group order.
  using IDKeys = std::pair<LiveProjection::IDMap, std::vector<std::string*>>;
  auto keyIDs = [&] {
    IDKeys keyed;
    keyed.first.reserve(pass.kept.size());
    keyed.second.assign(pass.kept.size(), nullptr);
    for (std::size_t i = 0; i < pass.kept.size(); ++i) {
      if (!dropped[i]) keyed.second[i] = &keyed.first.try_emplace(pass.kept[i]->id).first->second;
    }
    return keyed;
  };
  std::future<IDKeys> idKeys =
      std::async(pass.kept.size() >= 4096 ? std::launch::async : std::launch::deferred, keyIDs);
  indexGroups(pass, dropped, groupHash, groupKeys, groupOf, groupSize);
  std::vector<std::size_t> groupStart(groupKeys.size() + 1, 0);
  for (std::size_t g = 0; g < groupKeys.size(); ++g)
    groupStart[g + 1] = groupStart[g] + groupSize[g];
  std::vector<Member> members(groupStart.back());
  {
    std::vector<std::size_t> fill(groupStart.begin(), groupStart.end() - 1);
    for (std::size_t i = 0; i < pass.kept.size(); ++i) {
      if (groupOf[i] == KeyIndex::kNone) continue;
      const Analysis* analysis = pass.analyses[i].get();
      members[fill[groupOf[i]]++] =
          Member{pass.kept[i], &analysis->details, analysis, static_cast<std::uint32_t>(i)};
    }
  }

  // Group keys are folded text (already in NFC), so byte order is scalar order. The sort
  // compares the first eight bytes as one number (zero-padded, first byte highest) and the whole
  // keys only on a tie; the keys are distinct, so that is their byte order.
  struct Sorted {
    std::uint64_t prefix;
    std::uint32_t group;
  };
  std::vector<Sorted> sorted(groupKeys.size());
  for (std::size_t g = 0; g < groupKeys.size(); ++g) {
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      const auto byte = b < groupKeys[g].size() ? static_cast<unsigned char>(groupKeys[g][b]) : 0u;
      prefix = (prefix << 8) | byte;
    }
    sorted[g] = Sorted{prefix, static_cast<std::uint32_t>(g)};
  }
  std::sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return groupKeys[a.group] < groupKeys[b.group];
  });
  std::vector<std::size_t> groupOrder(groupKeys.size());
  for (std::size_t k = 0; k < sorted.size(); ++k) groupOrder[k] = sorted[k].group;

  // Each group sorts and makes its canonical item on its own; the id map is then filled in
  // group-key order, so an id in two groups ends up mapped by the later one.
  std::vector<CatalogItem> canonicals(groupKeys.size());
  std::vector<const Analysis*> canonicalAnalyses(groupKeys.size());
  parallelFor(groupOrder.size(), [&](std::size_t k) {
    const std::size_t g = groupOrder[k];
    const auto first = members.begin() + static_cast<std::ptrdiff_t>(groupStart[g]);
    const auto last = members.begin() + static_cast<std::ptrdiff_t>(groupStart[g + 1]);
    if (last - first <= 16) {
      // Stable insertion sort: groups are small, and this needs no buffer.
      for (auto at = first + 1; at < last; ++at) {
        const Member member = *at;
        auto hole = at;
        for (; hole > first && preferred(member, *(hole - 1)); --hole) *hole = *(hole - 1);
        *hole = member;
      }
    } else {
      std::stable_sort(first, last, preferred);
    }
    canonicals[k] = *first->item;
    canonicals[k].title = first->details->name;
    canonicalAnalyses[k] = first->analysis;
  });
  // The id map reads only the sorted groups (a group's canonical id is its first member's), so
  // it is filled beside the order.
  auto mapIDs = [&] {
    IDKeys keyed = idKeys.get();
    for (std::size_t k = 0; k < groupOrder.size(); ++k) {
      const std::size_t g = groupOrder[k];
      const std::string& canonicalID = members[groupStart[g]].item->id;
      for (std::size_t m = groupStart[g]; m < groupStart[g + 1]; ++m) {
        *keyed.second[members[m].kept] = canonicalID;
      }
    }
    return std::move(keyed.first);
  };
  std::future<LiveProjection::IDMap> canonicalByID =
      std::async(pass.kept.size() >= 4096 ? std::launch::async : std::launch::deferred, mapIDs);

  // The order looks each canonical item up under its own memo key. With a source title that is
  // the member's key; without one the display name makes the key, which the pass may not hold.
  std::vector<const CatalogItem*> canonicalPointers;
  canonicalPointers.reserve(canonicals.size());
  for (const CatalogItem& item : canonicals) canonicalPointers.push_back(&item);
  std::vector<const LiveInfo*> infos(canonicals.size());
  std::vector<std::size_t> byDisplayName;
  for (std::size_t c = 0; c < canonicals.size(); ++c) {
    if (canonicals[c].sourceTitle.empty()) {
      byDisplayName.push_back(c);
    } else {
      infos[c] = &canonicalAnalyses[c]->info;
    }
  }
  std::vector<std::shared_ptr<const Analysis>> outside;
  if (!byDisplayName.empty()) {
    std::unordered_map<std::string_view, const Analysis*> held;
    held.reserve(pass.kept.size());
    for (std::size_t i = 0; i < pass.kept.size(); ++i) {
      held.try_emplace((*pass.keys)[i], pass.analyses[i].get());
    }
    std::vector<const CatalogItem*> lookUpItems;
    std::vector<std::size_t> lookUpCanonicals;
    std::vector<std::string> ownKeys(byDisplayName.size());
    std::vector<std::string_view> lookUpKeys;
    for (std::size_t b = 0; b < byDisplayName.size(); ++b) {
      const std::size_t c = byDisplayName[b];
      appendMemoKey(ownKeys[b], canonicals[c]);
      if (auto found = held.find(ownKeys[b]); found != held.end()) {
        infos[c] = &found->second->info;
      } else {
        lookUpItems.push_back(&canonicals[c]);
        lookUpCanonicals.push_back(c);
        lookUpKeys.push_back(ownKeys[b]);
      }
    }
    if (!lookUpItems.empty()) {
      if (outsideLookups) *outsideLookups = true;
      pass.awaitCache();
      outside = lookUp(lookUpItems, lookUpKeys);
      for (std::size_t k = 0; k < lookUpCanonicals.size(); ++k) {
        infos[lookUpCanonicals[k]] = &outside[k]->info;
      }
    }
  }
  const std::vector<std::size_t> ordered = orderIndices(canonicalPointers, infos);

  std::vector<CatalogItem> lineup;
  lineup.reserve(canonicals.size());
  for (std::size_t i : ordered) lineup.push_back(std::move(canonicals[i]));
  std::unordered_set<std::string_view> usedCategories;
  for (const CatalogItem& item : lineup) usedCategories.insert(item.categoryID);

  std::vector<Category> used;
  for (const Category& category : categories) {
    if (usedCategories.contains(category.id)) used.push_back(category);
  }
  Originals copied = originals.get();
  if (inputs) *inputs = std::move(copied.inputs);
  return LiveProjection(Catalog(MediaKind::live, std::move(lineup), std::move(used)),
                        canonicalByID.get(), std::move(copied.items));
}

}  // namespace detail

LiveProjection project(const Catalog& given, const std::vector<Category>& categories,
                       const std::unordered_set<std::string>& excluded) {
  std::vector<const CatalogItem*> kept;
  const std::vector<CatalogItem>& items = given.items();
  kept.reserve(items.size());
  for (const CatalogItem& item : items) {
    if (!excluded.contains(item.id)) kept.push_back(&item);
  }
  const detail::MemoKeys keys(kept);  // before the pass, whose store reads them
  detail::PassAnalyses pass;
  pass.kept = std::move(kept);
  pass.keys = &keys;
  detail::resolveAnalysesStoringBeside(pass);
  LiveProjection projection = detail::projectWith(given, categories, pass, nullptr);
  pass.awaitCache();  // the cache holds the pass's analyses when it returns, as before
  return projection;
}

LiveProjection project(const std::vector<CatalogItem>& items,
                       const std::vector<Category>& categories,
                       const std::unordered_set<std::string>& excluded) {
  return project(Catalog(MediaKind::live, items), categories, excluded);
}

std::vector<std::shared_ptr<const Analysis>> analyses(
    const std::vector<const CatalogItem*>& items) {
  detail::PassAnalyses pass;
  pass.kept = items;
  const detail::MemoKeys keys(pass.kept);
  pass.keys = &keys;
  detail::resolveAnalyses(pass);
  return std::move(pass.analyses);
}

std::vector<CatalogItem> order(std::vector<CatalogItem> items) {
  detail::PassAnalyses pass;
  pass.kept.reserve(items.size());
  for (const CatalogItem& item : items) pass.kept.push_back(&item);
  const detail::MemoKeys keys(pass.kept);
  pass.keys = &keys;
  detail::resolveAnalyses(pass);
  std::vector<const LiveInfo*> infos(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) infos[i] = &pass.analyses[i]->info;
  const std::vector<std::size_t> ordered = orderIndices(pass.kept, infos);
  std::vector<CatalogItem> result;
  result.reserve(items.size());
  for (std::size_t i : ordered) result.push_back(std::move(items[i]));
  return result;
}

Infos infos(const std::vector<const CatalogItem*>& items) {
  Infos result;
  if (auto stored = detail::readBackFacts(items)) {
    result.of.reserve(stored->size());
    for (const LiveInfo& info : *stored) result.of.push_back(&info);
    result.owner = std::move(stored);
    return result;
  }
  auto found =
      std::make_shared<const std::vector<std::shared_ptr<const Analysis>>>(analyses(items));
  result.of.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) result.of[i] = &(*found)[i]->info;
  result.owner = std::move(found);
  return result;
}

bool readsStoredFacts(const std::vector<CatalogItem>& lineup) {
  std::vector<const CatalogItem*> items;
  items.reserve(lineup.size());
  for (const CatalogItem& item : lineup) items.push_back(&item);
  return detail::readBackFacts(items) != nullptr;
}

std::vector<CatalogItem> leading(const std::vector<const CatalogItem*>& items, std::size_t count) {
  const Infos facts = infos(items);
  std::vector<CatalogItem> result;
  for (std::size_t i : leadingIndices(items, facts.of, count)) result.push_back(*items[i]);
  return result;
}

std::vector<CatalogItem> sort(std::vector<CatalogItem> items) {
  return order(std::move(items));
}

std::vector<CatalogItem> clean(const std::vector<CatalogItem>& items) {
  return project(items, {}, {}).catalog().items();
}

}  // namespace velmora::LiveLineup
