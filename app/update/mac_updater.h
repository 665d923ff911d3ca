#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include "app/update/mac_updater_environment.h"
#include "core/update/native_update_descriptor.h"

namespace velmora {

class UpdateClient;

// The self-updater of one presentation of the update sheet: checks the manifest, downloads the
// offered image into a private folder with progress, has its size, hash and signatures checked
// and hands it to the system to open. One check or download runs at a time; the sheet cancels
// the running task and invalidates the client when it goes away, and the task then still runs
// its own failure path. UI thread only.
//
// States: idle (nothing offered), checking, offered (a descriptor), downloading (descriptor
// kept), done (descriptor kept, progress 1, the instruction as message).
class MacUpdater : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool checking READ checking NOTIFY stateChanged)
  Q_PROPERTY(bool downloading READ downloading NOTIFY stateChanged)
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(bool hasDescriptor READ hasDescriptor NOTIFY stateChanged)
  Q_PROPERTY(QString versionName READ versionName NOTIFY stateChanged)
  Q_PROPERTY(QString notes READ notes NOTIFY stateChanged)
  Q_PROPERTY(QString message READ message NOTIFY messageChanged)

 public:
  // Writes reach the image file in blocks of this size; progress is published once per block.
  static constexpr qsizetype writeBlockBytes = 65'536;
  // The manifest is never held beyond this.
  static constexpr qsizetype maximumManifestResponseBytes = 65'536;

  explicit MacUpdater(MacUpdaterEnvironment environment, QObject* parent = nullptr);
  ~MacUpdater() override;

  // Starts a check unless a check or a download runs. Clears the offer and the message.
  Q_INVOKABLE void check();
  // Starts a download of the offered image unless there is none or one runs.
  Q_INVOKABLE void download();
  // Cancels the running check or download, if any; it ends on its own failure path.
  Q_INVOKABLE void cancelTask();
  // Aborts every transfer of this updater's client; it makes no request afterwards.
  Q_INVOKABLE void invalidateClient();

  bool checking() const { return checking_; }
  bool downloading() const { return downloading_; }
  double progress() const { return progress_; }
  bool hasDescriptor() const { return descriptor_.has_value(); }
  const std::optional<NativeUpdateDescriptor>& descriptor() const { return descriptor_; }
  QString versionName() const;
  QString notes() const;
  QString message() const { return message_; }
  bool hasTask() const { return task_ != nullptr; }

 Q_SIGNALS:
  void stateChanged();
  void progressChanged();
  void messageChanged();
  // A check or download ended (after its last published change).
  void taskEnded();

 private:
  QCoro::Task<void> runCheck(std::shared_ptr<std::stop_source> task, std::int64_t epoch);
  QCoro::Task<void> runDownload(std::shared_ptr<std::stop_source> task,
                                NativeUpdateDescriptor descriptor, std::int64_t epoch);
  void setMessage(const char* text);
  void setProgress(double value);
  void endTask(const std::shared_ptr<std::stop_source>& task);

  const MacUpdaterEnvironment environment_;
  std::unique_ptr<UpdateClient> client_;
  bool checking_ = false;
  bool downloading_ = false;
  double progress_ = 0;
  std::optional<NativeUpdateDescriptor> descriptor_;
  QString message_;
  std::shared_ptr<std::stop_source> task_;
};

}  // namespace velmora
