/*
 * Answers a panel's player API and stream paths from one generated catalogue, with scripted
 * failures and delays for tests. install() registers two responders that share ownership of State
 * with the model, so they can still run after the model is gone. Each request takes the one mutex,
 * checks that the model is alive, and goes to playerAPI() or stream(). Player-API requests are
 * counted first, then offered to the failure queue, then checked for credentials and answered;
 * stream paths skip the counts, failures and delays. The setters take the same mutex, so a change
 * applies from the next request handled.
 */
#include "tools/fake-service/panel_model.h"

#include <QDateTime>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

namespace velmora::fake {

namespace {

using nlohmann::json;

ScriptedReply jsonText(const std::string& body, int status = 200) {
  return ScriptedReply::json(QByteArray::fromStdString(body), status);
}

// Shared by the player API and the stream paths, so a wrong pair looks the same on both.
ScriptedReply refused() {
  return jsonText(json{{"user_info", {{"auth", 0}}}}.dump(), 401);
}

// stream() relies on this filter: it treats a kind that is neither "live" nor "movie" as a series.
bool isStreamPath(const QString& path) {
  return path.startsWith(u"/live/") || path.startsWith(u"/movie/") || path.startsWith(u"/series/");
}

}  // namespace

// Held by shared_ptr from the model and from both responders. The mutex guards all fields except
// the catalogue, which is const and can be read without it.
struct PanelModel::State {
  struct Failure {
    QString action;
    ScriptedReply reply;
    int remaining = 0;
  };

  std::mutex mutex;
  bool alive = true;
  const PanelCatalogue catalogue;
  std::set<std::pair<QString, QString>> credentials;
  std::deque<Failure> failures;
  std::map<QString, std::chrono::milliseconds> delays;
  FakeHttpServer* server = nullptr;  // where the model is installed, for the in-flight counts
  std::map<QString, int> peakInFlight;
  StreamTarget streamTarget;  // where known stream paths redirect to; unset: placeholder bytes

  explicit State(PanelCatalogue value) : catalogue(std::move(value)) {}

  // All below with the lock held.
  std::optional<ScriptedReply> takeFailure(const QString& action) {
    // The oldest matching entry wins, and an entry with an empty action matches any request. If
    // two failures for any action are queued before one for get_series, the next two requests use
    // up the first entry whatever they ask for. The reply is copied before the erase, which
    // invalidates the iterator.
    for (auto it = failures.begin(); it != failures.end(); ++it) {
      if (!it->action.isEmpty() && it->action != action) continue;
      ScriptedReply reply = it->reply;
      if (--it->remaining == 0) failures.erase(it);
      return reply;
    }
    return std::nullopt;
  }

  std::chrono::milliseconds delayFor(const QString& action) const {
    // A delay set for the action itself takes precedence over the general one under the empty key.
    if (const auto found = delays.find(action); found != delays.end()) return found->second;
    if (const auto any = delays.find(QString()); any != delays.end()) return any->second;
    return {};
  }

  // The requests for `action` still open, this one included (it is recorded after its reply
  // is chosen). Called on the server thread without the server's lock.
  void countInFlight(const QString& action) {
    if (!server) return;
    // Starts at one for the current request: with two earlier ones unfinished, open becomes 3. A
    // request without an action is counted under the empty text.
    int open = 1;
    for (const RecordedRequest& earlier : server->requestsTo(QStringLiteral("/player_api.php"))) {
      if (!earlier.finished && earlier.queryValue("action").value_or(QString()) == action) ++open;
    }
    int& peak = peakInFlight[action];
    peak = std::max(peak, open);
  }

  ScriptedReply playerAPI(const RecordedRequest& request) {
    const QString action = request.queryValue("action").value_or(QString());
    countInFlight(action);
    // Counting comes before answering, so refused and scripted replies add to the peak too. A
    // delay already set on the reply is kept; the configured one only fills in a zero.
    ScriptedReply reply = answer(request, action);
    if (reply.delay.count() == 0) reply.delay = delayFor(action);
    return reply;
  }

