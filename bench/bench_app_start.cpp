// Start-up of the application against the demo service (the fake service program), each
// figure against a baseline measured in the same run:
//   app-start         process start to the first frame of its window (a warm-up run first
//                     leaves the caches on disk), against a bare Qt Quick window started the
//                     same way; and the resident memory then;
//   app-start-filled  process start to the first frame of the filled discovery screen of a
//                     restored session, with the demo's full-size catalogues in the disk caches,
//                     against the bare window's start plus the repository's own load of the
//                     same catalogues from the same disk caches.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. With
// VELMORA_START_TRACE=1 the application's start trace of the filled run nearest the median
// follows the figures. With VELMORA_START_WRAPPER="perf record -g -o start.data" (any command
// that takes the program and its arguments after its own) one more filled start runs under it
// after the figures. For comparing two builds, VELMORA_START_COMPARE=PROGRAM times that other
// build of the application too, interleaved with this one's filled starts, and
// VELMORA_START_RUNS=N takes N filled starts of each instead of 7.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "tools/demo-run/demo_home.h"
#include "tools/demo-run/demo_service.h"

namespace {

using velmora::demo::DemoHome;
using velmora::demo::DemoService;

constexpr int kRuns = 7;

struct Start {
  double wallMs = 0;  // process start to the marker's line
  double rssMiB = 0;
  QByteArray trace;  // the start trace's lines, when it is on
};

// Runs the program until it prints `marker` ("first-frame-ms=" …) and times it from the start.
std::optional<Start> timeOne(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment, const QByteArray& marker) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return std::nullopt;
  QByteArray output;
  double wall = -1;
  while (timer.elapsed() < 60000) {
    if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning) break;
    output += process.readAllStandardOutput();
    if (output.contains(marker) && output.contains('\n')) {
      wall = double(timer.nsecsElapsed()) / 1e6;
      break;
    }
  }
  process.waitForFinished(10000);
  const QByteArray errors = process.readAllStandardError();
  QByteArray trace;
  for (const QByteArray& line : errors.split('\n')) {
    if (line.startsWith("start-trace ")) trace += line + '\n';
  }
  const QRegularExpressionMatch match =
      QRegularExpression("rss-kb=(\\d+)").match(QString::fromUtf8(output));
  if (wall < 0 || !match.hasMatch()) {
    std::fprintf(stderr, "app-start: %s gave no %s line: %s\n", qPrintable(program),
                 marker.constData(), errors.constData());
    return std::nullopt;
  }
  return Start{wall, match.captured(1).toDouble() / 1024.0, trace};
}

