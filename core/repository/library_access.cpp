// The personal library: favourite references and watched keys loaded from the service,
// favourites resolved to the current catalogues' items, and favourite writes.
#include <string>
#include <unordered_set>
#include <utility>

#include "core/json/json_readers.h"
#include "core/replies/stream_urls.h"
#include "core/repository/favorite_resolution.h"
#include "core/repository/personal_references.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"
#include "core/repository/series_lookup.h"

namespace velmora {

using repository::stale;

namespace {

// An age of 59.9 s is reused and one of exactly 60 s loads again, since loadLibrary compares with
// a strict less-than.
constexpr double kLibraryReuseSeconds = 60;
// refreshLibraryInBackground registers its work under this name and viewerChanged cancels by the
// same text, so the two must change together.
const std::string kLibraryFlight = "library";

// The series an episode belongs to, as favourites and the service name it.
CatalogItem seriesOf(const CatalogItem& episode) {
  // The episode's own scope is carried over, so an episode of another source still fails the scope
  // check in resolvedItem.
  return seriesLookupItem(episode.seriesID, episode.scope);
}

// A reply that arrives is not yet an accepted write: setFavorite changes its references only after
// a true "ok" in the body.
bool confirmed(const JSONObjectReply& reply) {
  return strictBool(field(reply.object, "ok")) == true;
}

}  // namespace

LibraryArea::LibraryArea(RepositoryActor& actor)
    : RepositoryArea(actor),
      catalog_(actor.catalogArea()),
      background_(actor.backgroundRefreshes()),
      progress_(configuration_.progressFile) {}

// Emptying the scope is what makes the next library() call try the stored snapshot again, and
// raising the revision makes a loadLibrary still waiting for its reply give up instead of filling
// the cleared fields. The viewer revision stays as it is, because a reset need not mean another
// viewer.
void LibraryArea::clearPersonalLibrary() {
  Fields& s = fields_;
  s.references.clear();
  s.watched.clear();
  s.watchedWrites.clear();
  s.resolvedFavorites.clear();
  s.libraryScope.clear();
  s.librarySavedAt = kDistantPast;
  ++s.libraryRevision;
}

// The revision goes up first and is never reset: every coroutine here that captured the old value
// before a suspension compares it afterwards and ends as stale, even where cancelling does not
// reach it.
void LibraryArea::viewerChanged() {
  ++fields_.viewerRevision;
  // Library work of the previous viewer is dropped; the next read is the new viewer's.
  background_.cancel("library");
  clearPersonalLibrary();
}

// The path depends on the viewer active at the moment of the call, so callers that suspend must
// compare viewerRevision before they use its result or the reply to it.
std::string LibraryArea::libraryBasePath() const {
  const auto& viewer = actor_.activeViewer();
  if (!viewer) return "/me/personal-library";
  return "/me/viewer-profiles/" + viewer->upperString() + "/library";
}

// Without a viewer the text comes back unchanged; with one, "abc" becomes "abc/viewer/" and the
// upper-case id, which keeps the entries of different viewers apart.
std::string LibraryArea::viewerScoped(std::string_view text) const {
  const auto& viewer = actor_.activeViewer();
  if (!viewer) return std::string(text);
  return std::string(text) + "/viewer/" + viewer->upperString();
}

// Each viewer's file lies beside the default one, in the same directory, so changing the
// configured progress file's directory moves them all.
ProgressStore LibraryArea::viewerProgressStore() const {
  const auto& viewer = actor_.activeViewer();
  if (!viewer) return progress_;
  return ProgressStore(progress_.file().parent_path() /
                       ("progress-" + viewer->upperString() + ".json"));
}

// Replaces references and watched keys in one go after the reply has passed every check. The
// resolved favourites are left alone; library() rebuilds them from the new references.
QCoro::Task<void> LibraryArea::loadLibrary(ProviderSession provider, bool force,
                                           std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(provider);
  if (!force && s.libraryScope == scope) {
    // A clock stepped back makes the age negative: load again rather than trust it.
    const double age = configuration_.wallClock->now() - s.librarySavedAt;
    if (age >= 0 && age < kLibraryReuseSeconds) co_return;
  }

  // Both revisions are read just before the request, with no suspension between, so any change
  // made while it is out shows up as a difference.
  const std::uint64_t viewerRevision = s.viewerRevision;
  const std::uint64_t libraryRevision = s.libraryRevision;
  const JSONObjectReply reply = co_await authorizedJSON(libraryBasePath(), "GET", std::nullopt,
                                                        std::nullopt, std::nullopt, stop);
  // The viewer is compared separately because ensureCurrent is given only the sign-in, the source
  // and the scope.
  if (s.viewerRevision != viewerRevision) stale();
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  // Both lists are parsed into locals before a field is touched, so a reply that fails to parse
  // leaves the held library whole.
  PersonalReferenceSet favorites =
      parsePersonalReferences(field(reply.object, "favorites"), provider, false);
  const PersonalReferenceSet watched =
      parsePersonalReferences(field(reply.object, "watched"), provider, true);
  // A write, a reset or another install happened while the request was out: this older reply
  // must not overwrite it, and the state in memory is not this reply's either.
  if (s.libraryRevision != libraryRevision) stale();

  s.references = std::move(favorites);
  s.watched.clear();
  for (std::string& key : referenceKeys(watched)) s.watched.insert(std::move(key));
  // Marks still being written are put back over the service's list: if it returns A while B is
  // pending, the set holds A and B, and B does not flicker to unwatched.
  for (const auto& [key, write] : s.watchedWrites) s.watched.insert(key);
  s.libraryScope = scope;
  // The minute of reuse counts from the installed reply, not from when the request was sent.
  s.librarySavedAt = configuration_.wallClock->now();
  ++s.libraryRevision;
}

// Takes one of two paths: a restored snapshot is returned at once with a forced reload behind it,
// or the references are loaded, resolved, stored and returned. A forced call always takes the
// second, even if a snapshot was restored on the way.
QCoro::Task<PersonalLibrary> LibraryArea::library(bool force, std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  const std::uint64_t viewerRevision = s.viewerRevision;
  const ProviderSession provider = co_await providerSession(false, stop);
  if (s.viewerRevision != viewerRevision) stale();
  // Read after the session has been obtained, so that the generations belong to the same state as
  // the scope derived from it.
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(provider);

  // Copies the fields as they are when it is called, not when it is defined, so it must run only
  // after they have been installed.
  const auto held = [&] {
    PersonalLibrary out;
    out.favorites = s.resolvedFavorites;
    out.watchedEpisodeKeys.insert(s.watched.begin(), s.watched.end());
    return out;
  };
  // A different or empty scope means that the fields hold nothing of this source and viewer yet.
  if (s.libraryScope != scope) {
    const bool restored = co_await restoreLibrarySnapshot(provider);
    if (s.viewerRevision != viewerRevision) stale();
    ensureCurrent(authGeneration, sourceGeneration, scope, stop);
    if (restored && !force) {
      refreshLibraryInBackground(authGeneration, sourceGeneration, scope);
      co_return held();
    }
  }

  // Within the minute this returns without a request, but the favourites are still resolved again
  // below, so they follow catalogues that changed since.
  co_await loadLibrary(provider, force, stop);
  if (s.viewerRevision != viewerRevision) stale();
  std::vector<CatalogItem> favorites =
      co_await resolveFavorites(viewerRevision, authGeneration, sourceGeneration, scope, stop);
  if (s.viewerRevision != viewerRevision) stale();
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  s.resolvedFavorites = std::move(favorites);
  // Copied before the write suspends, so the caller gets this call's result even if another call
  // changes the fields meanwhile.
  PersonalLibrary out = held();
  co_await persistLibrarySnapshot(provider);
  co_return out;
}

// The result is grouped by kind: live, then films, then series. It is built in a local and
// installed by the caller, so a failure halfway leaves the previous favourites in place.
QCoro::Task<std::vector<CatalogItem>> LibraryArea::resolveFavorites(std::uint64_t viewerRevision,
                                                                    std::uint64_t authGeneration,
                                                                    std::uint64_t sourceGeneration,
                                                                    std::string scope,
                                                                    std::stop_token stop) {
  Fields& s = fields_;
  std::vector<CatalogItem> out;
  // One set serves all three kinds, so it has to outlive the loop.
  std::unordered_set<std::string> seen;
  for (const MediaKind kind : {MediaKind::live, MediaKind::movie, MediaKind::series}) {
    if (!hasReferenceOfKind(s.references, kind)) continue;  // no catalogue load for it
    const Catalog catalogue = co_await catalog(kind, false, stop);
    if (s.viewerRevision != viewerRevision) stale();
    ensureCurrent(authGeneration, sourceGeneration, scope, stop);
    // The pointer leads into the catalogue area's own field, so it is taken after the load and
    // used before the next suspension, which could replace the projection.
    const LiveProjection* projection =
        catalog_.liveProjection() ? &*catalog_.liveProjection() : nullptr;
    appendFavorites(kind, s.references, catalogue, projection, seen, out);
  }
  co_return out;
}

void LibraryArea::refreshLibraryInBackground(std::uint64_t authGeneration,
                                             std::uint64_t sourceGeneration, std::string scope) {
  background_.refreshInBackground(kLibraryFlight, authGeneration, sourceGeneration,
                                  std::move(scope),
                                  [this](std::stop_token stop) -> QCoro::Task<void> {
                                    // Forced, because an unforced call could find the restored
                                    // snapshot less than a minute old and skip the request.
                                    co_await library(true, std::move(stop));
                                  });
}

// Two references can match one item: if channels 7 and 9 both have 7 as canonical, each of them
// matches item 7. Films match by their current id or a former one kept among the aliases. Without
// a projection no live reference matches.
bool LibraryArea::referenceMatches(const PersonalReference& reference,
                                   const CatalogItem& item) const {
  if (reference.kind != item.kind) return false;
  if (reference.kind == MediaKind::live) {
    const auto& projection = catalog_.liveProjection();
    if (!projection) return false;
    const std::optional<CatalogItem> canonical = projection->canonicalItem(reference.id);
    return canonical && canonical->id == item.id;
  }
  return reference.id == item.id ||
         (item.movieAliases && item.movieAliases->contains(reference.id));
}

QCoro::Task<PersonalLibrary> LibraryArea::setFavorite(CatalogItem item, bool favorited,
                                                      std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  const std::uint64_t viewerRevision = s.viewerRevision;
  // Favouriting an episode favourites its series.
  CatalogItem target = item.kind == MediaKind::episode ? seriesOf(item) : std::move(item);
  // Resolving first means that the reference written below carries the id of the current
  // catalogue, not an outdated one the caller held.
  const CatalogItem current = co_await resolvedItem(std::move(target), stop);
  // Forced, so that the matching below runs against what the service holds now, including changes
  // made on another device.
  co_await library(true, stop);
  const ProviderSession provider = co_await providerSession(false, stop);
  if (s.viewerRevision != viewerRevision) stale();
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(provider);
  const std::string path = libraryBasePath() + "/favorites";

  // Copies, not pointers: the loop below erases from the same set and suspends between the
  // erasures.
  std::vector<PersonalReference> matching;
  for (const PersonalReference& reference : s.references) {
    if (referenceMatches(reference, current)) matching.push_back(reference);
  }
  // Runs after each write and before the local change, so a refused or outdated reply leaves the
  // references as they were.
  const auto checkReply = [&](const JSONObjectReply& reply) {
    if (s.viewerRevision != viewerRevision) stale();
    ensureCurrent(authGeneration, sourceGeneration, scope, stop);
    if (!confirmed(reply)) throw VelmoraError(VelmoraError::invalidData);
  };

  // When the service already has the wanted state, neither branch runs and nothing is written.
  if (favorited && matching.empty()) {
    std::optional<nlohmann::json> body =
        nlohmann::json{{"ref", personalReferenceObject(current, scope)}};
    const JSONObjectReply reply =
        co_await authorizedJSON(path, "PUT", std::move(body), std::nullopt, std::nullopt, stop);
    checkReply(reply);
    s.references.insert(
        PersonalReference{current.kind, current.id, std::string(), provider.sourceVersion});
    // Makes a loadLibrary whose GET began before this write discard its reply, which may lack the
    // new favourite.
    ++s.libraryRevision;
  } else if (!favorited && !matching.empty()) {
    // Every matching reference goes, or the item would still show as a favourite through a
    // remaining duplicate. Each is erased as soon as it is confirmed, so if the second of three
    // deletions fails, the first stays removed and the other two remain.
    for (const PersonalReference& reference : matching) {
      // The service knows the reference by the listing it was stored under: the duplicate
      // channel as the panel lists it, or the film's alias with the alias's container.
      CatalogItem listed = current;
      if (current.kind == MediaKind::live && catalog_.liveProjection()) {
        if (const CatalogItem* found = catalog_.liveProjection()->originals().find(reference.id)) {
          listed = *found;
        }
      }
      if (current.movieAliases) {
        if (const auto alias = current.movieAliases->find(reference.id);
            alias != current.movieAliases->end()) {
          listed.id = reference.id;
          listed.extension = alias->second;
        }
      }
      std::optional<nlohmann::json> body =
          nlohmann::json{{"ref", personalReferenceObject(listed, scope)}};
      const JSONObjectReply reply = co_await authorizedJSON(path, "DELETE", std::move(body),
                                                            std::nullopt, std::nullopt, stop);
      checkReply(reply);
      s.references.erase(reference);
      ++s.libraryRevision;
    }
  }
  // Fresh, so the call below resolves and rewrites the snapshot without a GET of its own.
  s.librarySavedAt = configuration_.wallClock->now();
  co_return co_await library(false, stop);
}

// ---- The other areas' calls ----

QCoro::Task<Catalog> LibraryArea::catalog(MediaKind kind, bool force, std::stop_token stop) {
  return catalog_.catalog(kind, force, std::move(stop));
}

QCoro::Task<CatalogItem> LibraryArea::resolvedItem(CatalogItem item, std::stop_token stop) {
  return catalog_.resolvedItem(std::move(item), std::move(stop));
}

QCoro::Task<SeriesDetail> LibraryArea::seriesDetail(CatalogItem series, std::stop_token stop) {
  return catalog_.seriesDetail(std::move(series), std::move(stop));
}

QCoro::Task<Account> LibraryArea::account(bool force, std::stop_token stop) {
  return actor_.account(force, std::move(stop));
}

const std::optional<Account>& LibraryArea::currentAccount() const {
  return actor_.currentAccount();
}

}  // namespace velmora
