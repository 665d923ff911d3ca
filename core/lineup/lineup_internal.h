#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/lineup/live_lineup.h"

// Pieces shared by the projection and the memo pass.
namespace velmora::LiveLineup::detail {

// Describes and classifies one item, counting the run; no cache involved.
std::shared_ptr<const Analysis> analyse(const CatalogItem& item);

// The analyses of one pass by memo key. A pass builds it once, so its later look-ups (the
// order of the canonical items among them) never depend on what the shared cache kept.
using AnalysisMap = std::unordered_map<std::string, std::shared_ptr<const Analysis>>;

// Makes sure `map` holds the analysis of every item (whose memo keys are `keys`): taken from
// the shared cache, else analysed and stored there. Distinct missing names are analysed on all
// cores; the result is the same as one by one.
void resolveAnalyses(const std::vector<const CatalogItem*>& items,
                     const std::vector<std::string>& keys, AnalysisMap& map);

LiveProjection projectWith(const std::vector<CatalogItem>& items,
                           const std::vector<Category>& categories,
                           const std::unordered_set<std::string>& excluded, AnalysisMap& map);

}  // namespace velmora::LiveLineup::detail
