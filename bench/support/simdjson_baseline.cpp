/*
 * Times repeated DOM parses of one padded copy, made before the loop so copying is not measured; a
 * refused parse ends the benchmark with an error.
 */
#include "bench/support/simdjson_baseline.h"

#include <simdjson.h>

namespace velmora::bench {

void simdjsonParseBaseline(benchmark::State& state, const std::string* bytes) {
  const simdjson::padded_string padded(*bytes);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) {
      state.SkipWithError("simdjson refused the reply");
      break;
    }
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * padded.size()));
}

}  // namespace velmora::bench
