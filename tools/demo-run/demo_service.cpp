/*
 * Runs the fake service as a child process and follows it through its standard output, which
 * accumulates in output_. The ports and sign-in codes are parsed from that text. Signals and lines
 * on standard input carry requests the other way, and each request counts as done once its
 * confirmation line appears once more than before.
 */
#include "tools/demo-run/demo_service.h"

#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include "tools/demo-run/demo_processes.h"

namespace velmora::demo {

DemoService::~DemoService() { stop(process_); }

bool DemoService::start(const QString& caFile, const QStringList& options) {
  process_.setChildProcessModifier(dieWithParent);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
  process_.start(QStringLiteral(VELMORA_FAKE_SERVICE), QStringList{"--ca-out", caFile} + options);
  if (!process_.waitForStarted(10000)) return false;
  QElapsedTimer timer;
  timer.start();
  while (!output_.contains("panel-port=") && timer.elapsed() < 120000) {
    process_.waitForReadyRead(200);
    readOutput();
  }
  const auto port = [&](const char* name) {
    // Without a matching line the capture is empty and converts to 0, which start() reports as
    // failure; "api-port=8123" on a line of its own gives 8123.
    return quint16(QRegularExpression(QString("^%1=(\\d+)$").arg(name),
                                      QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(output_))
                       .captured(1)
                       .toUInt());
  };
  apiPort_ = port("api-port");
  panelPort_ = port("panel-port");
  return apiPort_ != 0 && panelPort_ != 0;
}

void DemoService::readOutput() { output_ += process_.readAllStandardOutput(); }

bool DemoService::signalAndWait(int signal, const QByteArray& line) {
  // Counted before the signal goes out, so an old confirmation cannot pass for the new one: with
  // one "service=offline" already printed, seen is 1 and the wait lasts until there are 2.
  const qsizetype seen = output_.count(line);
  if (::kill(pid_t(process_.processId()), signal) != 0) return false;
  return waitForLine(line, seen);
}

bool DemoService::drill(const QByteArray& command) {
  const QByteArray line = "drill=" + command + "\n";
  const qsizetype seen = output_.count(line);
  if (process_.write(command + "\n") != command.size() + 1) return false;
  return waitForLine(line, seen);
}

bool DemoService::waitForLine(const QByteArray& line, qsizetype seen) {
  QElapsedTimer timer;
  timer.start();
  while (output_.count(line) == seen && timer.elapsed() < 10000) {
    // Keeps the caller's event loop turning during the wait, so its own timers and sockets go on
    // working.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    readOutput();
  }
  return output_.count(line) > seen;
}

bool DemoService::goOffline() { return signalAndWait(SIGUSR1, "service=offline\n"); }
bool DemoService::goOnline() { return signalAndWait(SIGUSR2, "service=online\n"); }

std::optional<QString> DemoService::lastCode(const QString& email) {
  readOutput();
  // Escaping keeps the dots in an address from matching other characters.
  const QRegularExpression line("^email-code=" + QRegularExpression::escape(email) + " (\\d+)$",
                                QRegularExpression::MultilineOption);
  std::optional<QString> code;
  // Later matches overwrite earlier ones, so the newest code wins; no match leaves the result
  // empty.
  for (const auto& match : line.globalMatch(QString::fromUtf8(output_))) code = match.captured(1);
  return code;
}

}  // namespace velmora::demo
