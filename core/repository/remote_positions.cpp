// The service's resume positions: read into the viewer's progress file (one shared read per
// key, paused after each outcome) and the continue-watching list built from that file.
#include <memory>
#include <string>
#include <utility>

#include "core/json/json_readers.h"
#include "core/repository/continue_watching.h"
#include "core/repository/provider_source.h"
#include "core/repository/remote_positions_reply.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"

namespace velmora {

using repository::stale;

namespace {

constexpr double kRemoteReadTimeout = 2;
constexpr double kPauseAfterMerge = 45;
constexpr double kPauseAfterFailure = 10;
constexpr std::size_t kPendingUploadsPerPass = 30;

}  // namespace

void LibraryArea::checkRevisions(std::uint64_t viewerRevision, std::uint64_t authGeneration,
                                 std::uint64_t sourceGeneration, std::string_view scope,
                                 const std::stop_token& stop) {
  if (fields_.viewerRevision != viewerRevision) stale();
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
}

QCoro::Task<void> LibraryArea::loadRemotePositions(ProviderSession provider,
                                                   std::uint64_t viewerRevision,
                                                   std::uint64_t authGeneration,
                                                   std::uint64_t sourceGeneration,
                                                   std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  const std::string scope = sourceScopeOf(provider);
  checkRevisions(viewerRevision, authGeneration, sourceGeneration, scope, stop);
  ProgressStore store = viewerProgressStore();
  std::string path = libraryBasePath() + "/progress";
  // Every event that makes a read stale changes one of these, so an old entry never matches.
  const std::string key = viewerScoped(scope) + "|" + std::to_string(viewerRevision) + "|" +
                          std::to_string(authGeneration) + "|" + std::to_string(sourceGeneration);

  if (s.positionReadKey == key && s.positionReadRetryAfter > configuration_.wallClock->now()) {
    co_return;
  }
  if (!(s.positionFlightKey == key && s.positionFlight)) {
    // A flight of another key is replaced, not cancelled: it runs to its end on its own.
    s.positionFlight = SharedTask<void>::start([this, key, provider, viewerRevision, authGeneration,
                                                sourceGeneration, store, path](std::stop_token) {
      return readRemotePositions(key, provider, viewerRevision, authGeneration, sourceGeneration,
                                 store, path);
    });
    s.positionFlightKey = key;
  }
  // The read is not this caller's to stop: a cancelled caller waits for it and then fails the
  // revision check below.
  const SharedTask<void> flight = s.positionFlight;
  co_await flight.wait();
  if (s.positionFlightKey == key) {
    s.positionFlightKey.reset();
    s.positionFlight = {};
  }
  checkRevisions(viewerRevision, authGeneration, sourceGeneration, scope, stop);
}

QCoro::Task<void> LibraryArea::readRemotePositions(std::string key, ProviderSession provider,
                                                   std::uint64_t viewerRevision,
                                                   std::uint64_t authGeneration,
                                                   std::uint64_t sourceGeneration,
                                                   ProgressStore store, std::string path) {
  Fields& s = fields_;
  const std::string scope = sourceScopeOf(provider);
  const auto stillCurrent = [&] {
    try {
      checkRevisions(viewerRevision, authGeneration, sourceGeneration, scope, {});
      return true;
    } catch (...) {
      return false;
    }
  };
  const auto recordOutcome = [&](double pause) {
    s.positionReadKey = key;
    s.positionReadRetryAfter = configuration_.wallClock->now() + pause;
  };
  if (!stillCurrent()) co_return;

  std::optional<JSONObjectReply> reply;
  try {
    reply.emplace(
        co_await authorizedJSON(path, "GET", std::nullopt, std::nullopt, kRemoteReadTimeout));
  } catch (...) {
    if (stillCurrent()) recordOutcome(kPauseAfterFailure);
    co_return;
  }
  if (!stillCurrent()) co_return;
  const std::optional<std::vector<PlaybackPosition>> positions =
      parseRemotePositions(reply->object, provider.sourceVersion, configuration_.wallClock->now());
  if (!positions) {
    recordOutcome(kPauseAfterFailure);
    co_return;
  }
  store.merge(*positions, scope);
  recordOutcome(kPauseAfterMerge);
}

QCoro::Task<std::vector<CatalogItem>> LibraryArea::recentPlayback(std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  const std::uint64_t viewerRevision = s.viewerRevision;
  const std::uint64_t authGeneration = currentAuthGeneration();
  const ProviderSession provider = co_await providerSession(false, stop);
  if (s.viewerRevision != viewerRevision) stale();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string scope = sourceScopeOf(provider);
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  const auto check = [&] {
    checkRevisions(viewerRevision, authGeneration, sourceGeneration, scope, stop);
  };

  const ProgressStore store = viewerProgressStore();
  const std::string path = libraryBasePath() + "/progress";

  // Positions the service has not acknowledged yet, newest first. The pass stops at the first
  // upload that fails outright: a service that hangs would otherwise hold the refresh loop for
  // one time-out per record; the rest stay pending for the next pass.
  std::size_t sent = 0;
  for (const ProgressRecord& record : store.positionedRecords(scope)) {
    if (sent == kPendingUploadsPerPass) break;
    if (record.pending != true) continue;
    ++sent;
    check();
    if (!isUploadableRecordedAt(record.position->recordedAt)) continue;
    const UploadOutcome outcome =
        co_await uploadPosition(*record.position, provider.sourceVersion, path, store, scope);
    if (outcome == UploadOutcome::failed) break;
  }

  check();
  co_await loadRemotePositions(provider, viewerRevision, authGeneration, sourceGeneration, stop);
  check();
  std::vector<PlaybackPosition> positions;
  for (ProgressRecord& record : store.positionedRecords(scope)) {
    positions.push_back(std::move(*record.position));
  }

  std::optional<Catalog> movies;
  std::optional<Catalog> series;
  if (continueWatchingNeeds(positions, MediaKind::movie)) {
    movies = co_await catalog(MediaKind::movie, false, stop);
    check();
  }
  if (continueWatchingNeeds(positions, MediaKind::series)) {
    series = co_await catalog(MediaKind::series, false, stop);
    check();
  }
  co_return continueWatchingList(positions, movies ? &*movies : nullptr,
                                 series ? &*series : nullptr);
}

}  // namespace velmora