  ScriptedReply answer(const RecordedRequest& request, const QString& action) {
    // Taken before the credential check, so a request with a wrong pair also uses up a scripted
    // failure.
    if (auto failure = takeFailure(action)) return *std::move(failure);
    const auto username = request.queryValue("username");
    const auto password = request.queryValue("password");
    if (!username || !password || !credentials.contains({*username, *password})) return refused();
    // A missing parameter reads as empty text, which is never in the id sets, so it is handled
    // like an unknown id.
    const auto id = [&](const char* name) {
      return request.queryValue(QString::fromLatin1(name)).value_or(QString()).toStdString();
    };
    const std::string name = action.toStdString();
    if (name.empty()) {
      return jsonText(json{{"user_info", {{"auth", 1}, {"status", "Active"}}}}.dump());
    }
    if (name == "get_live_categories") return jsonText(catalogue.liveCategories);
    if (name == "get_live_streams") return jsonText(catalogue.liveStreams);
    if (name == "get_vod_categories") return jsonText(catalogue.vodCategories);
    if (name == "get_vod_streams") {
      // Presence decides, not content: an empty category_id still selects the per-category reply.
      if (!request.query.contains("category_id")) return jsonText(catalogue.vodStreams);
      return jsonText(catalogue.vodStreamsIn(id("category_id")));
    }
    if (name == "get_series_categories") return jsonText(catalogue.seriesCategories);
    if (name == "get_series") return jsonText(catalogue.series);
    if (name == "get_series_info") {
      // An unknown id is answered with status 200 and an empty array, not with an error status.
      return jsonText(catalogue.seriesInfo(id("series_id")).value_or("[]"));
    }
    if (name == "get_vod_info") return jsonText(catalogue.vodInfo(id("vod_id")).value_or("[]"));
    if (name == "get_short_epg") {
      // Text that is not a number converts to 0, which shortEpg() turns into its default of four,
      // the same as when the parameter is absent.
      const std::size_t limit = request.queryValue("limit").value_or("4").toULongLong();
      return jsonText(
          catalogue.shortEpg(id("stream_id"), limit, QDateTime::currentSecsSinceEpoch()));
    }
    if (name == "get_simple_data_table") {
      return jsonText(catalogue.fullEpg(id("stream_id"), QDateTime::currentSecsSinceEpoch()));
    }
    return jsonText("[]");  // as panels answer an action they do not know
  }

