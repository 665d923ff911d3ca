/*
 * Runs openbox as a child process for the lifetime of the object. Starting it returns once a
 * marker file in the object's own temporary directory shows that the startup command has run, or
 * once the process has ended or the time is up.
 */
#include "journey/window_manager.h"

#include <QFile>
#include <QStandardPaths>

#include "journey/application_driver.h"
#include "tools/demo-run/demo_processes.h"

namespace velmora::journey {

WindowManager::~WindowManager() {
  demo::stop(process_);
}

bool WindowManager::start(QString* why) {
  if (QStandardPaths::findExecutable("openbox").isEmpty()) {
    *why = "openbox is not installed (scripts/setup installs it)";
    return false;
  }
  // Openbox runs the startup command once it has taken the display.
  const QString ready = directory_.filePath("ready");
  // Set before the start, since the modifier runs in the child between fork and exec.
  process_.setChildProcessModifier(demo::dieWithParent);
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setStandardErrorFile(QProcess::nullDevice());
  process_.start("openbox", {"--sm-disable", "--config-file",
                             QStringLiteral(VELMORA_JOURNEY_SOURCE_DIR "/openbox.xml"), "--startup",
                             "touch " + ready});
  // The wait also ends when openbox exits, so an early death does not cost the full twenty
  // seconds; the last check tells the two endings apart.
  if (!process_.waitForStarted(10000) ||
      !waitUntil([&] { return QFile::exists(ready) || !running(); }, 20000) || !running()) {
    *why = "openbox did not take the display";
    return false;
  }
  return true;
}

}  // namespace velmora::journey
