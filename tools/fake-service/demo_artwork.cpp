/*
 * Serves numbered picture files over HTTP and rewrites catalogue replies so that their picture
 * fields point at them. pointAtDemoArtwork passes each stored JSON list through pointed, which
 * derives a seed from every entry's id and lets demoArtworkURL turn it into an address. The
 * responder from installDemoArtwork answers those addresses, so the names built and the names
 * matched must keep the same form.
 */
#include "tools/fake-service/demo_artwork.h"

#include "tools/fake-service/fake_http_server.h"
#include "tools/fake-service/panel_catalogue.h"

#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace velmora::fake {

namespace {

using nlohmann::json;

// How many files of each kind demo_artwork.cmake draws.
std::size_t countOf(std::string_view kind) {
  // These counts must match the files drawn: a larger one yields addresses that answer 404, a
  // smaller one leaves files unused.
  if (kind == "poster") return 12;
  if (kind == "logo") return 8;
  return 4;
}

// A missing id, or one of another type, gives 0 and so the first file. A number is its own seed
// but a string is hashed, so 1001 and "1001" may get different pictures.
std::size_t seedOf(const json& stream, const char* idKey) {
  const json& id = stream.value(idKey, json());
  if (id.is_number_unsigned()) return id.get<std::size_t>();
  if (id.is_number_integer()) return std::size_t(id.get<std::int64_t>());
  if (id.is_string()) return std::hash<std::string>{}(id.get<std::string>());
  return 0;
}

// `reply` (a JSON array of streams) with `field` of each pointing at artwork of `kind`.
std::string pointed(const std::string& reply, const char* idKey, const char* field,
                    std::string_view kind, const FakeHttpServer& api) {
  json streams = json::parse(reply);
  for (json& stream : streams) {
    if (stream.is_object()) stream[field] = demoArtworkURL(api, kind, seedOf(stream, idKey));
  }
  return streams.dump();
}

}  // namespace

void installDemoArtwork(FakeHttpServer& api, const QString& directory,
                        std::shared_ptr<const std::atomic<int>> delayMs) {
  api.setResponder(RouteMatch::startingWith("GET", "/artwork/"),
                   [directory, delayMs](const RecordedRequest& request) {
                     // The pattern is anchored and admits no further slash, so a request cannot
                     // name a file outside the directory.
                     static const QRegularExpression name(
                         QStringLiteral("^/artwork/(poster|logo|hero)-[0-9]{1,2}\\.(jpg|png)$"));
                     if (!name.match(request.path).hasMatch()) return ScriptedReply::statusOnly(404);
                     // Cutting the 8 characters of "/artwork" keeps the slash that joins the
                     // directory to the name.
                     QFile file(directory + request.path.mid(int(sizeof("/artwork") - 1)));
                     if (!file.open(QIODevice::ReadOnly)) return ScriptedReply::statusOnly(404);
                     ScriptedReply reply;
                     reply.body = file.readAll();
                     reply.withHeader("Content-Type", request.path.endsWith(".png")
                                                          ? "image/png"
                                                          : "image/jpeg");
                     reply.withHeader("Cache-Control", "max-age=604800");
                     // Read on every request, so a changed delay applies from the next reply on.
                     if (delayMs) reply.delay = std::chrono::milliseconds(delayMs->load());
                     return reply;
                   });
}

std::string demoArtworkURL(const FakeHttpServer& api, std::string_view kind, std::size_t seed) {
  const std::string extension = kind == "logo" ? "png" : "jpg";
  // File numbers start at 1. A logo with seed 1003 gives 1003 % 8 + 1 = 4, hence
  // "/artwork/logo-4.png".
  const std::string name = "/artwork/" + std::string(kind) + "-" +
                           std::to_string(seed % countOf(kind) + 1) + "." + extension;
  return api.url(QByteArray::fromStdString(name)).toString(QUrl::FullyEncoded).toStdString();
}

void pointAtDemoArtwork(PanelCatalogue& catalogue, const FakeHttpServer& api) {
  catalogue.liveStreams = pointed(catalogue.liveStreams, "stream_id", "stream_icon", "logo", api);
  catalogue.vodStreams = pointed(catalogue.vodStreams, "stream_id", "stream_icon", "poster", api);
  // Each category holds its own copy of its films. The seed depends on the id alone, so a film
  // gets the same poster here as in the whole list.
  for (auto& [category, streams] : catalogue.vodStreamsByCategory) {
    streams = pointed(streams, "stream_id", "stream_icon", "poster", api);
  }
  catalogue.series = pointed(catalogue.series, "series_id", "cover", "poster", api);
}

}  // namespace velmora::fake
