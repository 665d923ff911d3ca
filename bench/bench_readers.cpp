// The panel catalogue readers on replies of 50,000 entries, against a bare simdjson parse of the
// same bytes, and the memory that reading the largest reply takes.
//
// Peak memory is measured in a child process forked before anything else runs, so the
// allocator holds nothing from earlier work: the child resets its peak (writing "5" to
// /proc/self/clear_refs), notes VmRSS, reads the reply into a Catalog and keeps it, then takes
// VmHWM. The figure is (VmHWM - VmRSS before) over the reply's size: what reading costs on top
// of the bytes the caller already holds.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "bench/support/film_generator.h"
#include "bench/support/panel_generator.h"
#include "bench/support/process_cpu.h"
#include "bench/support/report.h"
#include "bench/support/simdjson_baseline.h"
#include "core/json/json_readers.h"
#include "core/platform/files.h"
#include "core/replies/panel_readers.h"
#include "core/replies/service_readers.h"

namespace {

using velmora::Catalog;
using velmora::MediaKind;
using velmora::bench::Figure;

constexpr std::size_t kStreams = 50'000;
constexpr std::uint64_t kSeed = 20240611;
const std::string kGeneralOrigin = "https://panel.example.net";
const std::string kScope = "account-1:source-7";

struct Replies {
  std::string live;
  std::string liveCategories;
  velmora::bench::FilmsReply films;
};

// Bodies arrive from the HTTP client with spare capacity for the parser's read-ahead.
void pad(std::string& body) {
  body.reserve(body.size() + velmora::kReadSpareCapacity);
}

const Replies& replies() {
  static const Replies r = [] {
    Replies made{velmora::bench::generateLiveStreamsReply(kStreams, kSeed),
                 velmora::bench::generateLiveCategoriesReply(420, kSeed),
                 velmora::bench::generateBuiltInFilmsReply(kStreams, kSeed)};
    for (std::string* body :
         {&made.live, &made.liveCategories, &made.films.streams, &made.films.categories}) {
      pad(*body);
    }
    return made;
  }();
  return r;
}

Catalog readLive(const Replies& r) {
  const auto streams = velmora::jsonArray(r.live, velmora::kMaximumCatalogEntries);
  const auto categories = velmora::jsonArray(r.liveCategories, velmora::kMaximumCatalogEntries);
  return velmora::parseStreams(MediaKind::live, streams.objects, categories.objects, kScope,
                               kGeneralOrigin, false);
}

Catalog readFilms(const Replies& r) {
  const auto streams = velmora::jsonArray(r.films.streams, velmora::kMaximumCatalogEntries);
  const auto categories = velmora::jsonArray(r.films.categories, velmora::kMaximumCatalogEntries);
  return velmora::parseStreams(MediaKind::movie, streams.objects, categories.objects, kScope,
                               velmora::builtInPanelOrigin(), false);
}

// Reads once per iteration. Dropping the catalogue is no part of reading it, so it happens
// with the clock stopped.
template <typename Read>
void timedRead(benchmark::State& state, Read read) {
  for (auto _ : state) {
    Catalog catalog = read();
    benchmark::DoNotOptimize(catalog);
    state.PauseTiming();
    catalog = Catalog();
    state.ResumeTiming();
  }
}

void readLiveBenchmark(benchmark::State& state) {
  timedRead(state, [] { return readLive(replies()); });
}

velmora::bench::ProcessCPU filmsCPU;

void readFilmsBenchmark(benchmark::State& state) {
  timedRead(state, [] {
    const double start = velmora::bench::ProcessCPU::now();
    const double wallStart = velmora::bench::ProcessCPU::wallNow();
    Catalog catalog = readFilms(replies());
    filmsCPU.add(start, wallStart);
    return catalog;
  });
}

// The body reader alone: the parse tree is dropped on return, after the peak it set.
Catalog liveDocumentOnly(const Replies& r) {
  auto streams = velmora::jsonArray(r.live, velmora::kMaximumCatalogEntries);
  benchmark::DoNotOptimize(streams);
  return Catalog();
}

// The two halves of read-live, to show where its time goes.
void liveBodyReaderBenchmark(benchmark::State& state) {
  for (auto _ : state) {
    auto streams = velmora::jsonArray(replies().live, velmora::kMaximumCatalogEntries);
    benchmark::DoNotOptimize(streams);
  }
}

void liveParseStreamsBenchmark(benchmark::State& state) {
  const auto streams = velmora::jsonArray(replies().live, velmora::kMaximumCatalogEntries);
  const auto categories =
      velmora::jsonArray(replies().liveCategories, velmora::kMaximumCatalogEntries);
  timedRead(state, [&] {
    return velmora::parseStreams(MediaKind::live, streams.objects, categories.objects, kScope,
                                 kGeneralOrigin, false);
  });
}

void filmsParseStreamsBenchmark(benchmark::State& state) {
  const auto streams = velmora::jsonArray(replies().films.streams, velmora::kMaximumCatalogEntries);
  const auto categories =
      velmora::jsonArray(replies().films.categories, velmora::kMaximumCatalogEntries);
  timedRead(state, [&] {
    return velmora::parseStreams(MediaKind::movie, streams.objects, categories.objects, kScope,
                                 velmora::builtInPanelOrigin(), false);
  });
}

// "VmRSS" or "VmHWM" of this process, in bytes.
std::optional<double> statusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) * 1024.0;
  }
  return std::nullopt;
}

