/*
 * Sets up a real MacUpdater against a local HTTPS host, with a scripted platform and verifier and
 * a recording analytics policy. SetUp starts the host and creates these helpers; serveUpdate then
 * publishes a manifest that fits the image, and environment() passes the updater the host's
 * address and certificate authority. Platform and verifier are held by shared pointers, so a test
 * can change their answers or read their records while an updater uses them. Checks and downloads
 * run as tasks, and the wait helpers follow them until hasTask() is false.
 */
#include "updater_fixture.h"

#include <nlohmann/json.hpp>

#include "core/model/velmora_error.h"

namespace velmora::testing {

void ScriptedUpdatePlatform::openImage(const std::filesystem::path& image) {
  // Throws before recording, so `opened` lists only images that were accepted.
  if (refuseOpen) throw VelmoraError(VelmoraError::updateUnavailable);
  opened.push_back(image);
}

QByteArray imageBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The fixed start value gives the same bytes in every run, and a shorter image is the beginning
  // of a longer one.
  std::uint32_t state = 0x9E3779B9u;
  for (qsizetype i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, the lowest one simply alternates, so the
    // top byte is taken.
    bytes[i] = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::string sha256Hex(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

void UpdaterTest::SetUp() {
  ASSERT_TRUE(caches_.isValid());
  ASSERT_TRUE(host_.start());
  platform_ = std::make_shared<ScriptedUpdatePlatform>();
  platform_->caches = caches_.path().toStdString();
  verifier_ = std::make_shared<ScriptedVerifier>();
  analytics_ = std::make_unique<AnalyticsPolicy>(
      true,
      [this](std::string_view name, const AnalyticsParameters&) { events_.emplace_back(name); });
}

void UpdaterTest::TearDown() {
  host_.stop();
}

std::string UpdaterTest::webBaseURL() const {
  return host_.baseUrl().toString().toStdString();
}

std::string UpdaterTest::imagePath(const std::string& version) const {
  return "/downloads/Velmora-Pro-" + version + "-macos-universal.dmg";
}

QByteArray UpdaterTest::manifest(const ManifestFields& fields) const {
  const nlohmann::json object = {
      {"bundleIdentifier", build::appID},
      {"versionName", fields.version},
      {"buildNumber", fields.build},
      {"minSystemVersion", "13.0"},
      {"architectures", {"arm64", "x86_64"}},
      {"dmgUrl", webBaseURL() + imagePath(fields.version)},
      {"sha256", fields.sha256},
      {"sizeBytes", fields.sizeBytes},
      {"notes", fields.notes},
  };
  return QByteArray::fromStdString(object.dump());
}

void UpdaterTest::serveUpdate(const QByteArray& image, ManifestFields fields) {
  // An empty hash and a size of zero mean "take it from the image", so neither can be announced
  // through here.
  if (fields.sha256.empty()) fields.sha256 = sha256Hex(image);
  if (fields.sizeBytes == 0) fields.sizeBytes = image.size();
  host_.setReply("GET", kManifestPath, fake::ScriptedReply::json(manifest(fields)));
  fake::ScriptedReply reply;
  reply.body = image;
  reply.withHeader("Content-Type", "application/octet-stream");
  host_.setReply("GET", QString::fromStdString(imagePath(fields.version)), reply);
}

void UpdaterTest::serveSlowImage(const QByteArray& image) {
  fake::ScriptedReply slow;
  slow.body = image;
  // Larger than the 65,536-byte block after which progress is published, so the first piece
  // already moves it. An image of 400,000 bytes takes five pieces.
  slow.trickleChunk = 90'000;
  slow.trickleInterval = std::chrono::milliseconds(200);
  host_.setReply("GET", QString::fromStdString(imagePath()), slow);
}

MacUpdaterEnvironment UpdaterTest::environment() {
  MacUpdaterEnvironment environment;
  environment.webBaseURL = webBaseURL();
  environment.extraCACertificatesPEM = host_.authority().caPem().toStdString();
  environment.installedVersion = "2.3.1";
  environment.installedBuild = 5;
  environment.platform = platform_;
  environment.verifyImage = [verifier = verifier_](const std::filesystem::path& image,
                                                   const NativeUpdateDescriptor&) {
    // The hook comes first, so a `refuse` that it sets still counts for this call.
    if (verifier->during) verifier->during();
    verifier->images.push_back(image);
    if (verifier->refuse) throw VelmoraError(VelmoraError::updateUnavailable);
  };
  // Refers to the fixture itself, so an updater must not outlive the test that made it.
  environment.analytics = [this]() -> AnalyticsPolicy& { return *analytics_; };
  return environment;
}

std::unique_ptr<MacUpdater> UpdaterTest::makeUpdater() {
  return std::make_unique<MacUpdater>(environment());
}

bool UpdaterTest::waitForTaskEnd(MacUpdater& updater) {
  return fake::waitUntil([&updater] { return !updater.hasTask(); }, std::chrono::seconds(20));
}

void UpdaterTest::checkAndWait(MacUpdater& updater) {
  updater.check();
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(waitForTaskEnd(updater));
}

void UpdaterTest::downloadAndWait(MacUpdater& updater) {
  updater.download();
  ASSERT_TRUE(waitForTaskEnd(updater));
}

std::filesystem::path UpdaterTest::updatesDirectory() const {
  return UpdateDownloadFolder::updatesDirectory(caches_.path().toStdString());
}

std::vector<std::filesystem::path> UpdaterTest::downloadFolders() const {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  // With the error code a missing directory gives an empty list instead of an exception. Plain
  // files are listed as well as folders.
  for (const auto& entry : std::filesystem::directory_iterator(updatesDirectory(), error)) {
    folders.push_back(entry.path());
  }
  return folders;
}

}  // namespace velmora::testing
