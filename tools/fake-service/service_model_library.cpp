// The personal library of each viewer (favourites, watched marks, resume positions) under
// "/me/personal-library" or "/me/viewer-profiles/<id>/library", and the playback metrics
// ("POST /me/playback-metrics").
#include "tools/fake-service/model_json.h"
#include "tools/fake-service/service_model.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace velmora::fake {

namespace {

using model_json::bodyOf;
using model_json::errorReply;
using model_json::jsonReply;
using model_json::parsed;
using model_json::text;
using nlohmann::json;

// There is no slash at the end because the bare path is a route too; answerLibrary checks what
// follows the prefix.
constexpr QStringView kAccountLibrary = u"/me/personal-library";
constexpr QStringView kViewerProfiles = u"/me/viewer-profiles/";

// Library entries are kept as JSON text in this form and parsed again whenever a member is needed.
QByteArray compact(const json& value) {
  return QByteArray::fromStdString(value.dump());
}

json arrayOf(const QList<QByteArray>& entries) {
  json out = json::array();
  for (const QByteArray& entry : entries) out.push_back(parsed(entry));
  return out;
}

// The reverse of arrayOf: splits one array into separately stored entries. An empty array gives an
// empty list, and any other kind of value throws.
QList<QByteArray> entriesOf(const QByteArray& arrayJSON) {
  const json value = parsed(arrayJSON);
  if (!value.is_array()) throw std::invalid_argument("a JSON array is expected");
  QList<QByteArray> out;
  for (const json& entry : value) out.append(compact(entry));
  return out;
}

// A reference the way the service files it: kind, series and id, whatever else it carries.
QString referenceKey(const json& reference) {
  // A missing member and one that is not text both count as empty, so building a key does not fail
  // on them.
  const auto member = [&](const char* key) {
    return reference.contains(key) && reference[key].is_string()
               ? QString::fromStdString(reference[key].get<std::string>())
               : QString();
  };
  // An episode "e4" of series "s1" gives "episode:s1:e4"; a reference without a series keeps the
  // empty place, as in "movie::m7".
  return member("kind") + ':' + member("seriesId") + ':' + member("id");
}

// The "ref" object of a library write, as the service checks it.
std::optional<json> writtenReference(const RecordedRequest& request, bool episode) {
  const json body = bodyOf(request);
  if (!body.is_object() || !body.contains("ref") || !body["ref"].is_object()) return std::nullopt;
  json reference = body["ref"];
  // The type is checked along with the presence, so the comparisons below and the key work on real
  // text.
  for (const char* key : {"source", "sourceVersion", "kind", "id"}) {
    if (!reference.contains(key) || !reference[key].is_string()) return std::nullopt;
  }
  if (reference["source"] != "personal") return std::nullopt;
  const bool isEpisode = reference["kind"] == "episode";
  // Favourites pass false and watched marks pass true: an episode cannot become a favourite, and
  // nothing but an episode can be marked as watched.
  if (isEpisode != episode) return std::nullopt;
  if (isEpisode && (!reference.contains("seriesId") || !reference["seriesId"].is_string())) {
    return std::nullopt;
  }
  // The whole object is returned, so members that are not checked here are stored and read back
  // too.
  return reference;
}

// The position of one upload, without its "sourceVersion".
std::optional<json> uploadedPosition(const json& body) {
  if (!body.is_object()) return std::nullopt;
  for (const char* key : {"kind", "id", "sourceVersion"}) {
    if (!body.contains(key) || !body[key].is_string()) return std::nullopt;
  }
  if (!body.contains("seconds") || !body["seconds"].is_number()) return std::nullopt;
  // The time must be a whole number, while "seconds" may have a fraction: 12.5 passes there and
  // would be refused here.
  if (!body.contains("recordedAt") || !body["recordedAt"].is_number_integer()) return std::nullopt;
  // Built afresh from named members, which drops "sourceVersion" and any extra ones. The full body
  // survives in the list of uploads.
  json position = {{"kind", body["kind"]},
                   {"id", body["id"]},
                   {"seconds", body["seconds"]},
                   {"recordedAt", body["recordedAt"]}};
  // Optional, but wrong when present and not text, because it becomes part of the key the position
  // is filed under.
  if (body.contains("seriesId")) {
    if (!body["seriesId"].is_string()) return std::nullopt;
    position["seriesId"] = body["seriesId"];
  }
  return position;
}

}  // namespace

