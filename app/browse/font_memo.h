#pragma once

#include <QFont>

#include <vector>

namespace velmora {

// What `make` gives for `font`, kept for the last few fonts this thread asked about (a
// thread's cards use the same few fonts). Each `Make` keeps its own. Never destroyed, as fonts
// must not outlive the application.
template <typename Value, typename Make>
Value memoForFont(const QFont& font, Make make) {
  struct Kept {
    QFont font;
    Value value;
  };
  thread_local std::vector<Kept>& kept = *new std::vector<Kept>;
  for (const Kept& each : kept) {
    if (each.font == font) return each.value;
  }
  if (kept.size() >= 8) kept.erase(kept.begin());
  kept.push_back(Kept{font, make(font)});
  return kept.back().value;
}

}  // namespace velmora
