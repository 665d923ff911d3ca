#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/async/shared_task.h"
#include "core/lineup/live_projection.h"
#include "core/model/catalog.h"
#include "core/model/provider_session.h"
#include "core/model/uuid.h"

namespace velmora {

// In-flight records of the repository: concurrent callers that want the same load share the
// one running task. When a task ends, its owner removes the record only if the record stored
// under the same key still carries the same `id` (a newer flight that replaced it stays).

// The provider-session load. A forced request joins only a forced flight.
struct BootstrapFlight {
  UUID id = UUID::random();
  bool forced = false;
  SharedTask<ProviderSession> task;
};

// The panel load of one catalogue kind, for one source scope.
struct CatalogFlight {
  UUID id = UUID::random();
  std::string scope;
  SharedTask<Catalog> task;
};

// A background refresh ("catalog-<kind>" or "library"); it cannot fail.
struct BackgroundFlight {
  UUID id = UUID::random();
  SharedTask<void> task;
};

// The live projection of one raw live revision under one live policy and exclusion set.
struct ProjectionFlight {
  std::uint64_t revision = 0;
  std::set<std::string> excluded;
  std::optional<std::string> policy;
  SharedTask<LiveProjection> task;
};

}  // namespace velmora