// Routes every library path of the account or of one of its viewers; nothing for other paths.
std::optional<ScriptedReply> ServiceModel::answerLibrary(const Call& call) {
  const QString& path = call.request.path;
  QString viewer;
  QString rest;
  if (path.startsWith(kAccountLibrary)) {
    rest = path.sliced(kAccountLibrary.size());
  } else if (path.startsWith(kViewerProfiles)) {
    const QString below = path.sliced(kViewerProfiles.size());
    const qsizetype slash = below.indexOf(u'/');
    // A path that only names the profile, or goes on to something other than the library, is left
    // to other handlers.
    if (slash < 0 || !below.sliced(slash).startsWith(u"/library")) return std::nullopt;
    viewer = below.first(slash);
    // The size of the literal counts its terminator, hence the 1 taken off. From
    // "<id>/library/progress" this leaves "/progress".
    rest = below.sliced(slash + qsizetype(sizeof("/library") - 1));
    // Checked only once the path is known to be a library path, so a bad id gets a 404 here and
    // does not fall through.
    if (viewer.size() != 36 || QUuid::fromString(viewer).isNull()) {
      return errorReply(404, "unknown_profile");
    }
    // Both spellings of a UUID must reach the same library; libraryOf does the same for the tests.
    viewer = viewer.toUpper();
  } else {
    return std::nullopt;
  }
  // The prefix has to end at a path boundary: "/me/personal-library-old" leaves "-old" and is not
  // a library path.
  if (!rest.isEmpty() && !rest.startsWith(u'/')) return std::nullopt;

  // The account's own library sits under the empty viewer key. Indexing creates an empty library
  // on first use, so a viewer that has stored nothing reads empty lists and not an error.
  Library& library = call.account.libraries[viewer];
  const QByteArray& method = call.request.method;
  if (rest.isEmpty()) {
    if (method != "GET") return errorReply(405, "method_not_allowed");
    return jsonReply(
        {{"favorites", arrayOf(library.favorites)}, {"watched", arrayOf(library.watched)}});
  }
  if (rest == u"/favorites") {
    if (method != "PUT" && method != "DELETE") return errorReply(405, "method_not_allowed");
    const auto reference = writtenReference(call.request, false);
    if (!reference) return errorReply(400, "invalid_reference");
    // Entries are matched by key and not by their full text, so a reference with another
    // "sourceVersion" still means the same title.
    const QString key = referenceKey(*reference);
    const auto sameKey = [&](const QByteArray& entry) {
      return referenceKey(parsed(entry)) == key;
    };
    if (method == "DELETE") {
      library.favorites.removeIf(sameKey);
      // The request is recorded even when no favourite matched, so a test can tell that the
      // deletion arrived.
      library.deletions.append(compact(*reference));
    } else if (std::none_of(library.favorites.begin(), library.favorites.end(), sameKey)) {
      // Adding a title that is already there keeps the first entry as it is and makes no
      // duplicate.
      library.favorites.append(compact(*reference));
    }
    // Each accepted write raises the revision, also one that changed nothing; refused writes
    // return before this line.
    ++library.revision;
    return jsonReply({{"ok", true}});
  }
  if (rest == u"/watched") {
    if (method != "PUT") return errorReply(405, "method_not_allowed");
    const auto reference = writtenReference(call.request, true);
    if (!reference) return errorReply(400, "invalid_reference");
    const QString key = referenceKey(*reference);
    const bool known =
        std::any_of(library.watched.begin(), library.watched.end(),
                    [&](const QByteArray& e) { return referenceKey(parsed(e)) == key; });
    // Like a favourite, a repeated mark keeps the earlier entry. This route has no DELETE, so
    // marks only accumulate through requests.
    if (!known) library.watched.append(compact(*reference));
    ++library.revision;
    return jsonReply({{"ok", true}});
  }
  if (rest == u"/progress") {
    if (method == "GET") {
      // A version set by the test comes first, then that of the account's grant, and "v1" when
      // there is neither.
      const QString version =
          library.positionsSourceVersion
              ? *library.positionsSourceVersion
              : (call.account.grant ? call.account.grant->sourceVersion : QStringLiteral("v1"));
      // A prepared reply replaces the whole answer, version included. Uploads go on being checked
      // and stored behind it.
      if (library.positionsReply) return jsonReply(parsed(*library.positionsReply));
      json items = json::array();
      for (const auto& [key, position] : library.positions) items.push_back(parsed(position));
      return jsonReply({{"sourceVersion", text(version)}, {"items", std::move(items)}});
    }
    if (method != "PUT") return errorReply(405, "method_not_allowed");
    const auto position = uploadedPosition(bodyOf(call.request));
    if (!position) return errorReply(400, "invalid_position");
    // Kept before the comparison below, so an upload that turns out to be older is still listed. A
    // malformed one is not.
    library.uploads.append(call.request.body);
    const QString key = referenceKey(*position);
    const auto held = library.positions.find(key);
    // The later "recordedAt" wins, whatever the order of arrival. With 100 held, an upload of 90
    // is dropped, while 100 or 110 replaces it: on a tie the newer arrival wins.
    if (held == library.positions.end() || parsed(held->second)["recordedAt"].get<double>() <=
                                               (*position)["recordedAt"].get<double>()) {
      library.positions[key] = compact(*position);
    }
    // An upload that lost the comparison is answered the same way, so the client cannot tell from
    // this reply.
    return jsonReply({{"ok", true}});
  }
  // The path is below a library prefix, so it is answered here and not passed on.
  return errorReply(404, "not_found");
}

