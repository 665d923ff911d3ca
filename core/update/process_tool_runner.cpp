#include "core/update/process_tool_runner.h"

#include <optional>
#include <QProcess>
#include <QStringList>

#include <algorithm>

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait may block, so the watchdog's deadlines are met on time.
constexpr std::chrono::milliseconds kLongestWait{50};

int waitMilliseconds(Clock::time_point now, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds{1}, kLongestWait).count());
}

}  // namespace

ToolRun ProcessToolRunner::run(const std::string& path, const std::vector<std::string>& arguments) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(arguments.size()));
  for (const std::string& argument : arguments) list.push_back(QString::fromStdString(argument));

  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProgram(QString::fromStdString(path));
  process.setArguments(list);
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted(-1)) {
    throw ToolLaunchError(process.errorString().toStdString());
  }

  ToolRun result;
  const Clock::time_point launched = Clock::now();
  const Clock::time_point terminateAt = launched + limits_.terminateAfter;
  std::optional<Clock::time_point> killAt;
  // Drains what the pipe holds now; past the cap the tool is killed and the rest dropped.
  auto drain = [&] {
    const QByteArray chunk = process.readAll();
    if (result.outputOverflowed || chunk.isEmpty()) return;
    const std::size_t room = limits_.outputCap + 1 - result.output.size();
    result.output.append(chunk.constData(),
                         std::min(room, static_cast<std::size_t>(chunk.size())));
    if (result.output.size() > limits_.outputCap) {
      result.output.resize(limits_.outputCap);
      result.outputOverflowed = true;
      process.kill();
    }
  };

  while (process.state() != QProcess::NotRunning) {
    const Clock::time_point now = Clock::now();
    if (!killAt && now >= terminateAt) {
      process.terminate();
      killAt = now + limits_.killAfter;
    } else if (killAt && now >= *killAt) {
      process.kill();
      killAt = now + kLongestWait;  // kill again only if the first one was not enough
    }
    const Clock::time_point next = killAt ? *killAt : terminateAt;
    const int wait = waitMilliseconds(now, next);
    if (!process.waitForReadyRead(wait) && process.state() != QProcess::NotRunning) {
      // Nothing to read: either the time passed or the tool closed its output and runs on.
      process.waitForFinished(wait);
    }
    drain();
  }
  drain();

  if (process.exitStatus() == QProcess::NormalExit && !result.outputOverflowed) {
    result.exitStatus = process.exitCode();
  }
  return result;
}

}  // namespace velmora
