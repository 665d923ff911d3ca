#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "core/async/parallel_for.h"
#include "core/lineup/lineup_internal.h"
#include "core/lineup/lineup_json.h"
#include "core/lineup/memo_writes.h"
#include "core/lineup/stored_facts.h"
#include "core/lineup/stored_projection.h"
#include "core/platform/files.h"
#include "core/storage/metadata_cache.h"

namespace velmora::LiveLineup::detail {

namespace {

// The stored memo as one pass uses it: the analyses by memo key.
struct StoredMemo {
  std::string keyBytes;  // every key, back to back
  std::vector<std::string_view> keys;
  std::vector<std::shared_ptr<const Analysis>> analyses;
  KeyIndex index;
  bool plain = true;  // no key occurred twice, so entry i is the file's member i

  const std::shared_ptr<const Analysis>* find(std::string_view key, std::uint64_t hash) const {
    const std::uint32_t found = index.find(key, hash, [this](std::uint32_t i) { return keys[i]; });
    return found == KeyIndex::kNone ? nullptr : &analyses[found];
  }
};

// The value type the metadata cache reads the memo as.
struct StoredMemoValue {
  std::shared_ptr<const StoredMemo> memo;
};

// The value type the pass writes: distinct keys with their analyses.
struct FreshMemo {
  std::vector<std::string_view> keys;
  std::vector<const Analysis*> analyses;
};

// The memo decoded last in this process. A stable list reads the same memo on every pass, so
// the decoder compares each member with it and keeps the analyses that are equal.
std::mutex lastMemoMutex;
std::shared_ptr<const StoredMemo> lastMemo;

// The last projection of the memo pass and everything it was made from.
struct LastProjection {
  LiveProjection projection;
  std::vector<const CatalogItem*> inputs;  // the given items, inside `projection.originals()`
  std::vector<std::shared_ptr<const Analysis>> analyses;  // of the non-excluded items
  std::vector<Category> categories;
  std::unordered_set<std::string> excluded;
};
std::mutex lastProjectionMutex;
std::shared_ptr<const LastProjection> lastProjection;

// The last pass that another pass can repeat without work: what it projected, the memo file it
// read (identified before the read) with the envelope's dates, and the analysis cache's
// revision right after the pass looked the memo's keys up. A pass over equal inputs while the
// file and the cache are unchanged reads the same entries, is given the same analyses, writes
// nothing and makes the same projection.
struct RepeatablePass {
  std::filesystem::path memoPath;
  FileIdentity memoFile;
  Date savedAt = 0;
  Date storedExpiry = 0;
  std::uint64_t cacheRevision = 0;
  std::shared_ptr<const LastProjection> last;
};
std::mutex repeatablePassMutex;
std::optional<RepeatablePass> repeatablePass;

// The memo pass that teaches the analysis cache the memo's entries behind a projection that was
// read back, and whether this thread is that pass. The pass keeps its own uses of the cache on
// its thread: any other thread waits for it first.
struct Learning {
  std::mutex mutex;
  std::shared_future<void> running;
  ~Learning() {
    if (running.valid()) running.wait();  // never cut off at exit
  }
};
Learning& learning() {
  // Whatever the pass locks at its end is made first, so it outlives this.
  metadataCacheLock();
  static Learning state;
  return state;
}
thread_local bool learnerThread = false;
std::atomic<int> learnersRunning{0};  // counted down by each pass once its work is done

}  // namespace

void learnInBackground(std::function<void()> pass) {
  Learning& state = learning();
  std::lock_guard lock(state.mutex);
  learnersRunning.fetch_add(1, std::memory_order_acq_rel);
  state.running = std::async(std::launch::async, [pass = std::move(pass)] {
                    learnerThread = true;
                    struct Done {
                      ~Done() { learnersRunning.fetch_sub(1, std::memory_order_acq_rel); }
                    } done;
                    pass();
                  }).share();
}

void awaitLearning() {
  if (learnerThread || learnersRunning.load(std::memory_order_acquire) == 0) return;
  Learning& state = learning();
  std::shared_future<void> running;
  {
    std::lock_guard lock(state.mutex);
    running = state.running;
  }
  if (!running.valid()) return;
  running.wait();
  std::lock_guard lock(state.mutex);
  // Only the pass waited for is cleared; one started meanwhile stays.
  if (state.running.valid() &&
      state.running.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    state.running = {};
  }
}

void forgetPassState() {
  {
    std::lock_guard lock(lastMemoMutex);
    lastMemo.reset();
  }
  {
    std::lock_guard lock(repeatablePassMutex);
    repeatablePass.reset();
  }
  std::lock_guard lock(lastProjectionMutex);
  lastProjection.reset();
}

}  // namespace velmora::LiveLineup::detail