// "POST /me/playback-metrics": every body is kept as it came.
ScriptedReply ServiceModel::playbackMetric(const Call& call) {
  // Being a JSON object is the only condition; the members are not looked at.
  if (!bodyOf(call.request).is_object()) return errorReply(400, "invalid_metric");
  call.account.metrics.append(call.request.body);
  return jsonReply({{"ok", true}});
}

// ---- Test access ----------------------------------------------------------------------------

ServiceModel::Library& ServiceModel::libraryOf(const QString& accountID, const QString& viewer) {
  // Takes no lock, so the caller must hold it, as each method below does, for as long as it uses
  // the reference. Asking for a viewer without a library creates an empty one.
  return knownAccount(accountID).libraries[viewer.toUpper()];
}

void ServiceModel::setLibrary(const QString& accountID, const QString& viewer,
                              const QByteArray& favorites, const QByteArray& watched) {
  const auto lock = lockState();
  Library& library = libraryOf(accountID, viewer);
  // The entries skip the checks of a library write and are stored as given.
  library.favorites = entriesOf(favorites);
  library.watched = entriesOf(watched);
  // Both lists together count as one change. Deletions and positions are not touched.
  ++library.revision;
}

QByteArray ServiceModel::favorites(const QString& accountID, const QString& viewer) {
  const auto lock = lockState();
  return compact(arrayOf(libraryOf(accountID, viewer).favorites));
}

QByteArray ServiceModel::watchedMarks(const QString& accountID, const QString& viewer) {
  const auto lock = lockState();
  return compact(arrayOf(libraryOf(accountID, viewer).watched));
}

QList<QByteArray> ServiceModel::favoriteDeletions(const QString& accountID, const QString& viewer) {
  const auto lock = lockState();
  // Holds every accepted DELETE in order of arrival, repeated ones included.
  return libraryOf(accountID, viewer).deletions;
}

qint64 ServiceModel::libraryRevision(const QString& accountID, const QString& viewer) {
  const auto lock = lockState();
  return libraryOf(accountID, viewer).revision;
}

void ServiceModel::setRemotePositions(const QString& accountID, const QString& viewer,
                                      const QByteArray& items,
                                      std::optional<QString> sourceVersion) {
  const auto lock = lockState();
  Library& library = libraryOf(accountID, viewer);
  library.positions.clear();
  // When two entries share a key, the later one stays. "recordedAt" has to be a number in each,
  // since the next upload for that key is compared with it.
  for (const QByteArray& entry : entriesOf(items)) {
    library.positions[referenceKey(parsed(entry))] = entry;
  }
  // An empty value hands the choice back to the grant's version.
  library.positionsSourceVersion = std::move(sourceVersion);
}

void ServiceModel::setPositionsReply(const QString& accountID, const QString& viewer,
                                     std::optional<QByteArray> reply) {
  const auto lock = lockState();
  // An empty value makes GET build its answer from the held positions again.
  libraryOf(accountID, viewer).positionsReply = std::move(reply);
}

QByteArray ServiceModel::remotePositions(const QString& accountID, const QString& viewer) {
  const auto lock = lockState();
  json items = json::array();
  // Reads what is held, even while a prepared reply hides it from the client.
  for (const auto& [key, position] : libraryOf(accountID, viewer).positions) {
    items.push_back(parsed(position));
  }
  return compact(items);
}

QList<QByteArray> ServiceModel::positionUploads(const QString& accountID, const QString& viewer) {
  const auto lock = lockState();
  // The raw bodies, which unlike the held positions still show the "sourceVersion" the client
  // sent.
  return libraryOf(accountID, viewer).uploads;
}

QList<QByteArray> ServiceModel::receivedMetrics(const QString& accountID) {
  const auto lock = lockState();
  return knownAccount(accountID).metrics;
}

}  // namespace velmora::fake
