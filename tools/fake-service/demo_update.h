#pragma once

#include <QString>

namespace velmora::fake {

class FakeHttpServer;

/// The update manifest of the demo's web host, served by the API server: a newer version for
/// `bundleIdentifier` whose image lies at the address the manifest names on `webBaseURL`, so
/// the client's check gets as far as its own platform decides. The image is placeholder bytes
/// of the declared size and digest; no client of this build ever opens one.
void installDemoUpdate(FakeHttpServer& server, const QString& webBaseURL,
                       const QString& bundleIdentifier);

}  // namespace velmora::fake
