// The line-up's analysis of one live channel name. One input is "<name>" or
// "<name>\n<category name>", both cleaned as the panel reader cleans them (a newline never
// survives that cleaning, so it is free to separate the two). Checked:
//   - describe() and classify() throw nothing, and give the same result every time, through
//     the analysis cache too;
//   - the country and category are among those the line-up lists, a country code is two
//     upper-case letters, the score has its five ranks, the position is finite;
//   - the description and the facts decode from their coded forms to equal values;
//   - no name costs gross amounts of time (see kLongestAnalysis).
#include <time.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/json/json_readers.h"
#include "core/lineup/live_lineup.h"
#include "fuzz_support.h"

using namespace velmora;

namespace {

// The line-up's goal is under 1 ms per name in a release build. Here every line of our code
// carries coverage hooks and the address and undefined-behaviour checks, which made the same
// names about three times slower (longest 0.25 ms uninstrumented, 0.7 ms here), and other
// targets share the machine; so only gross outliers fail: 20 ms of this thread's processor
// time (about 7 ms uninstrumented) in the best of three tries, so neither a first use of
// some ICU data nor being descheduled counts. Such a name has a quadratic loop or a runaway
// pattern; the 1 ms goal itself belongs to the line-up benchmark on release builds.
constexpr double kLongestAnalysis = 0.020;  // seconds

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Outcome {
  LiveLineup::Description description;
  LiveInfo info;
  double seconds = 0;
};

Outcome analyse(const CatalogItem& item) {
  const double start = threadSeconds();
  Outcome out;
  out.description = LiveLineup::describe(item);
  out.info = LiveLineup::classify(out.description, item);
  out.seconds = threadSeconds() - start;
  return out;
}

CatalogItem liveItem(std::string name, std::string categoryName) {
  CatalogItem item;
  item.id = "1";
  item.kind = MediaKind::live;
  item.title = name;
  item.sourceTitle = std::move(name);
  item.categoryID = "1";
  item.categoryName = std::move(categoryName);
  item.scope = "acc:v1";
  return item;
}

template <class Value>
void roundTrip(const Value& value) {
  const JSONDocument document = JSONDocument::parse("[" + encodeJSON(value).dump() + "]");
  const simdjson::dom::element coded = document.root().at(0).value_unsafe();
  FUZZ_CHECK(decodeJSON<Value>(coded) == value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Tables, patterns and collators are built on first use; that cost is not a name's.
  analyse(liveItem("TR: Kanal D HD", "TR | ULUSAL"));
  analyse(liveItem("DE: ZDF [FHD] (Yedek)", "DE | GENERAL"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzing::bytesOf(data, size);
  const std::size_t newline = input.find('\n');
  const std::string name = cleanDisplayText(input.substr(0, newline), 512);
  const std::string category = newline == std::string_view::npos
                                   ? std::string()
                                   : cleanDisplayText(input.substr(newline + 1), 256);
  if (name.empty()) return 0;  // the panel reader drops such a stream
  const CatalogItem item = liveItem(name, category);

  const Outcome first = analyse(item);
  if (first.seconds > kLongestAnalysis) {
    double best = first.seconds;
    for (int attempt = 0; attempt < 2; ++attempt) best = std::min(best, analyse(item).seconds);
    if (best > kLongestAnalysis) {
      std::fprintf(stderr, "analysis of one name took %.1f ms\n", best * 1000);
      FUZZ_CHECK(best <= kLongestAnalysis);
    }
  }
  const Outcome second = analyse(item);
  FUZZ_CHECK(second.description == first.description && second.info == first.info);
  const auto cached = LiveLineup::analysis(item);
  FUZZ_CHECK(cached && cached->details == first.description && cached->info == first.info);
  FUZZ_CHECK(LiveLineup::info(item) == first.info);

  const auto& countries = LiveLineup::countries();
  const auto& categories = LiveLineup::categoryIDs();
  FUZZ_CHECK(std::find(countries.begin(), countries.end(), first.info.countryID) !=
             countries.end());
  FUZZ_CHECK(std::find(categories.begin(), categories.end(), first.info.categoryID) !=
             categories.end());
  if (const auto& code = first.description.country) {
    FUZZ_CHECK(code->size() == 2 && std::all_of(code->begin(), code->end(),
                                                [](char c) { return c >= 'A' && c <= 'Z'; }));
  }
  FUZZ_CHECK(first.description.score.size() == 5);
  FUZZ_CHECK(std::isfinite(first.info.position));

  roundTrip(first.description);
  roundTrip(first.info);
  return 0;
}