// Peak memory above the starting resident size while `reader` runs, measured in a child.
std::optional<double> peakReadBytes(Catalog (*reader)(const Replies&)) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(pipeEnds[0]);
    const Replies& r = replies();  // generated before the fork; pages already resident
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const double before = statusBytes("VmRSS").value_or(-1);
    Catalog catalog = reader(r);
    benchmark::DoNotOptimize(catalog);
    const double peak = statusBytes("VmHWM").value_or(-1);
    const double delta = before < 0 || peak < 0 ? -1 : peak - before;
    const ssize_t written = write(pipeEnds[1], &delta, sizeof delta);
    _exit(written == sizeof delta ? 0 : 1);
  }
  close(pipeEnds[1]);
  double delta = -1;
  const ssize_t got = read(pipeEnds[0], &delta, sizeof delta);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != sizeof delta || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || delta < 0) {
    return std::nullopt;
  }
  return delta;
}

}  // namespace

int main(int argc, char** argv) {
  const Replies& r = replies();
  for (const std::string* bytes : {&r.live, &r.films.streams}) {
    if (bytes->size() > velmora::JSONDocument::kReplyByteCap) {
      std::fprintf(stderr, "a generated reply is over the 20 MiB cap\n");
      return 1;
    }
  }
  // Memory first, in children forked while this process has no threads.
  const std::optional<double> livePeak = peakReadBytes(readLive);
  const std::optional<double> filmsPeak = peakReadBytes(readFilms);
  const std::optional<double> documentPeak = peakReadBytes(liveDocumentOnly);

  const Catalog live = readLive(r);
  const Catalog films = readFilms(r);
  std::fprintf(stderr, "live items %zu categories %zu; film items %zu categories %zu\n",
               live.items().size(), live.categories().size(), films.items().size(),
               films.categories().size());

  benchmark::RegisterBenchmark("simdjson-parse", velmora::bench::simdjsonParseBaseline, &r.live)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("read-live", readLiveBenchmark)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("simdjson-parse-films", velmora::bench::simdjsonParseBaseline,
                               &r.films.streams)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("read-films-builtin", readFilmsBenchmark)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("live-body-reader", liveBodyReaderBenchmark)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("live-parse-streams", liveParseStreamsBenchmark)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("films-parse-streams", filmsParseStreamsBenchmark)
      ->Unit(benchmark::kMillisecond);
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);

  const double liveMB = static_cast<double>(r.live.size()) / 1e6;
  const double filmsMB = static_cast<double>(r.films.streams.size()) / 1e6;
  velmora::bench::printFigure({"live-streams-reply", liveMB, "MB"});
  velmora::bench::printFigure({"films-reply", filmsMB, "MB"});
  velmora::bench::printFigure(
      {"read-live", times.seconds("read-live") * 1e3, "ms"},
      Figure{"simdjson-parse", times.seconds("simdjson-parse") * 1e3, "ms"});
  velmora::bench::printFigure(
      {"read-films-builtin", times.seconds("read-films-builtin") * 1e3, "ms"},
      Figure{"simdjson-parse", times.seconds("simdjson-parse-films") * 1e3, "ms"});
  velmora::bench::printFigure(
      {"read-films-builtin-cpu", filmsCPU.millisecondsPerCall(), "ms on all threads"});
  velmora::bench::printFigure(
      {"read-films-builtin-cores", filmsCPU.cores(), "cores busy (CPU over wall time)"});
  if (livePeak) {
    velmora::bench::printFigure(
        {"read-peak-memory", *livePeak / static_cast<double>(r.live.size()), "x reply size"});
  } else {
    std::fprintf(stderr, "read-peak-memory: not measured (no /proc)\n");
  }
  if (documentPeak) {
    velmora::bench::printFigure({"read-peak-memory-body-reader",
                                 *documentPeak / static_cast<double>(r.live.size()),
                                 "x reply size"});
  }
  if (filmsPeak) {
    velmora::bench::printFigure({"read-peak-memory-films",
                                 *filmsPeak / static_cast<double>(r.films.streams.size()),
                                 "x reply size"});
  }
  return 0;
}
