/*
 * Builds the surroundings of a demo run from child processes and starts the application in them.
 * The order matters: DemoService::start yields the ports and the CA file, DemoHome::prepare makes
 * the folders, the bus, the keyring and the NSS database, trust puts the CA into that database,
 * and DemoApplication::start then reads the ports and the environment. Data from the service comes
 * back as lines on its stdout, gathered in one growing buffer that the ports, the state changes
 * and the sign-in codes are read from.
 */
#include "journey/demo_run.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velmora::journey {
namespace {

// Children die with the test even when it crashes.
void dieWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

// Asks with SIGTERM first and turns to SIGKILL after 5 s, so a stubborn process can hold up a
// destructor for about 8 s. Waiting for the end also keeps QProcess from being destroyed while its
// child runs.
void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(3000);
  }
}

// Runs a helper tool to its end with stdin closed (certutil otherwise asks for a password).
bool runTool(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment, const QByteArray& input = {}) {
  QProcess tool;
  tool.setProcessEnvironment(environment);
  tool.start(program, arguments);
  if (!tool.waitForStarted(5000)) return false;
  tool.write(input);
  // The channel closes after the buffered input has gone out, so the keyring password arrives
  // before the end of file; with no input the tool meets the end of file at once.
  tool.closeWriteChannel();
  return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit &&
         tool.exitCode() == 0;
}

}  // namespace

DemoService::~DemoService() { stop(process_); }

