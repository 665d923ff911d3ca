// The strict pre-scan against a bare simdjson parse of the same panel reply.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <string>

#include "bench/support/panel_generator.h"
#include "bench/support/report.h"
#include "bench/support/simdjson_baseline.h"
#include "core/json/strict_json.h"

namespace {

using velmora::bench::Figure;

constexpr std::size_t kStreams = 50'000;
constexpr std::uint64_t kSeed = 20240611;

// The reply is generated on the first call and kept until the process ends. main() makes that call
// before any benchmark runs, so generation stays out of the timings, and the pointer handed to the
// baseline stays valid throughout.
const std::string& reply() {
  static const std::string bytes = velmora::bench::generateLiveStreamsReply(kStreams, kSeed);
  return bytes;
}

void prescan(benchmark::State& state) {
  const std::string& bytes = reply();
  for (auto _ : state) {
    velmora::StrictJSON::validate(bytes, false);
    benchmark::ClobberMemory();
  }
  // The total covers every iteration of the run: 10 iterations over an 18 MB reply count as 180
  // MB, which the library divides by time to report a rate.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string& bytes = reply();
  const double megabytes = static_cast<double>(bytes.size()) / 1e6;
  // Megabytes are decimal here and both bounds are accepted, so 17,000,000 bytes passes. A reply
  // of another size would give figures that can't be compared between runs.
  if (megabytes < 17 || megabytes > 20) {
    std::fprintf(stderr, "the generated reply is %.2f MB, outside 17-20 MB\n", megabytes);
    return 1;
  }
  velmora::StrictJSON::validate(bytes, false);  // a refused reply would time the error path
  std::fprintf(stderr, "simdjson implementation: %s\n",
               simdjson::get_active_implementation()->name().c_str());

  benchmark::RegisterBenchmark("prescan", prescan)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("simdjson-parse", velmora::bench::simdjsonParseBaseline, &reply())
      ->Unit(benchmark::kMillisecond);
  // Times are looked up by the names registered above, so a rename must be made in both places.
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);

  velmora::bench::printFigure({"live-streams-reply", megabytes, "MB"});
  velmora::bench::printFigure(
      {"prescan", times.seconds("prescan") * 1e3, "ms"},
      Figure{"simdjson-parse", times.seconds("simdjson-parse") * 1e3, "ms"});
  return 0;
}