namespace velmora {

namespace {

using simdjson::dom::element;

using LiveLineup::detail::decodingFailure;
using LiveLineup::detail::jsonInteger;
using LiveLineup::detail::jsonNumber;
using LiveLineup::detail::jsonObjectOf;
using LiveLineup::detail::jsonText;

// One member of the memo, read without copying its texts.
struct EntryView {
  std::string_view name;
  std::string_view groupKey;
  std::optional<std::string_view> country;
  std::vector<int> score;
  std::string_view countryID;
  std::string_view categoryID;
  std::string_view infoName;
  double position = 0;
};

void readEntry(element json, EntryView& out) {
  std::optional<element> details;
  std::optional<element> info;
  for (const auto& field : jsonObjectOf(json, "memo")) {
    if (field.key == "details") {
      details = field.value;
    } else if (field.key == "info") {
      info = field.value;
    }
  }
  if (!details) decodingFailure("details missing");

  std::optional<element> name, groupKey, country, score;
  for (const auto& field : jsonObjectOf(*details, "description")) {
    if (field.key == "name") {
      name = field.value;
    } else if (field.key == "groupKey") {
      groupKey = field.value;
    } else if (field.key == "country") {
      country = field.value;
    } else if (field.key == "score") {
      score = field.value;
    }
  }
  if (!name) decodingFailure("name missing");
  out.name = jsonText(*name, "name");
  if (!groupKey) decodingFailure("groupKey missing");
  out.groupKey = jsonText(*groupKey, "groupKey");
  out.country.reset();
  if (country && !country->is_null()) out.country = jsonText(*country, "country");
  if (!score) decodingFailure("score missing");
  simdjson::dom::array scores;
  if (score->get_array().get(scores) != simdjson::SUCCESS) decodingFailure("score array");
  out.score.clear();
  for (element value : scores) out.score.push_back(jsonInteger(value, "score"));

  if (!info) decodingFailure("info missing");
  std::optional<element> countryID, categoryID, infoName, position;
  for (const auto& field : jsonObjectOf(*info, "LiveInfo")) {
    if (field.key == "countryID") {
      countryID = field.value;
    } else if (field.key == "categoryID") {
      categoryID = field.value;
    } else if (field.key == "name") {
      infoName = field.value;
    } else if (field.key == "position") {
      position = field.value;
    }
  }
  if (!countryID) decodingFailure("countryID missing");
  out.countryID = jsonText(*countryID, "countryID");
  if (!categoryID) decodingFailure("categoryID missing");
  out.categoryID = jsonText(*categoryID, "categoryID");
  if (!infoName) decodingFailure("name missing");
  out.infoName = jsonText(*infoName, "name");
  if (!position) decodingFailure("position missing");
  out.position = jsonNumber(*position, "position");
}

bool sameEntry(const EntryView& view, const LiveLineup::Analysis& analysis) {
  const LiveLineup::Description& d = analysis.details;
  const LiveInfo& i = analysis.info;
  return view.name == d.name && view.groupKey == d.groupKey &&
         view.country.has_value() == d.country.has_value() &&
         (!view.country || *view.country == *d.country) && view.score == d.score &&
         view.countryID == i.countryID && view.categoryID == i.categoryID &&
         view.infoName == i.name &&
         std::bit_cast<std::uint64_t>(view.position) == std::bit_cast<std::uint64_t>(i.position);
}

std::shared_ptr<const LiveLineup::Analysis> analysisOf(const EntryView& view) {
  LiveLineup::Description details;
  details.name = view.name;
  details.groupKey = view.groupKey;
  if (view.country) details.country = std::string(*view.country);
  details.score = view.score;
  LiveInfo info;
  info.countryID = view.countryID;
  info.categoryID = view.categoryID;
  info.name = view.infoName;
  info.position = view.position;
  return std::make_shared<const LiveLineup::Analysis>(
      LiveLineup::Analysis{std::move(details), std::move(info)});
}

}  // namespace

template <>
struct JSONCoding<LiveLineup::detail::StoredMemoValue> {
  static LiveLineup::detail::StoredMemoValue decode(element json) {
    using LiveLineup::detail::StoredMemo;
    const simdjson::dom::object object = jsonObjectOf(json, "memo map");
    std::shared_ptr<const StoredMemo> previous;
    {
      std::lock_guard lock(LiveLineup::detail::lastMemoMutex);
      previous = LiveLineup::detail::lastMemo;
    }
    if (previous && !previous->plain) previous.reset();

    // The members are read on all cores, each on its own: the keys and values first, then
    // every entry, compared with the previous memo's member at the same place.
    std::vector<std::pair<std::string_view, element>> fields;
    std::size_t keyBytes = 0;
    for (const auto& field : object) {
      fields.emplace_back(field.key, field.value);
      keyBytes += field.key.size();
    }
    const std::size_t members = fields.size();
    if (previous && previous->keys.size() != members) previous.reset();
    std::vector<std::shared_ptr<const LiveLineup::Analysis>> read(members);
    std::atomic<bool> allPrevious = previous != nullptr;
    parallelFor(members, [&](std::size_t m) {
      thread_local EntryView view;
      readEntry(fields[m].second, view);
      if (previous && previous->keys[m] == fields[m].first &&
          sameEntry(view, *previous->analyses[m])) {
        read[m] = previous->analyses[m];
      } else {
        read[m] = analysisOf(view);
        allPrevious.store(false, std::memory_order_relaxed);
      }
    });
    // Every member equal to the previous memo's: that memo serves again.
    if (allPrevious.load()) return {previous};

    auto memo = std::make_shared<StoredMemo>();
    memo->keyBytes.reserve(keyBytes);  // the views stay valid: no reallocation
    memo->keys.reserve(members);
    memo->analyses.reserve(members);
    memo->index = LiveLineup::detail::KeyIndex(members);
    for (std::size_t m = 0; m < members; ++m) {
      const std::size_t start = memo->keyBytes.size();
      memo->keyBytes.append(fields[m].first);
      const std::string_view owned = std::string_view(memo->keyBytes).substr(start);
      const std::uint32_t earlier = memo->index.findOrInsert(
          owned, LiveLineup::detail::keyHash(owned), static_cast<std::uint32_t>(memo->keys.size()),
          [&](std::uint32_t i) { return memo->keys[i]; });
      if (earlier == LiveLineup::detail::KeyIndex::kNone) {
        memo->keys.push_back(owned);
        memo->analyses.push_back(std::move(read[m]));
      } else {
        memo->plain = false;  // the later member wins, as in a keyed map
        memo->analyses[earlier] = std::move(read[m]);
        memo->keyBytes.resize(start);
      }
    }
    std::shared_ptr<const StoredMemo> result = std::move(memo);
    {
      std::lock_guard lock(LiveLineup::detail::lastMemoMutex);
      LiveLineup::detail::lastMemo = result;
    }
    return {result};
  }
};

template <>
struct JSONCoding<LiveLineup::detail::FreshMemo> {
  static nlohmann::json encode(const LiveLineup::detail::FreshMemo& value) {
    nlohmann::json json = nlohmann::json::object();
    for (std::size_t i = 0; i < value.keys.size(); ++i) {
      const LiveLineup::Analysis& analysis = *value.analyses[i];
      json[std::string(value.keys[i])] =
          encodeJSON(LiveLineup::Memo{analysis.details, analysis.info});
    }
    return json;
  }
  // encode(value).dump() without the tree: the members sorted by their keys' bytes.
  static void write(JSONWriter& writer, const LiveLineup::detail::FreshMemo& value) {
    std::vector<std::uint32_t> order(value.keys.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return value.keys[a] < value.keys[b]; });
    writer.beginObject();
    for (const std::uint32_t i : order) {
      writer.key(value.keys[i]);
      LiveLineup::detail::writeMemoMember(writer, value.analyses[i]->details,
                                          value.analyses[i]->info);
    }
    writer.endObject();
  }
};

}  // namespace velmora

