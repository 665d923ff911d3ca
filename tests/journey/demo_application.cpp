/*
 * Launches the application binary as a child process and collects its stderr for failure messages.
 * The home must be prepared and the service started before start(), which reads the environment,
 * the CA path and the ports at that moment. Both are held by reference, so they must still exist
 * then.
 */
#include "journey/demo_application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "tools/demo-run/demo_processes.h"

namespace velmora::journey {

using demo::dieWithParent;
using demo::stop;

DemoApplication::DemoApplication(const DemoHome& home, const DemoService& service)
    : home_(home), service_(service), reportPath_(home.filePath("geometry.json")) {}

DemoApplication::~DemoApplication() { stop(process_); }

bool DemoApplication::start(const QStringList& arguments) {
  // The path is the same for each start in one home, so a report left by an earlier run would be
  // taken for this one's.
  QFile::remove(reportPath_);
  QProcessEnvironment env = home_.environment();
  env.insert("VELMORA_GEOMETRY_REPORT", reportPath_);
  // Transport failures and the sign-in steps in the log, for the message of a step that fails.
  env.insert("QT_LOGGING_RULES",
             QStringLiteral("%1.network.debug=true;%1.access.info=true").arg(VELMORA_APP_ID));
  process_.setProcessEnvironment(env);
  process_.setChildProcessModifier(dieWithParent);
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.setStandardOutputFile(QProcess::nullDevice());
  // This handler runs while events are processed or a QProcess wait is under way; errorOutput
  // fetches what it has not yet taken.
  QObject::connect(&process_, &QProcess::readyReadStandardError,
                   [this] { errors_ += process_.readAllStandardError(); });
  process_.start(QStringLiteral(VELMORA_APP_BINARY),
                 QStringList{"--demo-api-port", QString::number(service_.apiPort()),
                             "--demo-panel-port", QString::number(service_.panelPort()),
                             "--demo-ca", home_.filePath("ca.pem")} +
                     arguments);
  return process_.waitForStarted(10000);
}

std::optional<int> DemoApplication::waitForExit(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (running() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    process_.waitForFinished(50);
  }
  // running() is tested first because the exit status means something only once the process has
  // ended.
  if (running() || process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process_.exitCode();
}

QByteArray DemoApplication::errorOutput() {
  // The text accumulates, so each call returns the whole log and not just what is new.
  errors_ += process_.readAllStandardError();
  return errors_;
}

}  // namespace velmora::journey
