#include "core/lineup/lineup_internal.h"
#include "core/storage/metadata_cache.h"

namespace velmora::LiveLineup {

LiveProjection memoisedProjection(const std::vector<CatalogItem>& items,
                                  const std::vector<Category>& categories,
                                  const std::unordered_set<std::string>& excluded,
                                  const MetadataCache& cache, std::string_view scope,
                                  Date expiresAt, Date now) {
  MemoMap stored;
  if (auto hit = cache.read<MemoMap>(scope, kMemoCacheKey, expiresAt, now)) {
    stored = std::move(hit->value);  // a stale entry serves like a fresh one
  }

  MemoMap fresh;
  bool changed = false;
  detail::AnalysisMap pass;
  std::vector<const CatalogItem*> misses;
  std::vector<std::string> missKeys;
  for (const CatalogItem& item : items) {
    if (excluded.contains(item.id)) continue;
    std::string key = memoKey(item);
    if (pass.contains(key)) continue;  // a later item with the same key has the same analysis
    if (auto entry = stored.find(key); entry != stored.end()) {
      // Trusted as stored; the shared cache learns it unless it already holds the key.
      std::shared_ptr<const Analysis> analysis = analysisCache().object(key);
      if (!analysis) {
        analysis =
            std::make_shared<const Analysis>(Analysis{entry->second.details, entry->second.info});
        analysisCache().setObject(key, analysis);
      }
      // The pass uses the stored entry itself, as the memo does.
      pass.emplace(key, std::make_shared<const Analysis>(
                            Analysis{entry->second.details, entry->second.info}));
      fresh.insert_or_assign(std::move(key), entry->second);
    } else {
      pass.emplace(key, nullptr);
      misses.push_back(&item);
      missKeys.push_back(std::move(key));
    }
  }

  if (!misses.empty()) {
    for (const std::string& key : missKeys) pass.erase(key);
    detail::resolveAnalyses(misses, missKeys, pass);
    for (const std::string& key : missKeys) {
      const Analysis& analysis = *pass.at(key);
      fresh.insert_or_assign(key, Memo{analysis.details, analysis.info});
    }
    changed = true;
  }

  LiveProjection projection = detail::projectWith(items, categories, excluded, pass);
  if (changed || fresh.size() != stored.size()) {
    cache.write(fresh, scope, kMemoCacheKey, expiresAt, now);
  }
  return projection;
}

}  // namespace velmora::LiveLineup