namespace velmora::LiveLineup {

namespace {

bool sameItems(const detail::LastProjection& last, const std::vector<CatalogItem>& items,
               const std::vector<Category>& categories,
               const std::unordered_set<std::string>& excluded) {
  if (last.inputs.size() != items.size() || last.categories != categories ||
      last.excluded != excluded) {
    return false;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!(*last.inputs[i] == items[i])) return false;
  }
  return true;
}

bool sameInputs(const detail::LastProjection& last, const std::vector<CatalogItem>& items,
                const std::vector<Category>& categories,
                const std::unordered_set<std::string>& excluded, const detail::PassAnalyses& pass) {
  if (last.analyses.size() != pass.analyses.size()) return false;
  for (std::size_t i = 0; i < pass.analyses.size(); ++i) {
    if (last.analyses[i] != pass.analyses[i]) return false;
  }
  return sameItems(last, items, categories, excluded);
}

// The projection of the pass, reusing the last one when it was made from equal inputs and the
// very same analyses (and needed no analysis beyond them). `made` receives the record of the
// projection, when there is one.
LiveProjection projectionOf(const Catalog& given, const std::vector<Category>& categories,
                            const std::unordered_set<std::string>& excluded,
                            const detail::PassAnalyses& pass,
                            std::shared_ptr<const detail::LastProjection>& made) {
  const std::vector<CatalogItem>& items = given.items();
  std::shared_ptr<const detail::LastProjection> last;
  {
    std::lock_guard lock(detail::lastProjectionMutex);
    last = detail::lastProjection;
  }
  if (last && sameInputs(*last, items, categories, excluded, pass)) {
    made = last;
    return last->projection;
  }

  made.reset();
  bool outside = false;
  std::vector<const CatalogItem*> inputs;  // inside `projection.originals()`
  LiveProjection projection = detail::projectWith(given, categories, pass, &outside, &inputs);
  if (outside || projection.originals().size() != items.size()) return projection;  // ids repeat
  auto next = std::make_shared<detail::LastProjection>();
  next->projection = projection;
  next->inputs = std::move(inputs);
  next->analyses = pass.analyses;
  next->categories = categories;
  next->excluded = excluded;
  made = next;
  std::lock_guard lock(detail::lastProjectionMutex);
  detail::lastProjection = std::move(next);
  return projection;
}

// The projection of the last repeatable pass, when this pass would repeat it: equal inputs, the
// same memo file, which the cache would still accept now, and an unchanged analysis cache.
std::optional<LiveProjection> repeatedProjection(const std::vector<CatalogItem>& items,
                                                 const std::vector<Category>& categories,
                                                 const std::unordered_set<std::string>& excluded,
                                                 const std::filesystem::path& memoPath,
                                                 const std::optional<FileIdentity>& memoFile,
                                                 Date expiresAt, Date now) {
  std::optional<detail::RepeatablePass> record;
  {
    std::lock_guard lock(detail::repeatablePassMutex);
    record = detail::repeatablePass;
  }
  if (!record || !memoFile || record->memoPath != memoPath || *memoFile != record->memoFile) {
    return std::nullopt;
  }
  // The envelope checks of the cache's read, on the dates the file carries.
  if (!(expiresAt > now) || record->savedAt > now ||
      !(now - record->savedAt < MetadataCache::kLargestAge) || !(record->storedExpiry > now)) {
    return std::nullopt;
  }
  if (analysisCache().revision() != record->cacheRevision) return std::nullopt;
  if (!sameItems(*record->last, items, categories, excluded)) return std::nullopt;
  return record->last->projection;
}

// The facts of a projection's canonical items as a start that reads the projection back is given
// them once the cache has learnt the memo: the memo's entry for a key of the list (`entries[d]`
// that of `keys[distinct[d]]`), else the analysis of the first item with the key. Made without
// the cache, which by then may hold anything.
std::vector<LiveInfo> lineupFacts(const std::vector<CatalogItem>& lineup,
                                  const detail::MemoKeys& keys,
                                  const std::vector<std::size_t>& distinct,
                                  const std::vector<std::shared_ptr<const Analysis>>& entries) {
  detail::KeyIndex index(distinct.size());
  const auto listKey = [&](std::uint32_t d) { return keys[distinct[d]]; };
  for (std::size_t d = 0; d < distinct.size(); ++d) {
    index.findOrInsert(keys[distinct[d]], keys.hash(distinct[d]), static_cast<std::uint32_t>(d),
                       listKey);
  }
  std::vector<const CatalogItem*> items;
  items.reserve(lineup.size());
  for (const CatalogItem& item : lineup) items.push_back(&item);
  const detail::MemoKeys own(items);
  std::unordered_map<std::string_view, LiveInfo> analysed;  // keys the list does not have
  std::vector<LiveInfo> facts;
  facts.reserve(lineup.size());
  for (std::size_t i = 0; i < lineup.size(); ++i) {
    const std::uint32_t d = index.find(own[i], own.hash(i), listKey);
    if (d != detail::KeyIndex::kNone) {
      facts.push_back(entries[d]->info);
      continue;
    }
    auto [found, added] = analysed.try_emplace(own[i]);
    if (added) found->second = classify(describe(lineup[i]), lineup[i]);
    facts.push_back(found->second);
  }
  return facts;
}

bool sameValues(const std::vector<std::shared_ptr<const Analysis>>& held,
                const std::vector<std::shared_ptr<const Analysis>>& entries,
                const std::vector<std::size_t>& hits) {
  for (std::size_t h = 0; h < hits.size(); ++h) {
    const Analysis& a = *held[h];
    const Analysis& b = *entries[hits[h]];
    if (&a != &b && !(a.details == b.details && a.info == b.info)) return false;
  }
  return true;
}

}  // namespace

