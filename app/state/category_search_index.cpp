/*
 * Answers a query in two stages: it makes or reuses the route's search keys, then tests the
 * query's key against them and copies the matching items out. Titles and query go through the same
 * LiveLineup::search(), which makes them comparable. One mutex guards the indexes and the build
 * counter, and search() holds it to the end, so entries() and builds() wait for a running search.
 */
#include "app/state/category_search_index.h"

#include "app/state/item_filter.h"
#include "core/async/cancellation_error.h"
#include "core/lineup/live_lineup.h"

namespace velmora {

namespace {

void throwIfStopped(const std::stop_token& stop) {
  if (stop.stop_requested()) throw CancellationError();
}

// Adds one record and one position together, so that record i always belongs to positions[i]. Both
// texts are added even when the source title equals the title; it is then left empty, as a second
// copy could match nothing new.
void addEntry(CategorySearchIndex::Keys& keys, std::size_t position, const CatalogItem& item) {
  keys.buffer.beginRecord();
  keys.buffer.addText(LiveLineup::search(item.title));
  keys.buffer.addText(item.sourceTitle == item.title ? std::string()
                                                     : LiveLineup::search(item.sourceTitle));
  keys.positions.push_back(position);
}

}  // namespace

std::shared_ptr<const CategorySearchIndex::Keys> CategorySearchIndex::build(
    const CategorySearchRequest& request, const std::vector<CatalogItem>& items,
    const std::vector<std::size_t>* positions, const std::stop_token& stop) {
  auto keys = std::make_shared<Keys>();
  keys->itemCount = items.size();
  if (positions != nullptr) {
    // The positions already pick the country and category: every one is taken, but never one
    // past the items.
    keys->positions.reserve(positions->size());
    for (const std::size_t position : *positions) {
      throwIfStopped(stop);
      if (position < items.size()) addEntry(*keys, position, items[position]);
    }
  } else {
    const std::string& category = request.scope.category;
    for (std::size_t position = 0; position < items.size(); ++position) {
      throwIfStopped(stop);
      // The live selector form never reaches here: the live route passes positions.
      if (matchesSelector(items[position], category)) addEntry(*keys, position, items[position]);
    }
  }
  keys->buffer.finish();
  return keys;
}

std::vector<CatalogItem> CategorySearchIndex::search(const CategorySearchRequest& request,
                                                     const std::vector<CatalogItem>& items,
                                                     const std::vector<std::size_t>* positions,
                                                     std::stop_token stop) {
  const std::string key = LiveLineup::search(request.query);
  // Every record would hold an empty key, so it is turned away before the lock.
  if (key.empty()) return {};

  std::lock_guard lock(mutex_);
  std::shared_ptr<const Keys> keys;
  // An equal scope is meant to mean the same items; entries made for a list of another length
  // are not trusted (a position could point past these items): the scope is built again.
  if (const auto found = indexes_.find(request.scope.route);
      found != indexes_.end() && found->second.scope == request.scope &&
      found->second.keys->itemCount == items.size()) {
    // Here `positions` is not read: the stored ones are used, on the strength of the equal scope.
    keys = found->second.keys;
  } else {
    // A stop makes build() throw before the assignment below, so the route keeps its earlier
    // entries and the counter does not move.
    keys = build(request, items, positions, stop);
    indexes_[request.scope.route] = {request.scope, keys};
    ++builds_;
  }

  std::vector<CatalogItem> matches;
  // Catches a stop when keys were reused and the scan finds no match, since the check inside runs
  // only per match.
  throwIfStopped(stop);
  keys->buffer.forEachHolding(key, [&](std::size_t entry) {
    throwIfStopped(stop);
    // In range because build() keeps only positions below itemCount, which equals items.size()
    // here.
    matches.push_back(items[keys->positions[entry]]);
    return true;
  });
  return matches;
}

std::vector<CategorySearchIndex::Entry> CategorySearchIndex::entries(AppRoute route) const {
  std::lock_guard lock(mutex_);
  std::vector<Entry> out;
  const auto found = indexes_.find(route);
  if (found == indexes_.end()) return out;
  const Keys& keys = *found->second.keys;
  for (std::size_t i = 0; i < keys.positions.size(); ++i) {
    const std::string_view record = keys.buffer.record(i);
    const std::size_t split = record.find('\0');
    // Reads a record as title, zero byte, source title and one closing byte. For "ab" and "c" the
    // size is 5 and split is 2, so the source has 5 - 2 - 2 = 1 character; an empty source gives 4
    // - 2 - 2 = 0.
    out.push_back({keys.positions[i], std::string(record.substr(0, split)),
                   std::string(record.substr(split + 1, record.size() - split - 2))});
  }
  return out;
}

std::size_t CategorySearchIndex::builds() const {
  std::lock_guard lock(mutex_);
  return builds_;
}

}  // namespace velmora
