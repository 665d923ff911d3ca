// Saving a resume point: on file at once as a pending record, then to the service, whose
// acknowledgement goes through the merge rule so that it never clears a newer save's mark.
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/json/json_readers.h"
#include "core/repository/remote_positions_reply.h"
#include "core/repository/repository_actor.h"

namespace velmora {

namespace {

// From 5 % of the duration before the end, but never earlier than two minutes before it.
bool passesWatchedThreshold(double seconds, double duration) {
  return seconds >= duration - std::min(duration / 20, 120.0);
}

}  // namespace

QCoro::Task<LibraryArea::UploadOutcome> LibraryArea::uploadPosition(PlaybackPosition position,
                                                                    std::string sourceVersion,
                                                                    std::string path,
                                                                    ProgressStore store,
                                                                    std::string scope) {
  std::optional<nlohmann::json> body;
  try {
    body = position.uploadBody(sourceVersion);
  } catch (const std::exception&) {
    co_return UploadOutcome::refused;  // a damaged record: kept pending, never sent
  }
  bool acknowledged = false;
  try {
    const JSONObjectReply reply = co_await authorizedJSON(path, "PUT", std::move(body));
    acknowledged = strictBool(field(reply.object, "ok")) == true;
  } catch (...) {
    co_return UploadOutcome::failed;
  }
  if (!acknowledged) co_return UploadOutcome::refused;
  // The store was fixed by the caller: a viewer switched meanwhile still gets its own file.
  store.merge({position}, scope);
  co_return UploadOutcome::acknowledged;
}

QCoro::Task<void> LibraryArea::saveProgress(CatalogItem item, double seconds, double duration) {
  assertOnExecutor();
  Fields& s = fields_;
  if (!std::isfinite(seconds) || !std::isfinite(duration) || seconds < 0 || duration <= 0) {
    co_return;
  }
  if (!currentProvider()) co_return;
  const std::string scope = sourceScope();
  if (item.scope != scope) co_return;
  if (!(currentProvider()->expiresAt > configuration_.wallClock->now())) co_return;
  if (item.kind != MediaKind::movie && item.kind != MediaKind::episode) co_return;

  const std::uint64_t viewerRevision = s.viewerRevision;
  const std::uint64_t authGeneration = currentAuthGeneration();
  const std::uint64_t sourceGeneration = currentSourceGeneration();
  const std::string sourceVersion = currentProvider()->sourceVersion;
  std::string path = libraryBasePath() + "/progress";
  ProgressStore store = viewerProgressStore();

  std::optional<PlaybackPosition> position =
      store.record(item, seconds, duration, configuration_.wallClock->now());
  if (position && isUploadableRecordedAt(position->recordedAt)) {
    // Every outcome leaves the file as it should be: acknowledged, or still pending.
    co_await uploadPosition(std::move(*position), sourceVersion, std::move(path), std::move(store),
                            scope);
  }

  if (s.viewerRevision == viewerRevision && currentAuthGeneration() == authGeneration &&
      currentSourceGeneration() == sourceGeneration && item.kind == MediaKind::episode &&
      passesWatchedThreshold(seconds, duration)) {
    co_await markWatched(std::move(item));
  }
}

}  // namespace velmora
