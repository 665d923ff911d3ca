#pragma once

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <velmora/build_settings.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/update/mac_updater.h"
#include "app/update/mac_updater_environment.h"
#include "app/update/update_download_folder.h"
#include "core/analytics/analytics_policy.h"
#include "core/update/native_update_descriptor.h"
#include "core/update/update_platform.h"
#include "tools/fake-service/fake_http_server.h"

namespace velmora::testing {

// A platform whose answers the test chooses; it opens nothing, it records.
class ScriptedUpdatePlatform final : public UpdatePlatform {
 public:
  std::optional<std::string> version = "14.5.0";
  std::filesystem::path caches;
  std::vector<std::filesystem::path> opened;
  bool refuseOpen = false;

  std::optional<std::string> systemVersion() const override { return version; }
  std::optional<std::filesystem::path> applicationBundlePath() const override {
    return std::filesystem::path("/Applications/Velmora Pro.app");
  }
  std::filesystem::path cachesDirectory() const override { return caches; }
  void openImage(const std::filesystem::path& image) override;
};

// What the scripted verifier saw, and how it answers.
struct ScriptedVerifier {
  std::vector<std::filesystem::path> images;
  bool refuse = false;
  // Called on the worker, before the answer (a test can change state meanwhile).
  std::function<void()> during;
};

// Deterministic filler that repeats no short pattern.
QByteArray imageBytes(qsizetype size);
std::string sha256Hex(const QByteArray& bytes);

// The update manifest the host serves; every field valid unless the test changes it.
struct ManifestFields {
  std::string version = "2.4.0";
  long long build = 7;
  std::string sha256;
  long long sizeBytes = 0;
  std::string notes = "Yeni oynatıcı.\nDaha hızlı açılış.";
};

class UpdaterTest : public ::testing::Test {
 public:
  static constexpr const char* kManifestPath = "/downloads/velmora-macos-update.json";

  void SetUp() override;
  void TearDown() override;

  std::string webBaseURL() const;
  std::string imagePath(const std::string& version = "2.4.0") const;
  QByteArray manifest(const ManifestFields& fields) const;
  // Serves a manifest for `image` and the image itself under the path the manifest names.
  void serveUpdate(const QByteArray& image, ManifestFields fields = {});
  // Serves the image of version 2.4.0 slowly, so a test can act while it arrives.
  void serveSlowImage(const QByteArray& image);

  // A new updater on the host, the scripted platform and verifier and the recording policy.
  std::unique_ptr<MacUpdater> makeUpdater();
  MacUpdaterEnvironment environment();

  // Runs the check or the download until its task has ended.
  void checkAndWait(MacUpdater& updater);
  void downloadAndWait(MacUpdater& updater);
  static bool waitForTaskEnd(MacUpdater& updater);

  // Everything below caches/<app id>/Updates.
  std::vector<std::filesystem::path> downloadFolders() const;
  std::filesystem::path updatesDirectory() const;

  QTemporaryDir caches_;
  fake::FakeHttpServer host_{fake::FakeHttpServer::Scheme::https};
  std::shared_ptr<ScriptedUpdatePlatform> platform_;
  std::shared_ptr<ScriptedVerifier> verifier_;
  std::vector<std::string> events_;
  std::unique_ptr<AnalyticsPolicy> analytics_;
};

}  // namespace velmora::testing