LiveProjection memoisedProjection(const std::vector<CatalogItem>& items,
                                  const std::vector<Category>& categories,
                                  const std::unordered_set<std::string>& excluded,
                                  const MetadataCache& cache, std::string_view scope,
                                  Date expiresAt, Date now) {
  return memoisedProjection(Catalog(MediaKind::live, items), categories, excluded, cache, scope,
                            expiresAt, now);
}

namespace {

// The memo pass. `projects` false leaves the projection out: the pass then only teaches the
// analysis cache the memo's entries (analysing and storing what the memo lacks) and writes the
// memo when its rule says so, and gives an empty projection.
LiveProjection memoPass(const Catalog& given, const std::vector<Category>& categories,
                        const std::unordered_set<std::string>& excluded, const MetadataCache& cache,
                        std::string_view scope, Date expiresAt, Date now, MemoWriting writing,
                        bool projects) {
  const std::vector<CatalogItem>& items = given.items();
  const std::filesystem::path memoPath = cache.entryPath(scope, kMemoCacheKey);
  detail::waitForMemoWrites(memoPath);  // a memo this process is still writing
  const std::optional<FileIdentity> memoFile = fileIdentity(memoPath);  // before the read
  if (projects) {
    if (auto repeated =
            repeatedProjection(items, categories, excluded, memoPath, memoFile, expiresAt, now)) {
      return std::move(*repeated);
    }
  }

  // A start over the list of the last pass: the projection stored beside the memo serves, and
  // the cache learns the memo behind it. Only over an empty cache, which holds no value the
  // stored projection could disagree with.
  bool storedMissed = false;
  if (projects && memoFile && !items.empty() && analysisCache().count() == 0) {
    detail::ItemsPrint givenPrint;
    if (auto stored = detail::readStoredProjection(given, categories, excluded, *memoFile, cache,
                                                   scope, expiresAt, now, &givenPrint)) {
      // Its index and order need not wait for the cache to learn the memo.
      detail::rememberReadBack(given, stored->catalog(), givenPrint, *memoFile, cache, scope,
                               expiresAt, now);
      detail::learnInBackground(
          [given, categories, excluded, cache, scope = std::string(scope), expiresAt, now] {
            memoPass(given, categories, excluded, cache, scope, expiresAt, now,
                     MemoWriting::beforeReturn, false);
          });
      return std::move(*stored);
    }
    storedMissed = true;
  }

  // The list's keys depend on the items alone, so they are made while the memo is read.
  struct ListKeys {
    detail::PassAnalyses pass;
    std::optional<detail::MemoKeys> keys;
    std::vector<std::size_t> distinct;  // the first item of each distinct key
    std::vector<std::size_t> of;        // each kept item's distinct key
  };
  auto makeKeys = [&items, &excluded] {
    auto list = std::make_unique<ListKeys>();
    list->pass.kept.reserve(items.size());
    for (const CatalogItem& item : items) {
      if (!excluded.contains(item.id)) list->pass.kept.push_back(&item);
    }
    const detail::MemoKeys& keys = list->keys.emplace(list->pass.kept);
    list->pass.keys = &keys;
    // Distinct keys in order of first occurrence: a later item with the same key has the same
    // analysis.
    const std::size_t n = list->pass.kept.size();
    detail::KeyIndex first(n);
    list->of.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t earlier = first.findOrInsert(
          keys[i], keys.hash(i), static_cast<std::uint32_t>(list->distinct.size()),
          [&](std::uint32_t d) { return keys[list->distinct[d]]; });
      if (earlier == detail::KeyIndex::kNone) {
        list->of[i] = list->distinct.size();
        list->distinct.push_back(i);
      } else {
        list->of[i] = earlier;
      }
    }
    return list;
  };
  std::future<std::unique_ptr<ListKeys>> listKeys =
      std::async(items.size() >= 4096 ? std::launch::async : std::launch::deferred, makeKeys);
  // So is the projection's index of the items, when no earlier projection could serve instead
  // (an index nobody takes would still be waited for).
  std::future<detail::Originals> originals;
  bool earlierProjection = false;
  {
    std::lock_guard lock(detail::lastProjectionMutex);
    earlierProjection = detail::lastProjection != nullptr;
  }
  if (projects && !earlierProjection) originals = detail::startIndexingOriginals(given);

