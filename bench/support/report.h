#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The figures a benchmark program prints, one line each on stdout:
//   NAME: VALUE UNIT
//   NAME: VALUE UNIT (baseline NAME: VALUE UNIT, ratio R)
// The ratio is the figure over its baseline, both measured in the same run.
namespace velmora::bench {

struct Figure {
  std::string name;
  double value = 0;
  std::string unit;
};

// VALUE keeps three significant digits; R two decimals.
std::string formatFigure(const Figure& figure, const std::optional<Figure>& baseline = {});

// Prints the line to stdout and flushes it.
void printFigure(const Figure& figure, const std::optional<Figure>& baseline = {});

// The middle value of timed runs (the upper middle of an even count); `values` not empty.
double median(std::vector<double> values);

// The median real time of one iteration, in seconds, of each registered Google Benchmark,
// keyed by its name.
class BenchmarkTimes {
 public:
  // Seconds per iteration; aborts the program when the benchmark did not run or failed,
  // since a figure without its measurement would be a lie.
  double seconds(const std::string& name) const;

 private:
  friend BenchmarkTimes runBenchmarks(int& argc, char** argv);
  std::map<std::string, double> seconds_;
};

// Runs every registered benchmark (honouring the usual --benchmark_* flags, repeated five
// times unless asked otherwise) with Google Benchmark's table on stderr, and returns the times.
BenchmarkTimes runBenchmarks(int& argc, char** argv);

}  // namespace velmora::bench
