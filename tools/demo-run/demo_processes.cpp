/*
 * Ends helper processes and runs short tools with bounded waits.
 */
#include "tools/demo-run/demo_processes.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QProcess>

namespace velmora::demo {

// Runs in the child before exec, and the setting survives exec.
void dieWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(3000);
  }
}

bool runTool(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment, const QByteArray& input) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.start(program, arguments);
  if (!tool.waitForStarted(5000)) return false;
  tool.write(input);
  tool.closeWriteChannel();
  // A crash or timeout counts as failure too; a tool still running here is killed by the QProcess
  // destructor.
  return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit &&
         tool.exitCode() == 0;
}


}  // namespace velmora::demo
