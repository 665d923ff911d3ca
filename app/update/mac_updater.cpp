/*
 * Runs an update check or an image download as a coroutine that outlives its caller and reports
 * back through properties and signals. check() fetches the manifest and stores the descriptor it
 * yields; download() streams that descriptor's image into a private folder, has it synced, hashed
 * and verified on worker threads, then opens it. Each run gets its own stop source, held in task_,
 * and an epoch read at its start. After a suspension the updater may be gone, so the coroutines
 * work on copies and test a QPointer before they touch members.
 */
#include "app/update/mac_updater.h"

#include <fcntl.h>
#include <unistd.h>

#include <QPointer>
#include <QUrl>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/update/image_writer.h"
#include "app/update/update_client.h"
#include "app/update/update_download_folder.h"
#include "app/update/update_texts.h"
#include "core/analytics/analytics_policy.h"
#include "core/async/cancellation_error.h"
#include "core/async/worker.h"
#include "core/model/velmora_error.h"
#include "core/update/native_update_policy.h"
#include "core/update/update_platform.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFallbackVersion = "1.0.0";

// QCoro starts a task at once, and dropping the Task object leaves the coroutine running to its
// end. An exception leaving it would reach no caller.
void detach(QCoro::Task<void> task) {
  static_cast<void>(task);
}

// The image file's descriptor: closed when the last holder goes, on whichever thread that is.
class OpenImageFile {
 public:
  explicit OpenImageFile(int fd) : fd_(fd) {}
  ~OpenImageFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenImageFile(const OpenImageFile&) = delete;
  OpenImageFile& operator=(const OpenImageFile&) = delete;

  int fd() const { return fd_; }

  // Flushes the written bytes to disk and closes the file; std::system_error when either fails.
  void syncAndClose() {
    // Giving up fd_ first keeps the destructor from closing the same number again, even after a
    // throw. The sync's errno is saved because close() may overwrite it.
    const int fd = fd_;
    fd_ = -1;
    const bool synced = ::fdatasync(fd) == 0;
    const int syncError = errno;
    if (::close(fd) != 0 || !synced) {
      throw std::system_error(synced ? errno : syncError, std::generic_category(), "update image");
    }
  }

 private:
  int fd_;
};

}  // namespace

