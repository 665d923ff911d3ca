// Name folding over a panel-sized line-up of channel names.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/panel_generator.h"
#include "bench/support/report.h"
#include "core/text/folding.h"

namespace {

constexpr std::size_t kNames = 50'000;
constexpr std::uint64_t kSeed = 20240611;

// Generated once from a fixed seed, so every pass and every run folds the same names.
const std::vector<std::string>& names() {
  static const std::vector<std::string> generated =
      velmora::bench::generateChannelNames(kNames, kSeed);
  return generated;
}

void fold(benchmark::State& state) {
  const std::vector<std::string>& all = names();
  for (auto _ : state) {
    for (const std::string& name : all) benchmark::DoNotOptimize(velmora::foldedKey(name));
  }
  // Every pass folds the whole list, so the items are passes times names: 10 passes make 500,000.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

}  // namespace

int main(int argc, char** argv) {
  // Builds the names before the benchmark starts.
  names();
  benchmark::RegisterBenchmark("fold", fold)->Unit(benchmark::kMillisecond);
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);
  // The time is that of a whole pass over 50,000 names: 0.05 seconds would come to 1 µs per name.
  const double perName = times.seconds("fold") * 1e6 / static_cast<double>(kNames);
  velmora::bench::printFigure({"fold", perName, "µs/name"});
  return 0;
}
