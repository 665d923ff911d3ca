/*
 * Turns figures into text lines and runs the registered Google Benchmarks to supply their times.
 * runBenchmarks() hands CollectingReporter a reference to the map inside a BenchmarkTimes; the
 * library calls ReportRuns() while it runs, which fills that map, and seconds() later looks names
 * up in it. Figures go to stdout, while the library's table and the error text go to stderr, so
 * stdout can be read by a program.
 */
#include "bench/support/report.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace velmora::bench {
namespace {

std::string formatValue(double value) {
  char buffer[64];
  // From 1000 up the value prints as a whole number, because %.3g would turn 12345 into 1.23e+04.
  // Below that, 0.012345 prints as 0.0123.
  if (std::fabs(value) >= 1000) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
  }
  return buffer;
}

std::string plain(const Figure& figure) {
  std::string line = figure.name + ": " + formatValue(figure.value);
  if (!figure.unit.empty()) line += " " + figure.unit;
  return line;
}

double secondsPerUnit(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return 1e-9;
    case benchmark::kMicrosecond: return 1e-6;
    case benchmark::kMillisecond: return 1e-3;
    case benchmark::kSecond: return 1;
  }
  return 1;
}

// Shows Google Benchmark's own table on stderr and keeps the median of each benchmark (or its
// one run when it was not repeated).
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // The map is held by reference and must outlive the reporter.
  explicit CollectingReporter(std::map<std::string, double>& seconds)
      : benchmark::ConsoleReporter(OO_None), seconds_(seconds) {
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      // The adjusted time is per iteration in the run's own unit: 250 in microseconds becomes 250
      // * 1e-6 = 0.00025 seconds.
      const double seconds = run.GetAdjustedRealTime() * secondsPerUnit(run.time_unit);
      if (run.run_type == Run::RT_Aggregate) {
        // Mean, deviation and other aggregates share the benchmark's run name, so they must be
        // skipped or they would overwrite the median.
        if (run.aggregate_name == "median") {
          seconds_[name] = seconds;
          medians_[name] = true;
        }
      } else if (!medians_[name]) {
        seconds_[name] = seconds;
      }
    }
  }

 private:
  std::map<std::string, double>& seconds_;
  std::map<std::string, bool> medians_;
};

}  // namespace

std::string formatFigure(const Figure& figure, const std::optional<Figure>& baseline) {
  std::string line = plain(figure);
  if (baseline) {
    char ratio[64];
    // A figure of 3 over a baseline of 2 gives 1.50.
    std::snprintf(ratio, sizeof ratio, "%.2f", figure.value / baseline->value);
    line += " (baseline " + plain(*baseline) + ", ratio " + ratio + ")";
  }
  return line;
}

void printFigure(const Figure& figure, const std::optional<Figure>& baseline) {
  std::cout << formatFigure(figure, baseline) << std::endl;
}

double BenchmarkTimes::seconds(const std::string& name) const {
  const auto found = seconds_.find(name);
  if (found == seconds_.end()) {
    std::cerr << "benchmark " << name << " did not run\n";
    std::exit(EXIT_FAILURE);
  }
  return found->second;
}

BenchmarkTimes runBenchmarks(int& argc, char** argv) {
  // Defaults first, so that flags given on the command line win.
  std::vector<char*> arguments;
  arguments.push_back(argv[0]);
  // Writable arrays, since the argument list holds char* and not const char*; static, so they
  // outlast this call.
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  arguments.push_back(repetitions);
  arguments.push_back(aggregatesOnly);
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  // Counted before the closing null pointer is added, as argc does not include it.
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);

  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) std::exit(EXIT_FAILURE);

  BenchmarkTimes times;
  CollectingReporter reporter(times.seconds_);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return times;
}

// Takes a copy, so sorting leaves the caller's order alone. For 4, 1, 3, 2 the sorted index 4 / 2
// = 2 yields 3.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace velmora::bench
