// Watched marks of episodes: shown at once, confirmed by the service or taken back. The write
// id ties the confirmation and the take-back to the write that made the mark, so neither
// touches a mark that a reset, another viewer or a later write has put in its place.
#include <exception>
#include <string>
#include <utility>

#include "core/json/json_readers.h"
#include "core/replies/stream_urls.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"

namespace velmora {

using repository::stale;

namespace {

struct PendingMark {
  std::string key;
  UUID write;
  std::uint64_t sourceGeneration = 0;
  std::string scope;
};

}  // namespace

QCoro::Task<void> LibraryArea::markWatched(CatalogItem item) {
  assertOnExecutor();
  Fields& s = fields_;
  if (item.kind != MediaKind::episode) co_return;
  const std::uint64_t viewerRevision = s.viewerRevision;
  const std::uint64_t authGeneration = currentAuthGeneration();
  std::optional<PendingMark> pending;
  const auto settle = [&] {
    s.watched.insert(pending->key);
    ++s.libraryRevision;
    s.librarySavedAt = configuration_.wallClock->now();
  };

  try {
    const CatalogItem current = co_await resolvedItem(std::move(item));
    const ProviderSession provider = co_await providerSession(false);
    const std::uint64_t sourceGeneration = currentSourceGeneration();
    co_await library(false);  // brings `watched` to this source and viewer
    const std::string scope = sourceScopeOf(provider);
    ensureCurrent(authGeneration, sourceGeneration, scope);
    if (s.viewerRevision != viewerRevision) stale();
    std::optional<nlohmann::json> body =
        nlohmann::json{{"ref", personalReferenceObject(current, scope)}};
    std::string key = current.key();
    if (s.watched.contains(key) || s.watchedWrites.contains(key)) co_return;

    pending = PendingMark{std::move(key), UUID::random(), sourceGeneration, scope};
    s.watchedWrites.insert_or_assign(pending->key, pending->write);
    settle();
    const JSONObjectReply reply =
        co_await authorizedJSON(libraryBasePath() + "/watched", "PUT", std::move(body));
    if (s.viewerRevision != viewerRevision) stale();
    ensureCurrent(authGeneration, sourceGeneration, scope);
    if (strictBool(field(reply.object, "ok")) != true) {
      throw VelmoraError(VelmoraError::invalidData);
    }
    const auto held = s.watchedWrites.find(pending->key);
    if (held == s.watchedWrites.end() || held->second != pending->write) {
      throw VelmoraError(VelmoraError::invalidData);
    }
    s.watchedWrites.erase(held);
    settle();
    co_await persistLibrarySnapshot(*currentProvider());
    co_return;
  } catch (...) {
    // Every failure ends here and is not reported; only an optimistic mark is undone.
  }

  if (!pending) co_return;
  if (currentAuthGeneration() != authGeneration ||
      currentSourceGeneration() != pending->sourceGeneration || !currentProvider() ||
      sourceScope() != pending->scope) {
    co_return;
  }
  const auto held = s.watchedWrites.find(pending->key);
  if (held == s.watchedWrites.end() || held->second != pending->write) co_return;
  s.watchedWrites.erase(held);
  s.watched.erase(pending->key);
  ++s.libraryRevision;
  s.librarySavedAt = configuration_.wallClock->now();
  co_await persistLibrarySnapshot(*currentProvider());
}

}  // namespace velmora
