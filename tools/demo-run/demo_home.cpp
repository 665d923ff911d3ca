/*
 * Builds a throwaway home in a temporary directory: prepare() makes the folders, starts a session
 * bus with a keyring and creates an NSS database, after which trust() can add a CA to it. The
 * steps are tied together by environment(), which hands the started programs their folders and,
 * once startBus() has stored it, the bus address.
 */
#include "tools/demo-run/demo_home.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "tools/demo-run/demo_processes.h"

namespace velmora::demo {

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
  // The XDG base directory rules ask for a runtime directory that only its owner can access, mode
  // 0700.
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
  // QFile::copy does not overwrite, so without this removal a second call would fail on the
  // earlier copy.
  QFile::remove(dir_.filePath("ca.pem"));
  if (!QFile::copy(caFile, dir_.filePath("ca.pem"))) return false;
  return runTool("certutil",
                 {"-A", "-d", "sql:" + dir_.filePath(".pki/nssdb"), "-n", "velmora-demo-ca", "-t",
                  "C,,", "-i", dir_.filePath("ca.pem")},
                 environment());
}

bool DemoHome::startBus() {
  bus_.setChildProcessModifier(dieWithParent);
  bus_.setProcessEnvironment(environment());
  bus_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
  if (!bus_.waitForStarted(5000)) return false;
  // A wake-up may bring only part of a line, hence the loop; if nothing arrives within about 10 s,
  // the address stays empty and the start fails.
  QElapsedTimer timer;
  timer.start();
  while (!bus_.canReadLine() && timer.elapsed() < 10000) bus_.waitForReadyRead(200);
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
  // After blockCacheFolder() this names a plain file; processes started earlier keep the value
  // they were given.
  env.insert("XDG_CACHE_HOME", cacheHome_.isEmpty() ? dir_.filePath("cache") : cacheHome_);
  env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
  // Until the address is known, the variable is removed so that children do not inherit the
  // desktop's own bus.
  if (busAddress_.isEmpty()) {
    env.remove("DBUS_SESSION_BUS_ADDRESS");
  } else {
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
  }
  return env;
}

bool DemoHome::blockCacheFolder() {
  // Permissions alone do not stop root; nothing makes a folder where a file stands.
  cacheHome_ = dir_.filePath("cache-is-a-file");
  QFile file(cacheHome_);
  return file.open(QIODevice::WriteOnly) && file.write("not a folder\n") > 0;
}

}  // namespace velmora::demo