  // "/KIND/USER/PASSWORD/ID.EXT", the credentials percent-decoded as the path is.
  ScriptedReply stream(const RecordedRequest& request) const {
    // Split before decoding: an encoded "/" belongs to its credential.
    QStringList parts;
    for (const QByteArray& part : request.rawPath.split('/')) {
      parts.append(QUrl::fromPercentEncoding(part));
    }
    // The leading slash yields an empty first part, so "/live/u/p/12.ts" splits into "", "live",
    // "u", "p" and "12.ts".
    if (parts.size() != 5) return ScriptedReply::statusOnly(404);
    if (!credentials.contains({parts[2], parts[3]})) return refused();
    const QString file = parts[4];
    const qsizetype dot = file.lastIndexOf(u'.');
    // Rejects a name without a dot (-1) and one with nothing before it (0). The extension is
    // otherwise ignored: "50003.mp4" and "50003.ts" both mean id 50003.
    if (dot <= 0) return ScriptedReply::statusOnly(404);
    const std::string id = file.first(dot).toStdString();
    const QString& kind = parts[1];
    const bool known = kind == u"live"    ? catalogue.liveIDs.contains(id)
                       : kind == u"movie" ? catalogue.filmIDs.contains(id)
                                          : catalogue.episodeIDs.contains(id);
    if (!known) return ScriptedReply::statusOnly(404);
    // The target runs with the lock held, so it must not call the model's locking methods: the
    // mutex is not recursive and the call would deadlock.
    if (streamTarget) return ScriptedReply::redirect(streamTarget(kind, id));
    ScriptedReply media = ScriptedReply::ofSize(64 * 1024);
    // Cleared first so that the Content-Type set next is the only header on the reply.
    media.headers.clear();
    media.withHeader("Content-Type", kind == u"live" ? "video/mp2t" : "video/mp4");
    return media;
  }
};

PanelModel::PanelModel(PanelCatalogue catalogue)
    : state_(std::make_shared<State>(std::move(catalogue))) {}

// Taking the lock waits for a responder that is already inside. Later ones see alive as false and
// never reach the server pointer.
PanelModel::~PanelModel() {
  std::lock_guard lock(state_->mutex);
  state_->alive = false;
  state_->server = nullptr;
}

void PanelModel::install(FakeHttpServer& server) {
  // The responders capture this copy rather than the model, which keeps State valid for as long as
  // the server holds them.
  std::shared_ptr<State> state = state_;
  {
    // The lock ends with this block, so it is not held during the calls into the server below.
    std::lock_guard lock(state->mutex);
    state->server = &server;
    state->peakInFlight.clear();
  }
  server.setResponder(RouteMatch::when([](const RecordedRequest& request) {
                        return request.method == "GET" && isStreamPath(request.path);
                      }),
                      [state](const RecordedRequest& request) {
                        std::lock_guard lock(state->mutex);
                        if (!state->alive) return ScriptedReply::statusOnly(503);
                        return state->stream(request);
                      });
  server.setResponder(RouteMatch::exact("GET", "/player_api.php"),
                      [state](const RecordedRequest& request) {
                        std::lock_guard lock(state->mutex);
                        if (!state->alive) return ScriptedReply::statusOnly(503);
                        return state->playerAPI(request);
                      });
}

void PanelModel::setStreamTarget(StreamTarget target) {
  std::lock_guard lock(state_->mutex);
  state_->streamTarget = std::move(target);
}

void PanelModel::acceptCredentials(const QString& username, const QString& password) {
  std::lock_guard lock(state_->mutex);
  state_->credentials.insert({username, password});
}

void PanelModel::refuseCredentials(const QString& username, const QString& password) {
  std::lock_guard lock(state_->mutex);
  state_->credentials.erase({username, password});
}

void PanelModel::failNext(const QString& action, int status, int count) {
  // Takes no lock itself, because the overload it calls does.
  failNext(action, jsonText(json{{"error", "scripted_failure"}}.dump(), status), count);
}

void PanelModel::failNext(const QString& action, ScriptedReply reply, int count) {
  // A count of 0 would drop to -1 on first use, miss the test for zero in takeFailure() and be
  // served forever.
  if (count < 1) throw std::invalid_argument("a failure is served at least once");
  std::lock_guard lock(state_->mutex);
  state_->failures.push_back({action, std::move(reply), count});
}

void PanelModel::setReplyDelay(const QString& action, std::chrono::milliseconds delay) {
  std::lock_guard lock(state_->mutex);
  if (delay.count() <= 0) {
    // Removing an action's own delay brings it back under the general one, if that is set; it does
    // not exempt the action.
    state_->delays.erase(action);
  } else {
    state_->delays[action] = delay;
  }
}

int PanelModel::peakInFlight(const QString& action) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->peakInFlight.find(action);
  return found == state_->peakInFlight.end() ? 0 : found->second;
}

void PanelModel::resetInFlight() {
  std::lock_guard lock(state_->mutex);
  // Requests still open are not forgotten: the next arrival counts them again from the server's
  // records.
  state_->peakInFlight.clear();
}

const PanelCatalogue& PanelModel::catalogue() const {
  return state_->catalogue;  // immutable after construction
}

}  // namespace velmora::fake
