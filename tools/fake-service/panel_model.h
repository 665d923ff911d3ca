#pragma once

#include "tools/fake-service/fake_http_server.h"
#include "tools/fake-service/panel_catalogue.h"
#include "tools/fake-service/scripted_reply.h"

#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <memory>

namespace velmora::fake {

/// A model of an IPTV panel's player API ("GET /player_api.php") and stream paths over plain
/// HTTP, on a generated catalogue. The query is read the way PHP fills `$_GET` ("+" is a
/// space); the credentials of every request are checked against the accepted pairs (401
/// otherwise). The ten actions of the player API:
///   get_live_categories, get_live_streams, get_vod_categories, get_vod_streams [category_id],
///   get_series_categories, get_series, get_series_info series_id, get_vod_info vod_id,
///   get_short_epg stream_id [limit], get_simple_data_table stream_id.
/// Stream paths "/{live|movie|series}/USER/PASSWORD/ID.EXT" serve placeholder bytes.
///
/// Every public operation is safe from any thread; the responders outlive the model safely.
class PanelModel {
 public:
  explicit PanelModel(PanelCatalogue catalogue = PanelCatalogue::generate());
  /// Afterwards the installed responders answer 503.
  ~PanelModel();
  PanelModel(const PanelModel&) = delete;
  PanelModel& operator=(const PanelModel&) = delete;

  /// Adds the player API and the stream paths to `server` (newer routes come before them).
  void install(FakeHttpServer& server);

  /// Where a known stream path of `kind` ("live", "movie", "series") and id is redirected
  /// (an absolute address, such as the stream server's media), instead of placeholder bytes.
  using StreamTarget = std::function<QByteArray(const QString& kind, const std::string& id)>;
  void setStreamTarget(StreamTarget target);

  /// Accepts this pair from now on (any number of pairs may be accepted).
  void acceptCredentials(const QString& username, const QString& password);
  void refuseCredentials(const QString& username, const QString& password);

  /// The next `count` player-API requests for `action` (empty: any) get `status` (a small JSON
  /// body) or `reply`, before and instead of the model's answer, credentials unchecked.
  void failNext(const QString& action, int status, int count = 1);
  void failNext(const QString& action, ScriptedReply reply, int count = 1);
  /// Replies to `action` (empty: every player-API request) wait `delay`; zero removes it.
  void setReplyDelay(const QString& action, std::chrono::milliseconds delay);

  const PanelCatalogue& catalogue() const;

  /// The most player-API requests for `action` that were open at the same time (received, their
  /// reply not yet written out or aborted) since install() or the last resetInFlight().
  int peakInFlight(const QString& action) const;
  void resetInFlight();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace velmora::fake
