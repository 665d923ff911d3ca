#pragma once

#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::fake {

class FakeHttpServer;
struct PanelCatalogue;

/// Serves the demo artwork files of `directory` (drawn by the build) on `api` under
/// "/artwork/NAME", with a week's freshness; only the build's own names are answered. Each
/// reply waits `delayMs` milliseconds first when given (a slow artwork host).
void installDemoArtwork(FakeHttpServer& api, const QString& directory,
                        std::shared_ptr<const std::atomic<int>> delayMs = nullptr);

/// The address on `api` of demo artwork of `kind` ("poster", "logo" or "hero"), chosen by
/// `seed` among the files the build draws.
std::string demoArtworkURL(const FakeHttpServer& api, std::string_view kind, std::size_t seed);

/// Points the logo of every live stream and the poster of every film and series of
/// `catalogue` at demo artwork on `api`.
void pointAtDemoArtwork(PanelCatalogue& catalogue, const FakeHttpServer& api);

}  // namespace velmora::fake
