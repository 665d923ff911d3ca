#include "app/state/category_search_index.h"

#include "app/state/item_filter.h"
#include "core/async/cancellation_error.h"
#include "core/lineup/live_lineup.h"

namespace velmora {

namespace {

void throwIfStopped(const std::stop_token& stop) {
  if (stop.stop_requested()) throw CancellationError();
}

CategorySearchIndex::Entry entryOf(std::size_t position, const CatalogItem& item) {
  CategorySearchIndex::Entry entry;
  entry.position = position;
  entry.title = LiveLineup::search(item.title);
  if (item.sourceTitle != item.title) entry.sourceTitle = LiveLineup::search(item.sourceTitle);
  return entry;
}

}  // namespace

std::shared_ptr<const std::vector<CategorySearchIndex::Entry>> CategorySearchIndex::build(
    const CategorySearchRequest& request, const std::vector<CatalogItem>& items,
    const std::vector<std::size_t>* positions, const std::stop_token& stop) {
  auto entries = std::make_shared<std::vector<Entry>>();
  if (positions != nullptr) {
    // The positions already pick the country and category: every one is taken.
    entries->reserve(positions->size());
    for (const std::size_t position : *positions) {
      throwIfStopped(stop);
      if (position < items.size()) entries->push_back(entryOf(position, items[position]));
    }
  } else {
    const std::string& category = request.scope.category;
    for (std::size_t position = 0; position < items.size(); ++position) {
      throwIfStopped(stop);
      // The live selector form never reaches here: the live route passes positions.
      if (matchesSelector(items[position], category)) {
        entries->push_back(entryOf(position, items[position]));
      }
    }
  }
  return entries;
}

std::vector<CatalogItem> CategorySearchIndex::search(const CategorySearchRequest& request,
                                                     const std::vector<CatalogItem>& items,
                                                     const std::vector<std::size_t>* positions,
                                                     std::stop_token stop) {
  const std::string key = LiveLineup::search(request.query);
  if (key.empty()) return {};

  std::lock_guard lock(mutex_);
  std::shared_ptr<const std::vector<Entry>> entries;
  if (const auto found = indexes_.find(request.scope.route);
      found != indexes_.end() && found->second.scope == request.scope) {
    entries = found->second.entries;
  } else {
    entries = build(request, items, positions, stop);
    indexes_[request.scope.route] = {request.scope, entries};
    ++builds_;
  }

  std::vector<CatalogItem> matches;
  for (const Entry& entry : *entries) {
    throwIfStopped(stop);
    // An equal scope means the same items; a position past them cannot come from that rule,
    // and is skipped rather than trusted.
    if (entry.position >= items.size()) continue;
    if (entry.title.find(key) != std::string::npos ||
        (!entry.sourceTitle.empty() && entry.sourceTitle.find(key) != std::string::npos)) {
      matches.push_back(items[entry.position]);
    }
  }
  return matches;
}

std::size_t CategorySearchIndex::builds() const {
  std::lock_guard lock(mutex_);
  return builds_;
}

}  // namespace velmora
