#pragma once

// One start of the real application binary against the demo service, in a demo home, as
// scripts/run starts it, writing its geometry report.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

#include "tools/demo-run/demo_home.h"
#include "tools/demo-run/demo_service.h"

namespace velmora::journey {

using demo::DemoHome;
using demo::DemoService;

// One start of the application binary.
class DemoApplication {
 public:
  DemoApplication(const DemoHome& home, const DemoService& service);
  ~DemoApplication();
  // `arguments` go after the demo service's own (e.g. "--quit-after-first-frame").
  bool start(const QStringList& arguments = {});
  bool running() const { return process_.state() != QProcess::NotRunning; }
  // Waits for the process to end by itself; its exit code, or nothing on a crash or time-out.
  std::optional<int> waitForExit(int ms);
  // Everything it wrote to stderr so far.
  QByteArray errorOutput();
  QString reportPath() const { return reportPath_; }

 private:
  const DemoHome& home_;
  const DemoService& service_;
  QString reportPath_;
  QProcess process_;
  QByteArray errors_;
};

}  // namespace velmora::journey
