/*
 * Appends admitted analytics events to a private local log, one JSON object per line. logEvent()
 * drops events until options, collection and storage consent are all present, then codes the line
 * and hands it to append(), which opens the file, checks it, rotates it when full and writes. The
 * file is opened anew for each event, so no descriptor stays open between calls. Failures are
 * logged without naming the event and never reach the caller.
 */
#include "core/analytics/local_analytics_backend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/analytics/analytics_log.h"
#include "core/async/wall_clock.h"
#include "core/platform/files.h"

namespace velmora {
namespace {

class FileDescriptor {
 public:
  // Takes ownership of the descriptor; a negative one from a failed open is allowed and is not
  // closed.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens the log for appending without following a link; only a regular file of ours is
// written, and it is made private should it not be.
std::optional<std::int64_t> openedSize(const FileDescriptor& file) {
  struct stat facts {};
  // Asks about the open descriptor and not the path, so the facts belong to the very file that
  // will be written.
  if (file.get() < 0 || ::fstat(file.get(), &facts) != 0) return std::nullopt;
  if (!S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid()) return std::nullopt;
  if ((facts.st_mode & 0777) != 0600 && ::fchmod(file.get(), 0600) != 0) return std::nullopt;
  return static_cast<std::int64_t>(facts.st_size);
}

int openLog(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open from waiting when the path is a FIFO; openedSize() then refuses
  // anything that is not a regular file.
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                0600);
}

nlohmann::json jsonValue(const AnalyticsValue& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, double>) {
          // JSON has no infinity or NaN; such a value becomes null, and logEvent() leaves null
          // values out.
          return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json();
        } else {
          return nlohmann::json(v);
        }
      },
      value);
}

}  // namespace

// A null clock is replaced by a WallClock, so logEvent() can ask for the time without a check.
LocalAnalyticsBackend::LocalAnalyticsBackend(std::filesystem::path directory,
                                             std::shared_ptr<Clock> wallClock,
                                             std::size_t maximumFileBytes)
    : directory_(std::move(directory)),
      wallClock_(wallClock ? std::move(wallClock) : std::make_shared<WallClock>()),
      maximumFileBytes_(maximumFileBytes) {}

std::filesystem::path LocalAnalyticsBackend::standardDirectory() {
  return applicationSupportDirectory() / "analytics";
}

std::optional<AnalyticsClientOptions> LocalAnalyticsBackend::makeOptions(
    const std::filesystem::path& file, std::string_view bundleID) {
  const auto bytes = readFileNoFollow(file, AnalyticsClientConfiguration::kMaximumBytes);
  if (!bytes) return std::nullopt;
  return AnalyticsClientConfiguration::options(*bytes, bundleID);
}

void LocalAnalyticsBackend::configure(const AnalyticsClientOptions& options) {
  // The first options stay for the life of the object.
  if (!options_) options_ = options;
}

void LocalAnalyticsBackend::logEvent(std::string_view name, const AnalyticsParameters& parameters) {
  if (!options_ || !collecting_ || !consent_.analyticsStorage) return;

  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : parameters) {
    nlohmann::json coded = jsonValue(value);
    if (!coded.is_null()) values[key] = std::move(coded);
  }
  std::string line;
  try {
    // dump() throws when a string is not valid UTF-8, so it has to stay inside the try.
    line = nlohmann::json{{"date", wallClock_->now()},
                          {"event", std::string(name)},
                          {"parameters", std::move(values)}}
               .dump();
  } catch (const nlohmann::json::exception&) {
    qCWarning(analyticsLog) << "An analytics event could not be coded; dropped.";
    return;
  }
  line.push_back('\n');
  // The limit includes the line break added above.
  if (line.size() > kMaximumLineBytes) {
    qCWarning(analyticsLog) << "An oversized analytics event was dropped.";
    return;
  }
  if (!append(line)) qCWarning(analyticsLog) << "The analytics event log could not be written.";
}

bool LocalAnalyticsBackend::append(std::string_view line) {
  if (!ensurePrivateDirectory(directory_)) return false;
  const std::filesystem::path path = logFile();
  auto file = std::make_unique<FileDescriptor>(openLog(path));
  auto size = openedSize(*file);
  if (!size) return false;
  // With a limit of 100, a file of 90 bytes and a line of 20, 110 exceeds the limit and the file
  // is rotated. An empty file is not, since renaming it would gain no room, so a line above the
  // limit still gets written.
  if (*size > 0 && static_cast<std::size_t>(*size) + line.size() > maximumFileBytes_) {
    // Start a fresh log; the previous one is kept once, the one before it goes.
    if (std::rename(path.c_str(), (directory_ / kRotatedLogName).c_str()) != 0) return false;
    // The rename leaves the old descriptor on the rotated file, so the path must be opened again
    // to get a new log. The assignment closes the old one.
    file = std::make_unique<FileDescriptor>(openLog(path));
    // The new file goes through the same checks, as it is a separate open.
    if (!openedSize(*file)) return false;
  }
  return writeAll(file->get(), line);
}

}  // namespace velmora
