#pragma once
// The real Secret Service for tests: a private D-Bus daemon and gnome-keyring-daemon with an
// unlocked login keyring in a temporary home, both started (and killed) by each test. The
// process's DBUS_SESSION_BUS_ADDRESS points at the private bus while a test runs.
#include <signal.h>
#include <sys/prctl.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <string>

#include "core/platform/libsecret_store.h"

namespace velmora {

// A bus with no service directories: nothing is activated behind the test's back, so the only
// Secret Service is the one the test starts.
inline constexpr const char* kSecretServiceBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Base fixture. SetUp starts the bus; a test calls startKeyring() when it needs the service.
// Missing tools skip the test, or fail it when CI is set.
class SecretServiceTest : public ::testing::Test {
 protected:
  static constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
  static constexpr const char* kLoginCollection = "/org/freedesktop/secrets/collection/login";

  void SetUp() override {
    for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "gdbus"}) {
      if (QStandardPaths::findExecutable(tool).isEmpty()) {
        if (qEnvironmentVariableIsSet("CI")) {
          FAIL() << tool << " is missing; scripts/setup installs it";
        }
        GTEST_SKIP() << tool << " is not installed";
      }
    }
    ASSERT_TRUE(home_.isValid());
    hadAddress_ = qEnvironmentVariableIsSet(kAddressVariable);
    previousAddress_ = qgetenv(kAddressVariable);
    startBus();
  }

  void TearDown() override {
    stop(keyring_);
    stop(bus_);
    if (hadAddress_) {
      qputenv(kAddressVariable, previousAddress_);
    } else {
      qunsetenv(kAddressVariable);
    }
  }

  // Children die with the test process even when it crashes.
  static void dieWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

  static void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
      process.kill();
      process.waitForFinished(3000);
    }
  }

  // The store talks to the session bus of the process: point it at the private bus.
  void useBus(const std::string& address) {
    qputenv(kAddressVariable, QByteArray::fromStdString(address));
  }

  void startBus() {
    ++busCount_;
    const QString socket = home_.filePath(QString("bus-%1").arg(busCount_));
    QFile config(home_.filePath(QString("bus-%1.conf").arg(busCount_)));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(
        QByteArray(kSecretServiceBusConfig).replace("@SOCKET@", QFile::encodeName(socket)));
    config.close();

    bus_.setChildProcessModifier(dieWithParent);
    bus_.setProcessChannelMode(QProcess::SeparateChannels);
    bus_.start("dbus-daemon",
               {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus_.waitForStarted(5000)) << bus_.errorString().toStdString();
    QElapsedTimer timer;
    timer.start();
    while (!bus_.canReadLine() && timer.elapsed() < 10000) bus_.waitForReadyRead(200);
    address_ = bus_.readLine().trimmed().toStdString();
    ASSERT_FALSE(address_.empty()) << bus_.readAllStandardError().toStdString();
    useBus(address_);
  }

  void startKeyring() {
    QDir home(home_.path());
    ASSERT_TRUE(home.mkpath("run") && home.mkpath("data") && home.mkpath("config"));
    QFile::setPermissions(home.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(address_));
    environment.remove("DISPLAY");
    keyring_.setProcessEnvironment(environment);
    keyring_.setChildProcessModifier(dieWithParent);
    keyring_.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    ASSERT_TRUE(keyring_.waitForStarted(5000)) << keyring_.errorString().toStdString();
    // --unlock reads the login keyring's password from standard input, up to its end.
    keyring_.write("velmora-test-password");
    keyring_.waitForBytesWritten(5000);  // no event loop runs here to flush it
    keyring_.closeWriteChannel();

    // Ready once the service answers a search.
    LibsecretStore probe = LibsecretStore(options());
    QElapsedTimer timer;
    timer.start();
    SecretStatus status = SecretStatus::unavailable;
    while (timer.elapsed() < 15000) {
      status = probe.get("velmora.test.probe", "probe").status;
      if (status != SecretStatus::unavailable) break;
      QThread::msleep(50);
    }
    ASSERT_EQ(status, SecretStatus::itemNotFound)
        << "gnome-keyring-daemon " << (keyring_.state() == QProcess::Running ? "running" : "exited")
        << ": " << keyring_.readAllStandardError().toStdString();
  }

  static LibsecretStore::Options options() {
    LibsecretStore::Options options;
    options.schemaName = "tv.velmora.desktop.test";
    return options;
  }

  // gdbus against the private bus; returns its standard output.
  std::string gdbus(const QStringList& arguments) {
    QProcess process;
    process.start("gdbus", QStringList{"call", "--address", QString::fromStdString(address_),
                                       "--dest", "org.freedesktop.secrets"} +
                               arguments);
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().trimmed().toStdString();
  }

  void lockLoginCollection() {
    gdbus({"--object-path", "/org/freedesktop/secrets", "--method",
           "org.freedesktop.Secret.Service.Lock", QString("['%1']").arg(kLoginCollection)});
  }

  bool loginCollectionLocked() {
    return gdbus({"--object-path", kLoginCollection, "--method",
                  "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Secret.Collection",
                  "Locked"}) == "(<true>,)";
  }

  int busCount_ = 0;
  bool hadAddress_ = false;
  QByteArray previousAddress_;
  QTemporaryDir home_;
  QProcess bus_;
  QProcess keyring_;
  std::string address_;
};

}  // namespace velmora
