#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace velmora::bench {

// The baseline every reader is measured against: a bare simdjson DOM parse of the same bytes,
// padded once and with one parser for all iterations (the cheapest parse there is).
void simdjsonParseBaseline(benchmark::State& state, const std::string* bytes);

}  // namespace velmora::bench
