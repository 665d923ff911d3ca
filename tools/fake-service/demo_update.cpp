/*
 * Publishes an update manifest and the image it describes as two fixed replies on one server.
 */
#include "tools/fake-service/demo_update.h"

#include <QCryptographicHash>

#include <nlohmann/json.hpp>

#include "tools/fake-service/fake_http_server.h"
#include "tools/fake-service/scripted_reply.h"

namespace velmora::fake {

void installDemoUpdate(FakeHttpServer& server, const QString& webBaseURL,
                       const QString& bundleIdentifier) {
  const QString version = QStringLiteral("99.0.0");
  // Used for both the manifest's address and the route below, so the two cannot drift apart. It
  // begins with a slash, so `webBaseURL` should end without one.
  const QString imagePath = "/downloads/Velmora-Pro-" + version + "-macos-universal.dmg";
  // The manifest's digest and size are computed from these bytes, so an edit here keeps all three
  // consistent.
  const QByteArray image = QByteArrayLiteral("velmora demo update image\n");
  const nlohmann::json manifest = {
      {"bundleIdentifier", bundleIdentifier.toStdString()},
      {"versionName", version.toStdString()},
      {"buildNumber", 1},
      {"minSystemVersion", "13.0"},
      {"architectures", {"arm64", "x86_64"}},
      {"dmgUrl", (webBaseURL + imagePath).toStdString()},
      {"sha256", QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex().toStdString()},
      {"sizeBytes", image.size()},
      {"notes", "Demo sürümü."},
  };
  server.setReply("GET", QStringLiteral("/downloads/velmora-macos-update.json"),
                  ScriptedReply::json(QByteArray::fromStdString(manifest.dump())));
  ScriptedReply download;
  download.body = image;
  download.withHeader("Content-Type", "application/octet-stream");
  server.setReply("GET", imagePath, download);
}

}  // namespace velmora::fake
