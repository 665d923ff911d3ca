#pragma once

// The demo service of scripts/run for tests and benchmarks: the fake service program, started
// as its own process, with its ports, its sign-in codes and its network switch.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::demo {

// The fake service program. Stop and start keep its ports, its CA and its state.
class DemoService {
 public:
  ~DemoService();
  // Starts the program and waits for its ports; the CA goes to `caFile`. `options` are the
  // program's own (e.g. "--full-size-catalogue").
  bool start(const QString& caFile, const QStringList& options = {});
  quint16 apiPort() const { return apiPort_; }
  quint16 panelPort() const { return panelPort_; }
  // Takes both servers off the network, or brings them back; true once the service says so.
  bool goOffline();
  bool goOnline();
  // Sends one of the failure drills' switches (the service runs with "--drill-switches");
  // true once the service applied it.
  bool drill(const QByteArray& command);
  // The last sign-in code the service issued for `email`, if any.
  std::optional<QString> lastCode(const QString& email);

 private:
  bool signalAndWait(int signal, const QByteArray& line);
  // Whether `line` was printed more than `seen` times within 10 s.
  bool waitForLine(const QByteArray& line, qsizetype seen);
  void readOutput();

  QProcess process_;
  QByteArray output_;
  quint16 apiPort_ = 0;
  quint16 panelPort_ = 0;
};

}  // namespace velmora::demo
