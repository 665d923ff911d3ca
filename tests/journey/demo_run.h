#pragma once

// The demo run of scripts/run, rebuilt for tests: the fake service as its own process, a
// private home with its own NSS database (the payment page trusts the service's CA) and its
// own session bus with an unlocked keyring (the session survives a restart), and the real
// application binary started against them, writing its geometry report.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace velmora::journey {

// The fake service program. Stop and start keep its ports, its CA and its state.
class DemoService {
 public:
  ~DemoService();
  // Starts the program and waits for its ports; the CA goes to `caFile`.
  bool start(const QString& caFile);
  quint16 apiPort() const { return apiPort_; }
  quint16 panelPort() const { return panelPort_; }
  // Takes both servers off the network, or brings them back; true once the service says so.
  bool goOffline();
  bool goOnline();
  // The last sign-in code the service issued for `email`, if any.
  std::optional<QString> lastCode(const QString& email);

 private:
  bool signalAndWait(int signal, const QByteArray& line);
  void readOutput();

  QProcess process_;
  QByteArray output_;
  quint16 apiPort_ = 0;
  quint16 panelPort_ = 0;
};

// A private home for one person's machine: folders, NSS database, session bus and keyring.
class DemoHome {
 public:
  ~DemoHome();
  bool prepare();
  // Takes the service's CA as its own: the application's file and the NSS database's entry.
  bool trust(const QString& caFile);
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }
  // The environment the application gets, as scripts/run exports it.
  QProcessEnvironment environment() const;
  // Makes the cache folder impossible to create (a file stands where it would go).
  bool blockCacheFolder();

 private:
  bool startBus();
  QTemporaryDir dir_;
  QProcess bus_;
  QString busAddress_;
  QString cacheHome_;
};

// One start of the application binary.
class DemoApplication {
 public:
  DemoApplication(const DemoHome& home, const DemoService& service);
  ~DemoApplication();
  bool start();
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