// Runs the helper to its end; its output, or nothing when it failed.
std::optional<QString> runHelper(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    std::fprintf(stderr, "app-start-filled: %s %s failed: %s\n", qPrintable(program),
                 qPrintable(arguments.value(0)), process.readAllStandardError().constData());
    return std::nullopt;
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

struct DiskLoad {
  double ms = 0;
  long long items = 0;
};

// The helper's "disk-load-ms=N items=N", or nothing.
std::optional<DiskLoad> diskLoad(const QString& program, const QStringList& demo,
                                 const QProcessEnvironment& environment) {
  const std::optional<QString> output =
      runHelper(program, QStringList{"disk-load"} + demo, environment);
  if (!output) return std::nullopt;
  const QRegularExpressionMatch match =
      QRegularExpression("disk-load-ms=([0-9.]+) items=(\\d+)").match(*output);
  if (!match.hasMatch()) return std::nullopt;
  return DiskLoad{match.captured(1).toDouble(), match.captured(2).toLongLong()};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QProcessEnvironment benchEnvironment(const DemoHome& home) {
  QProcessEnvironment environment = home.environment();
  if (!environment.contains("QT_QPA_PLATFORM")) environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}

struct Programs {
  QString application, baseline, catalogues;
};

QStringList demoArguments(const DemoService& service, const DemoHome& home) {
  return {"--demo-api-port", QString::number(service.apiPort()), "--demo-panel-port",
          QString::number(service.panelPort()), "--demo-ca", home.filePath("ca.pem")};
}

// app-start: without a session bus, so the session (none) stays in memory.
bool appStart(const Programs& programs, const DemoService& service, const DemoHome& home) {
  QProcessEnvironment environment = benchEnvironment(home);
  environment.remove("DBUS_SESSION_BUS_ADDRESS");
  const QStringList arguments = demoArguments(service, home) << "--quit-after-first-frame";
  std::vector<double> appMs, appMiB, baseMs, baseMiB;
  timeOne(programs.application, arguments, environment, "first-frame-ms=");  // warm-up
  timeOne(programs.baseline, {}, environment, "first-frame-ms=");
  for (int i = 0; i < kRuns; ++i) {
    const auto a = timeOne(programs.application, arguments, environment, "first-frame-ms=");
    const auto b = timeOne(programs.baseline, {}, environment, "first-frame-ms=");
    if (!a || !b) return false;
    appMs.push_back(a->wallMs);
    appMiB.push_back(a->rssMiB);
    baseMs.push_back(b->wallMs);
    baseMiB.push_back(b->rssMiB);
  }
  const double ms = median(appMs), base = median(baseMs);
  const double mib = median(appMiB), baseMib = median(baseMiB);
  std::printf(
      "app-start: %.0f ms (baseline bare-quick-window: %.0f ms, ratio %.2f) goal ratio <= 3\n",
      ms, base, ms / base);
  std::printf("app-start-rss: %.1f MiB (baseline bare-quick-window: %.1f MiB, ratio %.2f)\n", mib,
              baseMib, mib / baseMib);
  return true;
}

// app-start-filled: a restored session (the keyring of the home's own bus holds it) whose
// catalogues a warm-up start left in the disk caches.
bool appStartFilled(const Programs& programs, const DemoService& service, const DemoHome& home) {
  const QProcessEnvironment environment = benchEnvironment(home);
  const QStringList demo = demoArguments(service, home);
  const QStringList arguments = QStringList(demo) << "--quit-after-filled-frame";
  if (!runHelper(programs.catalogues, QStringList{"seed"} + demo, environment)) return false;
  // Warm-up: fetches the catalogues from the panel and leaves them on disk.
  if (!timeOne(programs.application, arguments, environment, "filled-frame-ms=")) return false;
  std::vector<double> filledMs, baseMs, loadMs, otherMs;
  std::vector<std::pair<double, QByteArray>> traces;
  long long items = 0;
  const QString other = qEnvironmentVariable("VELMORA_START_COMPARE");
  const int runs = std::max(kRuns, qEnvironmentVariableIntValue("VELMORA_START_RUNS"));
  for (int i = 0; i < runs; ++i) {
    if (!other.isEmpty()) {
      const auto o = timeOne(other, arguments, environment, "filled-frame-ms=");
      if (!o) return false;
      otherMs.push_back(o->wallMs);
    }
    const auto a = timeOne(programs.application, arguments, environment, "filled-frame-ms=");
    const auto b = timeOne(programs.baseline, {}, environment, "first-frame-ms=");
    const auto load = diskLoad(programs.catalogues, demo, environment);
    if (!a || !b || !load) return false;
    filledMs.push_back(a->wallMs);
    traces.emplace_back(a->wallMs, a->trace);
    baseMs.push_back(b->wallMs);
    loadMs.push_back(load->ms);
    items = load->items;
  }
  const double ms = median(filledMs), base = median(baseMs), load = median(loadMs);
  std::printf(
      "app-start-filled: %.0f ms (baseline bare-quick-window + catalogue-disk-load: %.0f + %.0f "
      "ms, ratio %.2f) goal ratio <= 1.5; %lld catalogue items\n",
      ms, base, load, ms / (base + load), items);
  if (!otherMs.empty()) {
    std::printf("app-start-filled of %s: %.0f ms (this build %.0f ms, %d starts each)\n",
                qPrintable(other), median(otherMs), ms, runs);
  }
  const auto nearest = std::min_element(traces.begin(), traces.end(), [ms](auto& a, auto& b) {
    return std::abs(a.first - ms) < std::abs(b.first - ms);
  });
  if (!nearest->second.isEmpty()) {
    std::printf("start trace of a filled run (launch to filled frame %.0f ms):\n%s", nearest->first,
                nearest->second.constData());
  }
  const QStringList wrapper =
      qEnvironmentVariable("VELMORA_START_WRAPPER").split(' ', Qt::SkipEmptyParts);
  if (!wrapper.isEmpty()) {
    const QStringList wrapped = wrapper.mid(1) << programs.application << arguments;
    if (!timeOne(wrapper.first(), wrapped, environment, "filled-frame-ms=")) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QDir build(QCoreApplication::applicationDirPath() + "/..");
  const Programs programs{build.filePath("app/velmora"), build.filePath("bench/app_start_baseline"),
                          build.filePath("bench/app_start_catalogues")};

  // Each figure on its own demo service (the filled screen's with full-size catalogues) and
  // its own home.
  struct Stage {
    DemoHome home;
    QTemporaryDir serviceDir;
    DemoService service;
    bool start(const QStringList& options) {
      const QString ca = serviceDir.filePath("ca.pem");
      return home.prepare() && service.start(ca, options) && home.trust(ca);
    }
  };
  {
    Stage stage;
    if (!stage.start({})) {
      std::fprintf(stderr, "app-start: the demo service or its home did not start\n");
      return 1;
    }
    if (!appStart(programs, stage.service, stage.home)) return 1;
  }
  Stage stage;
  if (!stage.start({"--full-size-catalogue"})) {
    std::fprintf(stderr, "app-start-filled: the demo service or its home did not start\n");
    return 1;
  }
  return appStartFilled(programs, stage.service, stage.home) ? 0 : 1;
}