// The client reads environment_, as the parameter is moved from by then; this relies on
// environment_ being declared before client_.
MacUpdater::MacUpdater(MacUpdaterEnvironment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      client_(std::make_unique<UpdateClient>(environment_.extraCACertificatesPEM)) {}

MacUpdater::~MacUpdater() {
  // The running task resumes later, finds the updater gone and removes its folder.
  if (task_) task_->request_stop();
}

QString MacUpdater::versionName() const {
  return descriptor_ ? QString::fromStdString(descriptor_->versionName) : QString();
}

QString MacUpdater::notes() const {
  return descriptor_ ? QString::fromStdString(descriptor_->notes) : QString();
}

void MacUpdater::check() {
  if (checking_ || downloading_) return;
  checking_ = true;
  descriptor_.reset();
  Q_EMIT stateChanged();
  setMessage("");
  const std::int64_t epoch = environment_.analytics().epoch();
  task_ = std::make_shared<std::stop_source>();
  detach(runCheck(task_, epoch));
}

void MacUpdater::download() {
  // A running check has cleared descriptor_, so this also refuses a download during a check.
  if (!descriptor_ || downloading_) return;
  downloading_ = true;
  Q_EMIT stateChanged();
  setMessage("");
  setProgress(0);
  AnalyticsPolicy& analytics = environment_.analytics();
  const std::int64_t epoch = analytics.epoch();
  analytics.event("update_selected", {});
  task_ = std::make_shared<std::stop_source>();
  // The descriptor goes by value: the coroutine may outlive this object.
  detach(runDownload(task_, *descriptor_, epoch));
}

void MacUpdater::cancelTask() {
  // Only a request: checking_ or downloading_ stays set until the coroutine has wound down.
  if (task_) task_->request_stop();
}

void MacUpdater::invalidateClient() {
  // After cancelTask() a running transfer has already ended as cancelled; without it, the abort
  // counts as a network failure and a failure text is published.
  client_->invalidate();
}

QCoro::Task<void> MacUpdater::runCheck(std::shared_ptr<std::stop_source> task, std::int64_t epoch) {
  const QPointer<MacUpdater> self(this);
  const MacUpdaterEnvironment environment = environment_;
  const std::stop_token stop = task->get_token();
  const QUrl manifestURL(
      QString::fromStdString(NativeUpdatePolicy::manifestURL(environment.webBaseURL)));
  std::optional<NativeUpdateDescriptor> found;
  const char* failure = nullptr;
  try {
    QByteArray body;
    auto head = [manifestURL](const UpdateResponseHead& response) {
      const bool declaredTooLong =
          response.declaredLength && *response.declaredLength > maximumManifestResponseBytes;
      // The client follows no redirects, so a redirect arrives here with its own status and fails
      // the test.
      if (response.status != 200 || response.url != manifestURL || declaredTooLong) {
        throw VelmoraError(VelmoraError::network);
      }
    };
    // A longer body is a failed check: an idle sheet would hide that the check failed.
    auto sink = [&body](QByteArrayView piece) {
      if (body.size() + piece.size() > maximumManifestResponseBytes) {
        throw VelmoraError(VelmoraError::limit);
      }
      body.append(piece);
    };
    co_await client_->get(manifestURL, std::move(head), std::move(sink), stop);
    // A stop can arrive after the transfer has completed, when get() no longer throws for it.
    throwIfCancelled(stop);
    const std::string version =
        environment.installedVersion.value_or(std::string(kFallbackVersion));
    found = NativeUpdatePolicy::validate(std::string_view(body.constData(), body.size()), version,
                                         environment.installedBuild, std::nullopt,
                                         *environment.platform, environment.webBaseURL);
  } catch (const CancellationError&) {
  } catch (const VelmoraError& error) {
    failure = error == VelmoraError::updateUnavailable ? update_texts::noCompatibleUpdate
                                                       : update_texts::checkFailed;
  } catch (...) {
    failure = update_texts::checkFailed;
  }
  // The updater may have been destroyed during the await; members are used only past this point.
  if (!self) co_return;
  // With neither set the check was cancelled, and the message stays empty as check() left it.
  if (found) {
    descriptor_ = std::move(found);
    environment.analytics().event("update_offered", {}, epoch);
  } else if (failure) {
    setMessage(failure);
  }
  checking_ = false;
  Q_EMIT stateChanged();
  endTask(task);
}

QCoro::Task<void> MacUpdater::runDownload(std::shared_ptr<std::stop_source> task,
                                          NativeUpdateDescriptor descriptor, std::int64_t epoch) {
  const QPointer<MacUpdater> self(this);
  const MacUpdaterEnvironment environment = environment_;
  const std::stop_token stop = task->get_token();
  std::unique_ptr<UpdateDownloadFolder> folder;
  const char* outcome = update_texts::opened;
  try {
    folder = std::make_unique<UpdateDownloadFolder>(environment.platform->cachesDirectory());
    const QUrl imageURL(QString::fromStdString(descriptor.dmgURL));
    const std::string name = imageURL.fileName().toStdString();
    const fs::path image = folder->path() / name;
    // Shared because the worker's lambda holds the file as well; the last holder closes it if
    // syncAndClose() never ran.
    const auto file = std::make_shared<OpenImageFile>(folder->createImageFile(name));

    ImageWriter writer(file->fd(), descriptor.sizeBytes, [self](double share) {
      if (self) self->setProgress(share);
    });
    auto head = [imageURL, size = descriptor.sizeBytes](const UpdateResponseHead& response) {
      // A missing length passes; the writer then still refuses bytes beyond sizeBytes.
      const bool otherLength = response.declaredLength && *response.declaredLength != size;
      if (response.status != 200 || response.url != imageURL || otherLength) {
        throw VelmoraError(VelmoraError::updateUnavailable);
      }
    };
    auto sink = [&writer, stop](QByteArrayView piece) {
      throwIfCancelled(stop);
      writer.take(piece);
    };
    co_await client_->get(imageURL, std::move(head), std::move(sink), stop);
    // The last partial block must reach the file before it is synced and hashed.
    writer.finish();
    throwIfCancelled(stop);

    // Flushing and hashing hundreds of megabytes stays off the UI thread.
    auto settle = [file, image, descriptor] {
      file->syncAndClose();
      NativeUpdatePolicy::verifyFile(image, descriptor);
    };
    co_await runOnWorker(std::move(settle));
    throwIfCancelled(stop);
    if (!self) throw CancellationError();
    setMessage(update_texts::verifying);

    // Not cancelled with the task: the system tools' own time limits bound it.
    auto verify = [verifyImage = environment.verifyImage, image, descriptor] {
      verifyImage(image, descriptor);
    };
    co_await runOnWorker(std::move(verify));
    throwIfCancelled(stop);
    if (!self) throw CancellationError();

    // Block reports can stop short of 1: for 100,000 bytes the only one is 0.65536, as finish()
    // reports nothing.
    setProgress(1);
    environment.analytics().event("update_downloaded", {}, epoch);
    environment.platform->openImage(image);
    // Comes last, so a throw from openImage() still leaves the folder to be removed.
    folder->keep();
  } catch (const CancellationError&) {
    outcome = update_texts::downloadCancelled;
  } catch (...) {
    outcome = update_texts::downloadFailed;
  }
  // Runs before the outcome is published, so listeners hear of a failed download after its folder
  // has been dropped.
  folder.reset();  // removed unless kept
  if (!self) co_return;
  setMessage(outcome);
  downloading_ = false;
  Q_EMIT stateChanged();
  endTask(task);
}

void MacUpdater::setMessage(const char* text) {
  const QString value = QString::fromUtf8(text);
  if (message_ == value) return;
  message_ = value;
  Q_EMIT messageChanged();
}

void MacUpdater::setProgress(double value) {
  if (progress_ == value) return;
  progress_ = value;
  Q_EMIT progressChanged();
}

void MacUpdater::endTask(const std::shared_ptr<std::stop_source>& task) {
  // A listener to stateChanged may have started the next run, whose stop source must stay in
  // task_.
  if (task_ == task) task_.reset();
  Q_EMIT taskEnded();
}

}  // namespace velmora
