// The download against a loopback HTTPS host: the private folder, the byte-exact limits, the
// hash, the verification, progress, cancellation and a second download.
#include <sys/stat.h>

#include <fstream>

#include "app/update/update_texts.h"
#include "updater_fixture.h"

namespace velmora::testing {
namespace {

using fake::ScriptedReply;

// Each test gets an updater that has already made a real check against the host, so what it then
// sees comes from the download alone.
class DownloadTest : public UpdaterTest {
 public:
  // An updater that was offered `image` (served with `fields`).
  std::unique_ptr<MacUpdater> offered(const QByteArray& image, ManifestFields fields = {}) {
    // The default fields take hash and size from `image`; passing `fields` can announce something
    // else.
    serveUpdate(image, fields);
    auto updater = makeUpdater();
    checkAndWait(*updater);
    EXPECT_TRUE(updater->hasDescriptor());
    // Drops what the check recorded, so that later comparisons of events_ hold the download's
    // events only.
    events_.clear();
    return updater;
  }

  // The manifest stays as it was, so its size and hash still describe the offered image while the
  // host sends something else. Call it after offered(), which sets the image route itself.
  void replaceImageReply(const ScriptedReply& reply) {
    host_.setReply("GET", QString::fromStdString(imagePath()), reply);
  }

