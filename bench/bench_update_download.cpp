// update-download: a 256 MiB update image from a loopback HTTPS host to a verified file (the
// updater's whole download: private folder, streamed 64 KiB writes, flush, size and SHA-256
// check) against `curl` writing the same bytes from the same host to a file, in the same run.
// The two alternate after one warm-up each; the medians are compared.
#include <stdlib.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <velmora/build_settings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/update/mac_updater.h"
#include "bench/support/report.h"
#include "core/analytics/analytics_policy.h"
#include "core/update/update_platform.h"
#include "tools/fake-service/fake_http_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr qsizetype kImageBytes = 256 * 1024 * 1024;
constexpr int kRuns = 3;
constexpr const char* kImagePath = "/downloads/Velmora-Pro-9.9.9-macos-universal.dmg";

class BenchPlatform final : public velmora::UpdatePlatform {
 public:
  explicit BenchPlatform(fs::path caches) : caches_(std::move(caches)) {}
  std::optional<std::string> systemVersion() const override { return "14.5.0"; }
  std::optional<fs::path> applicationBundlePath() const override { return std::nullopt; }
  fs::path cachesDirectory() const override { return caches_; }
  void openImage(const fs::path&) override {}

 private:
  fs::path caches_;
};

QByteArray imageBytes() {
  // The buffer starts without defined contents, which is fine only because the loop below fills
  // all of it: the size is a multiple of 8, so 33,554,432 words cover every byte.
  QByteArray bytes(kImageBytes, Qt::Uninitialized);
  auto* words = reinterpret_cast<std::uint64_t*>(bytes.data());
  // The start value must not be zero, since shifts and XORs would keep a zero state at zero. Being
  // fixed, it gives the same image in every run.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (qsizetype i = 0; i < kImageBytes / 8; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    words[i] = state;
  }
  return bytes;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "update-download: %s\n", what);
  std::exit(1);
}

// Seconds of one download by the updater, which ends with the verified file.
double updaterDownload(velmora::MacUpdater& updater) {
  const auto started = Clock::now();
  // The call only starts the download. The loop below runs the events that carry it on until the
  // updater has no task left.
  updater.download();
  while (updater.hasTask()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  // The task ends after a failure as well, so full progress is what tells a finished download from
  // a broken one.
  if (updater.progress() != 1.0) fail("the updater's download failed");
  return seconds;
}

// Seconds of one `curl` writing the image to `file`.
double curlDownload(const QString& url, const QString& caFile, const QString& file) {
  QProcess process;
  // The clock starts before the process does, so launching curl is part of its figure.
  const auto started = Clock::now();
  // With --fail an HTTP error gives a non-zero exit code instead of a saved error page, and
  // --cacert makes curl accept the local host's certificate.
  process.start("curl",
                {"--silent", "--show-error", "--fail", "--cacert", caFile, "--output", file, url});
  if (!process.waitForFinished(-1) || process.exitCode() != 0) {
    std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
    fail("curl failed");
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  // Checked after the clock has stopped. It compares the size alone; the digest is checked only on
  // the updater's side.
  if (fs::file_size(file.toStdString()) != static_cast<std::uintmax_t>(kImageBytes)) {
    fail("curl wrote another size");
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid()) fail("no temporary folder");

  velmora::fake::FakeHttpServer host(velmora::fake::FakeHttpServer::Scheme::https);
  if (!host.start()) fail("the host did not start");
  // Read after start(), when the host is listening and its address is settled. The manifest and
  // both downloads build on it.
  const std::string origin = host.baseUrl().toString().toStdString();
  const QString caFile = folder.filePath("ca.pem");
  // Both clients must trust the same authority: curl takes it from this file, the updater as text
  // in its environment.
  host.authority().writeCaPem(caFile);

  velmora::fake::ScriptedReply image;
  image.body = imageBytes();
  // Digest and size are taken from the very bytes being served, so the updater's check passes. The
  // library turns the list of pairs into an object, while the list of two plain strings under
  // "architectures" becomes an array.
  const nlohmann::json manifest = {
      {"bundleIdentifier", velmora::build::appID},
      {"versionName", "9.9.9"},
      {"buildNumber", 1},
      {"minSystemVersion", "13.0"},
      {"architectures", {"arm64", "x86_64"}},
      {"dmgUrl", origin + kImagePath},
      {"sha256",
       QCryptographicHash::hash(image.body, QCryptographicHash::Sha256).toHex().toStdString()},
      {"sizeBytes", kImageBytes},
      {"notes", ""},
  };
  host.setReply("GET", "/downloads/velmora-macos-update.json",
                velmora::fake::ScriptedReply::json(QByteArray::fromStdString(manifest.dump())));
  host.setReply("GET", kImagePath, image);

  velmora::AnalyticsPolicy analytics(false, {});
  velmora::MacUpdaterEnvironment environment;
  environment.webBaseURL = origin;
  environment.extraCACertificatesPEM = host.authority().caPem().toStdString();
  // Lower than the 9.9.9 of the manifest, so there is an update to offer.
  environment.installedVersion = "1.0.0";
  environment.platform = std::make_shared<BenchPlatform>(folder.filePath("caches").toStdString());
  // The image is made of pseudo-random bytes and is no real disk image, so this hook accepts it
  // without looking inside.
  environment.verifyImage = [](const fs::path&, const velmora::NativeUpdateDescriptor&) {};
  // Hands out a reference to the local object, which is declared before the updater and therefore
  // outlives it.
  environment.analytics = [&analytics]() -> velmora::AnalyticsPolicy& { return analytics; };
  velmora::MacUpdater updater(environment);
  // The check has to finish first, as it brings the descriptor of the image that download() then
  // fetches.
  updater.check();
  while (updater.hasTask()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (!updater.hasDescriptor()) fail("the manifest was not offered");

  const QString url = QString::fromStdString(origin + kImagePath);
  const QString curlFile = folder.filePath("curl.dmg");
  std::vector<double> ours;
  std::vector<double> baseline;
  // The first run of each is thrown away, so one-time costs don't reach the medians.
  curlDownload(url, caFile, curlFile);  // warm-ups
  updaterDownload(updater);
  for (int run = 0; run < kRuns; ++run) {
    // Every round writes to the same file, so curl replaces its earlier copy and the folder
    // doesn't grow by 256 MiB each time.
    baseline.push_back(curlDownload(url, caFile, curlFile));
    ours.push_back(updaterDownload(updater));
  }
  // Only after the last download, since both clients fetch from this host.
  host.stop();

  velmora::bench::printFigure(
      {"update-download", velmora::bench::median(ours) * 1e3, "ms"},
      velmora::bench::Figure{"curl-download", velmora::bench::median(baseline) * 1e3, "ms"});
  return 0;
}
