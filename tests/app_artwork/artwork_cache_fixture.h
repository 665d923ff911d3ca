#pragma once

#include <gtest/gtest.h>

#include <QFuture>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

#include "app/artwork/artwork_cache.h"
#include "core/async/manual_clock.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora {

// A cache on `directory` that trusts `server` and reads `clock` for both of its clocks.
inline ArtworkCacheSettings trustingSettings(const fake::FakeHttpServer& server,
                                             std::filesystem::path directory,
                                             std::shared_ptr<Clock> clock) {
  ArtworkCacheSettings settings;
  settings.directory = std::move(directory);
  settings.extraCACertificatesPEM = server.authority().caPem().toStdString();
  settings.wallClock = clock;
  settings.uptimeClock = std::move(clock);
  return settings;
}

// A loopback HTTPS server that the cache trusts, a manual clock for both of its clocks and a
// temporary folder for its disk cache.
class ArtworkCacheFixture : public ::testing::Test {
 protected:
  ArtworkCacheFixture() : server(fake::FakeHttpServer::Scheme::https) {}

  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(server.start());
  }

  std::filesystem::path diskFolder() const {
    return std::filesystem::path(folder.path().toStdString()) / "cache" / "artwork";
  }

  // A new cache on the same folder and clock: an empty memory in front of the same disk.
  std::unique_ptr<ArtworkCache> makeCache() {
    return std::make_unique<ArtworkCache>(trustingSettings(server, diskFolder(), clock));
  }

  ArtworkCache& cache() {
    if (!cache_) cache_ = makeCache();
    return *cache_;
  }

  QString url(const char* path) const { return server.url(path).toString(QUrl::FullyEncoded); }

  // The image a load delivered (null for none), waiting at most a few seconds.
  static QImage result(QFuture<QImage> future) {
    EXPECT_TRUE(fake::waitUntil([&] { return future.isFinished(); }, std::chrono::seconds(10)));
    return future.isFinished() && future.resultCount() > 0 ? future.result() : QImage();
  }

  QImage load(const QString& artwork, ArtworkVariant variant = ArtworkVariant::poster) {
    return result(cache().loadImage(artwork, variant));
  }

  qsizetype requestsTo(const char* path) const { return server.requestsTo(path).size(); }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(800'000'000);
  QTemporaryDir folder;
  fake::FakeHttpServer server;

 private:
  std::unique_ptr<ArtworkCache> cache_;
};

}  // namespace velmora