  std::shared_ptr<const detail::StoredMemo> stored;
  Date storedSavedAt = 0;
  Date storedExpiry = 0;
  if (auto hit =
          cache.read<detail::StoredMemoValue>(scope, kMemoCacheKey, expiresAt, now, storedExpiry)) {
    stored = std::move(hit->value.memo);  // a stale entry serves like a fresh one
    storedSavedAt = hit->savedAt;
  }

  std::unique_ptr<ListKeys> list = listKeys.get();
  detail::PassAnalyses& pass = list->pass;
  const detail::MemoKeys& keys = *list->keys;
  const std::vector<std::size_t>& distinct = list->distinct;
  const std::vector<std::size_t>& of = list->of;
  const std::size_t n = pass.kept.size();
  if (originals.valid()) pass.originals = &originals;

  // The analysis cache is what every line-up user reads (`info`, the directory, the shelves),
  // so the projection reads it too: a stored entry only fills in a key the cache lacks. The
  // memo itself keeps its stored entries as they are, whatever the cache holds.
  std::vector<std::shared_ptr<const Analysis>> entries(distinct.size());  // the memo's
  // Trusted as stored: not compared with what the current rules would give.
  if (stored) {
    parallelFor(distinct.size(), [&](std::size_t d) {
      if (auto entry = stored->find(keys[distinct[d]], keys.hash(distinct[d]))) entries[d] = *entry;
    });
  }
  std::vector<std::string_view> hitKeys;
  std::vector<std::size_t> hits;
  std::vector<std::size_t> misses;
  hitKeys.reserve(distinct.size());
  hits.reserve(distinct.size());
  for (std::size_t d = 0; d < distinct.size(); ++d) {
    if (entries[d]) {
      hitKeys.push_back(keys[distinct[d]]);
      hits.push_back(d);
    } else {
      misses.push_back(d);
    }
  }
  // What the cache holds for each hit, once it has learnt the hits; a key the cache cannot take
  // (a list larger than the cache) keeps its stored entry.
  std::vector<std::shared_ptr<const Analysis>> held(hits.size());
  for (std::size_t h = 0; h < hits.size(); ++h) held[h] = entries[hits[h]];
  // Learning tens of thousands of entries takes a while. When nothing else needs the cache
  // first, the projection is made meanwhile from the stored entries, and made again below only
  // if the cache turns out to hold other values for a key. Every other use of the cache waits
  // for it, so the cache sees the same order of calls as one by one.
  std::future<void> adopted;
  std::uint64_t adoptedRevision = 0;
  if (projects && misses.empty() && hits.size() >= 4096) {
    adopted = std::async(std::launch::async,
                         [&] { adoptedRevision = analysisCache().adopt(hitKeys, held); });
  } else {
    adoptedRevision = analysisCache().adopt(hitKeys, held);
  }
  const bool speculative = adopted.valid();
  auto waitForCache = [&adopted] {
    if (adopted.valid()) adopted.get();
  };
  pass.beforeCacheUse = waitForCache;