bool DemoService::start(const QString& caFile) {
  process_.setChildProcessModifier(dieWithParent);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
  process_.start(QStringLiteral(VELMORA_FAKE_SERVICE), {"--ca-out", caFile});
  if (!process_.waitForStarted(10000)) return false;
  QElapsedTimer timer;
  timer.start();
  // The panel port's line ends the wait, so the API port's line has to be printed before it.
  while (!output_.contains("panel-port=") && timer.elapsed() < 20000) {
    process_.waitForReadyRead(200);
    readOutput();
  }
  // Multiline matching lets ^ and $ fit a single line: "api-port=8443" gives 8443. A missing line
  // captures nothing, which converts to 0 and makes start() fail.
  const auto port = [&](const char* name) {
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

// Reading empties the process's buffer, so the signal handler and the direct calls can both append
// without doubling a line. Nothing is cut from `output_`, which the counting in signalAndWait
// relies on.
void DemoService::readOutput() { output_ += process_.readAllStandardOutput(); }

bool DemoService::signalAndWait(int signal, const QByteArray& line) {
  // The same line is printed at each change, so the lines are counted before the signal goes out.
  // After one earlier outage `seen` is 1, and goOffline holds only once the count reaches 2.
  const qsizetype seen = output_.count(line);
  if (::kill(pid_t(process_.processId()), signal) != 0) return false;
  QElapsedTimer timer;
  timer.start();
  while (output_.count(line) == seen && timer.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    readOutput();
  }
  return output_.count(line) > seen;
}

bool DemoService::goOffline() { return signalAndWait(SIGUSR1, "service=offline\n"); }
bool DemoService::goOnline() { return signalAndWait(SIGUSR2, "service=online\n"); }

std::optional<QString> DemoService::lastCode(const QString& email) {
  readOutput();
  const QRegularExpression line("^email-code=" + QRegularExpression::escape(email) + " (\\d+)$",
                                QRegularExpression::MultilineOption);
  std::optional<QString> code;
  // Later lines overwrite earlier ones: after codes 111111 and 222222 the result is 222222.
  // Without a match it stays empty.
  for (const auto& match : line.globalMatch(QString::fromUtf8(output_))) code = match.captured(1);
  return code;
}

DemoHome::~DemoHome() {
  // The keyring daemon leaves with its bus.
  stop(bus_);
}

bool DemoHome::prepare() {
  if (!dir_.isValid()) return false;
  QDir home(dir_.path());
  for (const char* folder : {"config", "data", "cache", "run", ".pki/nssdb"}) {
    if (!home.mkpath(folder)) return false;
  }
  // The runtime folder is for its owner alone, as the XDG rules ask of XDG_RUNTIME_DIR.
  QFile::setPermissions(home.filePath("run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  cacheHome_ = home.filePath("cache");
  if (!startBus()) return false;
  // The payment page trusts the service's CA through this home's NSS database.
  const QProcessEnvironment env = environment();
  const QString db = "sql:" + home.filePath(".pki/nssdb");
  return runTool("certutil", {"-N", "-d", db, "--empty-password"}, env);
}

bool DemoHome::trust(const QString& caFile) {
  // QFile::copy does not overwrite, so a second call to trust would fail on the file left by the
  // first.
  QFile::remove(dir_.filePath("ca.pem"));
  if (!QFile::copy(caFile, dir_.filePath("ca.pem"))) return false;
  // In "C,," the first field trusts the CA to issue TLS server certificates; the fields for e-mail
  // and code signing stay empty. The database must already exist, so prepare() comes first.
  return runTool("certutil",
                 {"-A", "-d", "sql:" + dir_.filePath(".pki/nssdb"), "-n", "velmora-demo-ca", "-t",
                  "C,,", "-i", dir_.filePath("ca.pem")},
                 environment());
}

bool DemoHome::startBus() {
  bus_.setChildProcessModifier(dieWithParent);
  // No address is known yet, so environment() removes the variable and the tester's own desktop
  // bus stays out of it.
  bus_.setProcessEnvironment(environment());
  // Without forking, the daemon stays a direct child that stop() and the parent-death signal
  // reach. It prints its address on stdout, where the loop below waits for the line.
  bus_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
  if (!bus_.waitForStarted(5000)) return false;
  QElapsedTimer timer;
  timer.start();
  while (!bus_.canReadLine() && timer.elapsed() < 10000) bus_.waitForReadyRead(200);
  // The address is stored before the keyring daemon starts, because environment() passes it on and
  // the daemon must join this bus. After a time-out it is empty.
  busAddress_ = QString::fromUtf8(bus_.readLine().trimmed());
  if (busAddress_.isEmpty()) return false;
  // An unlocked keyring of its own holds the session, as in the demo run.
  return runTool("gnome-keyring-daemon", {"--daemonize", "--unlock", "--components=secrets"},
                 environment(), "demo");
}

QProcessEnvironment DemoHome::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", dir_.path());
  env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
  env.insert("XDG_DATA_HOME", dir_.filePath("data"));
  env.insert("XDG_CACHE_HOME", cacheHome_.isEmpty() ? dir_.filePath("cache") : cacheHome_);
  env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
  if (busAddress_.isEmpty()) {
    env.remove("DBUS_SESSION_BUS_ADDRESS");
  } else {
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
  }
  return env;
}

// Only the variable moves: the folder prepare() made stays in place. Processes started earlier
// keep the old path, so call this before starting the application.
bool DemoHome::blockCacheFolder() {
  // Permissions alone do not stop root; nothing makes a folder where a file stands.
  cacheHome_ = dir_.filePath("cache-is-a-file");
  QFile file(cacheHome_);
  return file.open(QIODevice::WriteOnly) && file.write("not a folder\n") > 0;
}

DemoApplication::DemoApplication(const DemoHome& home, const DemoService& service)
    : home_(home), service_(service), reportPath_(home.filePath("geometry.json")) {}

DemoApplication::~DemoApplication() { stop(process_); }

bool DemoApplication::start() {
  // Both starts in one home share this path; an old report would describe windows that are gone.
  QFile::remove(reportPath_);
  QProcessEnvironment env = home_.environment();
  env.insert("VELMORA_GEOMETRY_REPORT", reportPath_);
  process_.setProcessEnvironment(env);
  process_.setChildProcessModifier(dieWithParent);
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.setStandardOutputFile(QProcess::nullDevice());
  QObject::connect(&process_, &QProcess::readyReadStandardError,
                   [this] { errors_ += process_.readAllStandardError(); });
  process_.start(QStringLiteral(VELMORA_APP_BINARY),
                 {"--demo-api-port", QString::number(service_.apiPort()), "--demo-panel-port",
                  QString::number(service_.panelPort()), "--demo-ca", home_.filePath("ca.pem")});
  return process_.waitForStarted(10000);
}

std::optional<int> DemoApplication::waitForExit(int ms) {
  QElapsedTimer timer;
  timer.start();
  // Events are processed between the short waits, so stderr keeps being read while the application
  // shuts down.
  while (running() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    process_.waitForFinished(50);
  }
  if (running() || process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process_.exitCode();
}

QByteArray DemoApplication::errorOutput() {
  // Picks up what the signal handler has not yet delivered, such as the last lines before an exit.
  errors_ += process_.readAllStandardError();
  return errors_;
}

}  // namespace velmora::journey
