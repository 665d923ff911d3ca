#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Seeded stand-ins for IPTV panel replies (the player API's shapes), so benchmarks run on
// bytes that look like the real thing. The same seed gives the same bytes on every run and
// every machine: each call owns its engine and only its raw output is used.
namespace velmora::bench {

// Draws from std::mt19937_64, whose output the standard fixes, rather than through the
// standard distributions, whose output it does not.
class PanelRandom {
 public:
  explicit PanelRandom(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t next() { return engine_(); }
  // Uniform in [0, bound); bound must not be 0.
  std::uint64_t below(std::uint64_t bound);
  // Uniform in [low, high].
  std::int64_t between(std::int64_t low, std::int64_t high);
  // True in `perMille` out of 1000 draws.
  bool chance(unsigned perMille) { return below(1000) < perMille; }

  template <typename T>
  const T& pick(std::span<const T> items) {
    return items[below(items.size())];
  }

 private:
  std::mt19937_64 engine_;
};

// Appends `text` as a JSON string the way PHP's json_encode writes it by default: "/" as
// "\/", and, when `escapeUnicode`, every non-ASCII character as \uXXXX (surrogate pairs above
// U+FFFF). `text` must be valid UTF-8.
void appendPanelString(std::string& out, std::string_view text, bool escapeUnicode = false);

// Live channel names as panels carry them: country prefixes ("TR:", "DE |"), Turkish letters,
// quality tags ("HD", "FHD", "4K", "ᴴᴰ"), "[Yedek]" backups, separator rows and so on.
class ChannelNameGenerator {
 public:
  explicit ChannelNameGenerator(PanelRandom& random) : random_(random) {}
  std::string next();

 private:
  PanelRandom& random_;
};

// A get_live_streams reply: a JSON array of `count` stream objects, compact as panels send it.
// 50,000 streams come to about 18.7 MB (17.9 MiB), under the readers' 20 MiB cap.
std::string generateLiveStreamsReply(std::size_t count, std::uint64_t seed);

std::vector<std::string> generateChannelNames(std::size_t count, std::uint64_t seed);

}  // namespace velmora::bench