  // The keys the memo lacked and their pass. The cache's store of their analyses runs beside the
  // projection, which waits for it before any other use of the cache; this pass ends only after
  // it, however it ends.
  struct MissedPass {
    std::optional<detail::MemoKeys> keys;
    detail::PassAnalyses pass;
    ~MissedPass() {
      if (pass.storing.valid()) pass.storing.wait();
    }
  } missed;
  if (!misses.empty()) {
    missed.pass.kept.reserve(misses.size());
    for (std::size_t d : misses) missed.pass.kept.push_back(pass.kept[distinct[d]]);
    std::vector<std::size_t> missedItems;  // their keys are the list's
    missedItems.reserve(misses.size());
    for (std::size_t d : misses) missedItems.push_back(distinct[d]);
    missed.pass.keys = &missed.keys.emplace(keys, missedItems);
    // The learning pass keeps its cache work on its own thread (another would wait for it).
    if (projects) {
      detail::resolveAnalysesStoringBeside(missed.pass);
    } else {
      detail::resolveAnalyses(missed.pass);
    }
    for (std::size_t m = 0; m < misses.size(); ++m) entries[misses[m]] = missed.pass.analyses[m];
    pass.storing = missed.pass.storing;
  }
  // `analyses` is what the projection reads: the stored entries while the cache may still be
  // learning them, else what the cache holds.
  std::vector<std::shared_ptr<const Analysis>> analyses = entries;
  auto takeHeld = [&] {
    for (std::size_t h = 0; h < hits.size(); ++h) analyses[hits[h]] = held[h];
  };
  if (!speculative) takeHeld();
  auto fill = [&] {
    pass.analyses.resize(n);
    for (std::size_t i = 0; i < n; ++i) pass.analyses[i] = analyses[of[i]];
  };
  fill();