  static unsigned mode(const std::filesystem::path& path) {
    struct stat facts {};
    // lstat does not follow a symbolic link, so a link in place of the file would be judged by its
    // own mode.
    EXPECT_EQ(::lstat(path.c_str(), &facts), 0) << path;
    // Removes the file type bits and keeps the permissions together with setuid, setgid and
    // sticky, so an unexpected special bit fails the comparison too.
    return facts.st_mode & 07777;
  }
};

TEST_F(DownloadTest, AVerifiedImageIsOpenedAndItsFolderStays) {
  const QByteArray image = imageBytes(300'000);
  const auto updater = offered(image);
  downloadAndWait(*updater);

  EXPECT_EQ(updater->message().toStdString(), update_texts::opened);
  EXPECT_EQ(updater->progress(), 1.0);
  EXPECT_FALSE(updater->downloading());
  EXPECT_TRUE(updater->hasDescriptor());
  EXPECT_EQ(events_, (std::vector<std::string>{"update_selected", "update_downloaded"}));

  const auto folders = downloadFolders();
  ASSERT_EQ(folders.size(), 1u);
  // The same name as the last part of imagePath() for the default version.
  const std::filesystem::path file = folders[0] / "Velmora-Pro-2.4.0-macos-universal.dmg";
  EXPECT_EQ(platform_->opened, std::vector<std::filesystem::path>{file});
  EXPECT_EQ(verifier_->images, std::vector<std::filesystem::path>{file});
  // The modes are compared exactly: one bit for group or others on the folder or the file is a
  // failure.
  EXPECT_EQ(mode(folders[0]), 0700u);
  EXPECT_EQ(mode(file), 0600u);
  // A UUID written as text has 32 hexadecimal digits and four hyphens, 36 characters.
  EXPECT_EQ(folders[0].filename().string().size(), 36u);
  std::ifstream stream(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(stream)), {});
  EXPECT_EQ(written, image.toStdString());
}

TEST_F(DownloadTest, EveryFailureRemovesTheFolderAndKeepsTheOffer) {
  const QByteArray image = imageBytes(100'000);
  QByteArray flipped = image;
  // One flipped bit leaves the length at 100,000 bytes, so only the hash can tell this body from
  // the announced image.
  flipped[5000] = static_cast<char>(flipped[5000] ^ 1);
  // A chunked body carries no length in advance, so a wrong size shows only while the bytes are
  // counted; without chunking the declared length can already give it away.
  const auto body = [](QByteArray bytes, bool chunked = false) {
    ScriptedReply reply;
    reply.body = std::move(bytes);
    reply.chunked = chunked;
    return reply;
  };
  ScriptedReply serverError = body(image);
  serverError.status = 500;
  ScriptedReply cut = body(image.first(50'000));
  // Declares 100,000 bytes, sends 50,000 and then closes the connection.
  cut.declaredLength = image.size();
  cut.ending = ScriptedReply::Ending::close;

  using Script = std::function<void(DownloadTest&)>;
  struct Case {
    const char* name;
    std::optional<ScriptedReply> reply;  // in place of the image's own
    // Runs after the check has succeeded, so what it breaks is met by the download.
    Script script;
    bool verifierCalled = false;
    // Set where transfer, hash and verification all succeed and only the opening fails. The
    // update_downloaded event is expected there, because it does not depend on the image being
    // opened.
    bool passedEveryCheck = false;
  };
  const std::vector<Case> cases = {
      {"wrong hash", body(flipped), {}},
      {"redirect", ScriptedReply::redirect("/x.dmg"), {}},
      {"server error", serverError, {}},
      {"declared one byte longer than announced", body(image + "x"), {}},
      {"undeclared body one byte longer than announced", body(image + "x", true), {}},
      {"body one byte shorter than announced", body(image.first(image.size() - 1), true), {}},
      {"connection lost mid-body", cut, {}},
      {"no caches folder", {}, [](DownloadTest& t) { t.platform_->caches.clear(); }},
      {"verification refused", {}, [](DownloadTest& t) { t.verifier_->refuse = true; }, true},
      {"system refuses to open",
       {},
       [](DownloadTest& t) { t.platform_->refuseOpen = true; },
       true,
       true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The host, the verifier and the platform are shared by all cases, so each switch that a case
    // can set is put back first. The opened list needs no reset, as no case here opens an image.
    host_.clearRoutes();
    verifier_->images.clear();
    verifier_->refuse = false;
    platform_->refuseOpen = false;
    platform_->caches = caches_.path().toStdString();
    const auto updater = offered(image);
    // The reply is exchanged only now because offered() has just set the valid one.
    if (c.reply) replaceImageReply(*c.reply);
    if (c.script) c.script(*this);
    downloadAndWait(*updater);
    EXPECT_EQ(updater->message().toStdString(), update_texts::downloadFailed);
    EXPECT_FALSE(updater->downloading());
    EXPECT_TRUE(updater->hasDescriptor());
    // downloadFolders() looks below the fixture's own temporary directory, not platform_->caches,
    // so it still looks in the right place in the case that clears that path.
    EXPECT_TRUE(downloadFolders().empty());
    EXPECT_TRUE(platform_->opened.empty());
    // The scripted verifier records the image before it refuses, so a refusal counts as one call
    // as well.
    EXPECT_EQ(verifier_->images.size(), c.verifierCalled ? 1u : 0u);
    const std::vector<std::string> selected = {"update_selected"};
    const std::vector<std::string> downloaded = {"update_selected", "update_downloaded"};
    EXPECT_EQ(events_, c.passedEveryCheck ? downloaded : selected);
    EXPECT_TRUE(host_.requestsTo("/x.dmg").isEmpty()) << "a redirect was followed";
  }
}

TEST_F(DownloadTest, ABodyLongerThanAnnouncedIsCutOffThere) {
  const QByteArray image = imageBytes(100'000);
  const auto updater = offered(image);
  ScriptedReply endless;
  // 100,000 bytes plus 8 MiB make 8,488,608 bytes. In pieces of 262,144 that is 33 pieces, 20 ms
  // apart, which leaves the client time to break off long before the end.
  endless.body = image + imageBytes(8 << 20);
  endless.chunked = true;
  endless.trickleChunk = 256 * 1024;
  endless.trickleInterval = std::chrono::milliseconds(20);
  replaceImageReply(endless);
  downloadAndWait(*updater);
  EXPECT_EQ(updater->message().toStdString(), update_texts::downloadFailed);
  const auto transfers = host_.requestsTo(QString::fromStdString(imagePath()));
  ASSERT_EQ(transfers.size(), 1);
  // The updater's task may end before the host notices the closed connection. The request is read
  // again afterwards because `transfers` was taken before the reply had ended.
  ASSERT_TRUE(host_.waitForReplyEnd(transfers[0].sequence));
  const auto transfer = host_.requestsTo(QString::fromStdString(imagePath())).at(0);
  EXPECT_TRUE(transfer.clientAborted);
  // Half of the body is 4,244,304 bytes. A client that read everything and compared the size at
  // the end would exceed it.
  EXPECT_LT(transfer.bodyBytesSent, endless.body.size() / 2);
  EXPECT_TRUE(verifier_->images.empty());
}

TEST_F(DownloadTest, AnImageOfOneByteDownloads) {
  const auto updater = offered(QByteArray("V"));
  downloadAndWait(*updater);
  EXPECT_EQ(updater->message().toStdString(), update_texts::opened);
  EXPECT_EQ(platform_->opened.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(platform_->opened.at(0)), 1u);
}

TEST_F(DownloadTest, ProgressIsPublishedOncePerBlockThenOnceVerified) {
  const auto updater = offered(imageBytes(200'000));
  std::vector<double> published;
  // Connected after the check, so the list holds only the changes made by the download.
  QObject::connect(updater.get(), &MacUpdater::progressChanged, updater.get(),
                   [&] { published.push_back(updater->progress()); });
  downloadAndWait(*updater);
  // 200,000 bytes are three blocks of 65,536 and a rest of 3,392. The rest publishes nothing, so
  // the value stands at 196,608 / 200,000 = 0.98304 until the verification has passed and sets
  // 1.0.
  EXPECT_EQ(published, (std::vector<double>{65'536.0 / 200'000, 131'072.0 / 200'000,
                                            196'608.0 / 200'000, 1.0}));
}

TEST_F(DownloadTest, MessageWhileTheVerificationRuns) {
  const auto updater = offered(imageBytes(10'000));
  std::vector<QString> messages;
  QObject::connect(updater.get(), &MacUpdater::messageChanged, updater.get(),
                   [&] { messages.push_back(updater->message()); });
  downloadAndWait(*updater);
  // The start of the transfer publishes no message; the first change comes when the verification
  // begins.
  EXPECT_EQ(messages, (std::vector<QString>{QString::fromUtf8(update_texts::verifying),
                                            QString::fromUtf8(update_texts::opened)}));
}

TEST_F(DownloadTest, ACancelledTransferRemovesItsFolder) {
  const QByteArray image = imageBytes(400'000);
  const auto updater = offered(image);
  serveSlowImage(image);
  updater->download();
  // Progress above zero shows that bytes have been written, so the cancellation falls into a
  // running transfer with its folder in place.
  ASSERT_TRUE(fake::waitUntil([&] { return updater->progress() > 0; }));
  EXPECT_EQ(downloadFolders().size(), 1u);
  updater->cancelTask();
  ASSERT_TRUE(waitForTaskEnd(*updater));
  EXPECT_EQ(updater->message().toStdString(), update_texts::downloadCancelled);
  EXPECT_FALSE(updater->downloading());
  EXPECT_TRUE(updater->hasDescriptor());
  EXPECT_GT(updater->progress(), 0.0) << "progress keeps its last value";
  EXPECT_LT(updater->progress(), 1.0);
  EXPECT_TRUE(downloadFolders().empty());
  EXPECT_TRUE(verifier_->images.empty());
}

TEST_F(DownloadTest, ACancelDuringTheVerificationEndsAsCancelled) {
  const auto updater = offered(imageBytes(10'000));
  MacUpdater* raw = updater.get();
  // The hook runs on the worker. The blocking connection holds the worker until the updater's
  // thread has carried out cancelTask(), so the cancellation is always in place before the
  // verifier answers. It needs that thread to process events, which the wait in downloadAndWait()
  // provides; otherwise both would wait for ever.
  verifier_->during = [raw] {
    QMetaObject::invokeMethod(
        raw, [raw] { raw->cancelTask(); }, Qt::BlockingQueuedConnection);
  };
  downloadAndWait(*updater);
  // The verifier records the image after the hook returns, so one entry shows that it ran on past
  // the cancellation.
  EXPECT_EQ(verifier_->images.size(), 1u) << "the verification is not cut short";
  EXPECT_EQ(updater->message().toStdString(), update_texts::downloadCancelled);
  EXPECT_TRUE(platform_->opened.empty());
  EXPECT_TRUE(downloadFolders().empty());
}

TEST_F(DownloadTest, AnUpdaterThatGoesAwayMidTransferLeavesNoFolder) {
  const QByteArray image = imageBytes(400'000);
  auto updater = offered(image);
  serveSlowImage(image);
  updater->download();
  ASSERT_TRUE(fake::waitUntil([&] { return updater->progress() > 0; }));
  updater.reset();
  // The removal may finish after the destructor has returned, so the folder is waited for rather
  // than checked at once.
  EXPECT_TRUE(fake::waitUntil([&] { return downloadFolders().empty(); }));
  EXPECT_TRUE(platform_->opened.empty());
}

TEST_F(DownloadTest, ASecondDownloadGoesIntoANewFolder) {
  const auto updater = offered(imageBytes(20'000));
  downloadAndWait(*updater);
  downloadAndWait(*updater);
  ASSERT_EQ(platform_->opened.size(), 2u);
  // Both files have the same name, so the folder is what keeps them apart.
  EXPECT_NE(platform_->opened[0].parent_path(), platform_->opened[1].parent_path());
  EXPECT_EQ(events_, (std::vector<std::string>{"update_selected", "update_downloaded",
                                               "update_selected", "update_downloaded"}));
  // The second download fetches the image again and does not reuse the first file.
  EXPECT_EQ(host_.requestsTo(QString::fromStdString(imagePath())).size(), 2);
}

TEST_F(DownloadTest, EarlierFoldersGoAtTheStartOfTheNextDownload) {
  // Left from an earlier run, and something that is not a download folder.
  const std::filesystem::path stale = updatesDirectory() / "0F8FAD5B-D9CB-469F-A165-70867728950E";
  std::filesystem::create_directories(stale);
  std::ofstream(stale / "old.dmg") << "old";
  const std::filesystem::path foreign = updatesDirectory() / "notes.txt";
  std::ofstream(foreign) << "keep";

  const auto updater = offered(imageBytes(20'000));
  downloadAndWait(*updater);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(foreign));
  downloadAndWait(*updater);
  // Three downloads are needed to have an older, a previous and a newest image at the same time.
  downloadAndWait(*updater);
  ASSERT_EQ(platform_->opened.size(), 3u);
  // The last opened image stays while the next download runs; older ones go.
  EXPECT_FALSE(std::filesystem::exists(platform_->opened[0]));
  EXPECT_TRUE(std::filesystem::exists(platform_->opened[1]));
  EXPECT_TRUE(std::filesystem::exists(platform_->opened[2]));
}

TEST_F(DownloadTest, DownloadRefusesWithoutAnOfferOrWhileOneRuns) {
  const QByteArray image = imageBytes(200'000);
  serveUpdate(image);
  const auto fresh = makeUpdater();
  // No check has run on this updater, so it holds no descriptor and download() returns without
  // starting a task.
  fresh->download();
  EXPECT_FALSE(fresh->downloading());
  EXPECT_FALSE(fresh->hasTask());

  const auto updater = offered(image);
  updater->download();
  // The first call has already started a task, so this download and the check after it are refused
  // without changing the state or the offer.
  updater->download();
  updater->check();
  EXPECT_TRUE(updater->downloading());
  EXPECT_TRUE(updater->hasDescriptor());
  ASSERT_TRUE(waitForTaskEnd(*updater));
  EXPECT_EQ(host_.requestsTo(QString::fromStdString(imagePath())).size(), 1);
  // The single manifest request is the one made by offered(); neither the refused check nor
  // `fresh` sent any.
  EXPECT_EQ(host_.requestsTo(kManifestPath).size(), 1);
  EXPECT_EQ(events_, (std::vector<std::string>{"update_selected", "update_downloaded"}));
}

}  // namespace
}  // namespace velmora::testing
