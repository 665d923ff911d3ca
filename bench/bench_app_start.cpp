// app-start: from the start of the application's process to the first frame of its window,
// against the demo service (started once; a first warm-up run leaves the caches on disk), and
// the resident memory then. The baseline is a bare Qt Quick window started the same way.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Start {
  double wallMs = 0;  // process start to the first frame's line
  double rssMiB = 0;
};

std::optional<Start> timeOne(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return std::nullopt;
  QByteArray output;
  double wall = -1;
  while (timer.elapsed() < 30000) {
    if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning) break;
    output += process.readAllStandardOutput();
    if (output.contains("first-frame-ms=") && output.contains('\n')) {
      wall = double(timer.nsecsElapsed()) / 1e6;
      break;
    }
  }
  process.waitForFinished(10000);
  const QRegularExpressionMatch match =
      QRegularExpression("rss-kb=(\\d+)").match(QString::fromUtf8(output));
  if (wall < 0 || !match.hasMatch()) {
    std::fprintf(stderr, "app-start: %s gave no first frame: %s\n", qPrintable(program),
                 process.readAllStandardError().constData());
    return std::nullopt;
  }
  return Start{wall, match.captured(1).toDouble() / 1024.0};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QDir build(QCoreApplication::applicationDirPath() + "/..");
  const QString application = build.filePath("app/velmora");
  const QString service = build.filePath("tools/fake-service/velmora-fake-service");
  const QString baseline = build.filePath("bench/app_start_baseline");

  QTemporaryDir home;
  QDir(home.path()).mkpath("run");
  QFile::setPermissions(home.filePath("run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
  environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
  environment.remove("DBUS_SESSION_BUS_ADDRESS");
  if (!environment.contains("QT_QPA_PLATFORM")) environment.insert("QT_QPA_PLATFORM", "offscreen");

  QProcess fake;
  fake.start(service, {"--ca-out", home.filePath("ca.pem")});
  QByteArray ports;
  QElapsedTimer wait;
  wait.start();
  while (!ports.contains("panel-port=") && wait.elapsed() < 10000) {
    fake.waitForReadyRead(200);
    ports += fake.readAllStandardOutput();
  }
  const auto port = [&](const char* name) {
    return QRegularExpression(QString(name) + "=(\\d+)")
        .match(QString::fromUtf8(ports))
        .captured(1);
  };
  if (port("api-port").isEmpty() || port("panel-port").isEmpty()) {
    std::fprintf(stderr, "app-start: the fake service did not start\n");
    return 1;
  }
  const QStringList arguments = {
      "--demo-api-port", port("api-port"),        "--demo-panel-port",       port("panel-port"),
      "--demo-ca",       home.filePath("ca.pem"), "--quit-after-first-frame"};

  constexpr int kRuns = 7;
  std::vector<double> appMs, appMiB, baseMs, baseMiB;
  timeOne(application, arguments, environment);  // warm-up: caches and page cache
  timeOne(baseline, {}, environment);
  for (int i = 0; i < kRuns; ++i) {
    const auto a = timeOne(application, arguments, environment);
    const auto b = timeOne(baseline, {}, environment);
    if (!a || !b) return 1;
    appMs.push_back(a->wallMs);
    appMiB.push_back(a->rssMiB);
    baseMs.push_back(b->wallMs);
    baseMiB.push_back(b->rssMiB);
  }
  fake.terminate();
  fake.waitForFinished(5000);

  const double ms = median(appMs), base = median(baseMs);
  const double mib = median(appMiB), baseMib = median(baseMiB);
  std::printf(
      "app-start: %.0f ms (baseline bare-quick-window: %.0f ms, ratio %.2f) goal <= 800 ms\n", ms,
      base, ms / base);
  std::printf("app-start-rss: %.1f MiB (baseline bare-quick-window: %.1f MiB, ratio %.2f)\n", mib,
              baseMib, mib / baseMib);
  return 0;
}