  std::shared_ptr<const detail::LastProjection> made;
  LiveProjection projection;
  if (projects) projection = projectionOf(given, categories, excluded, pass, made);
  pass.awaitCache();  // the store of the missed analyses, the memo's learning
  // The projection reads only the values of the analyses.
  const bool heldAsStored = sameValues(held, entries, hits);
  if (projects && speculative && !heldAsStored) {
    takeHeld();
    fill();
    projection = projectionOf(given, categories, excluded, pass, made);
  }

  const std::size_t storedCount = stored ? stored->keys.size() : 0;
  const bool writesMemo = !misses.empty() || distinct.size() != storedCount;
  // Repeatable when the next pass would be given these very values again: the memo file
  // stays as read, and the cache gave back the memo's values (so whatever it evicts meanwhile
  // makes no difference) and has not changed since.
  if (!writesMemo && stored && memoFile && made && heldAsStored &&
      analysisCache().revision() == adoptedRevision) {
    std::lock_guard lock(detail::repeatablePassMutex);
    detail::repeatablePass = detail::RepeatablePass{memoPath,     *memoFile,       storedSavedAt,
                                                    storedExpiry, adoptedRevision, made};
  }
  // A pass that teaches the cache behind a line-up read back without sound facts stores them,
  // from the values of the memo file the line-up was made from, so the next start has them.
  if (!projects && !writesMemo && stored && memoFile && heldAsStored) {
    if (auto lineup = detail::readBackWithoutFacts(given)) {
      detail::ProjectionSource source = detail::projectionSource({}, excluded, *memoFile);
      source.items = lineup->given;
      source.memoSavedAt = storedSavedAt;
      source.memoExpiresAt = storedExpiry;
      const std::vector<CatalogItem>& canonical = lineup->lineup.items();
      detail::storeFacts(canonical, lineupFacts(canonical, keys, distinct, entries), source, cache,
                         scope, expiresAt, now);
    }
  }
  // The projection is stored beside the memo it was made from when a start could read it
  // back: made from the memo's values alone, and a memo file that is this pass's (so once the
  // memo is on disk).
  // The facts of its channels go beside it, from the same values.
  std::function<void(const ListKeys&, const std::vector<std::shared_ptr<const Analysis>>&)>
      storeBeside;
  if (made && heldAsStored && !distinct.empty() && (writesMemo || storedMissed)) {
    storeBeside = [cache, scope = std::string(scope), expiresAt, now, memoPath, memoFile,
                   writesMemo, given, excluded, projection,
                   memoSavedAt = writesMemo ? now : storedSavedAt,
                   memoExpiresAt = writesMemo ? expiresAt : storedExpiry](
                      const ListKeys& list,
                      const std::vector<std::shared_ptr<const Analysis>>& entries) {
      const std::optional<FileIdentity> memoNow =
          writesMemo ? fileIdentity(memoPath) : memoFile;
      if (!memoNow || (writesMemo && memoNow == memoFile)) return;  // the write had no effect
      detail::ProjectionSource source =
          detail::projectionSource(given.items(), excluded, *memoNow);
      source.memoSavedAt = memoSavedAt;
      source.memoExpiresAt = memoExpiresAt;
      detail::storeProjection(projection, given, source, cache, scope, expiresAt, now);
      const std::vector<CatalogItem>& lineup = projection.catalog().items();
      detail::storeFacts(lineup, lineupFacts(lineup, *list.keys, list.distinct, entries), source,
                         cache, scope, expiresAt, now);
    };
  }
  if (writesMemo) {
    // The write owns the list's keys and the entries that its members view.
    auto write = [cache, scope = std::string(scope), expiresAt, now,
                  list = std::shared_ptr<const ListKeys>(std::move(list)),
                  entries = std::move(entries), storeBeside = std::move(storeBeside)] {
      detail::FreshMemo fresh;
      fresh.keys.reserve(list->distinct.size());
      fresh.analyses.reserve(list->distinct.size());
      for (std::size_t d = 0; d < list->distinct.size(); ++d) {
        fresh.keys.push_back((*list->keys)[list->distinct[d]]);
        fresh.analyses.push_back(entries[d].get());
      }
      cache.write(fresh, scope, kMemoCacheKey, expiresAt, now);
      if (storeBeside) storeBeside(*list, entries);
    };
    if (writing == MemoWriting::afterwards) {
      detail::startMemoWrite(memoPath, std::move(write));
    } else {
      write();
    }
  } else if (storeBeside) {
    storeBeside(*list, entries);
  }
  return projection;
}

}  // namespace

LiveProjection memoisedProjection(const Catalog& given, const std::vector<Category>& categories,
                                  const std::unordered_set<std::string>& excluded,
                                  const MetadataCache& cache, std::string_view scope,
                                  Date expiresAt, Date now, MemoWriting writing) {
  detail::awaitLearning();
  detail::forgetReadBack();  // from here on the cache answers for an earlier line-up
  return memoPass(given, categories, excluded, cache, scope, expiresAt, now, writing, true);
}

void forgetAnalyses() {
  detail::awaitLearning();
  detail::forgetReadBack();
  analysisCache().removeAll();
  detail::forgetPassState();
}

}  // namespace velmora::LiveLineup
