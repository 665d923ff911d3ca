#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "core/lineup/lineup_json.h"
#include "core/lineup/stored_projection.h"
#include "core/platform/files.h"
#include "core/storage/metadata_cache.h"

// What the entries stored beside the memo write to tell one source from another and a damaged
// entry from a sound one.
namespace velmora::LiveLineup::detail {

// Two independent lanes of a multiply-xorshift hash over 8-byte words. Not a defence against a
// forged file (whoever can write the cache can write any memo as well); it tells one list from
// another and a damaged entry from a sound one.
class Print {
 public:
  void text(std::string_view bytes) noexcept {
    word(bytes.size());
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, bytes.data() + i, 8);
      word(chunk);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    word(tail);
  }
  void word(std::uint64_t value) noexcept {
    a_ = (a_ ^ value) * 0x9E3779B97F4A7C15ull;
    a_ ^= a_ >> 29;
    b_ = (b_ ^ value) * 0xC2B2AE3D27D4EB4Full;
    b_ ^= b_ >> 31;
  }
  std::array<std::uint64_t, 2> value() const noexcept { return {a_ ^ (a_ >> 32), b_ ^ (b_ >> 33)}; }

 private:
  std::uint64_t a_ = 0x243F6A8885A308D3ull;
  std::uint64_t b_ = 0x13198A2E03707344ull;
};

// Sixteen lower-case hex digits.
inline std::string hex(std::uint64_t value) {
  char digits[17];
  for (int i = 15; i >= 0; --i) {
    digits[i] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  }
  return std::string(digits, 16);
}

// A memo file as an entry names it.
inline std::string identityText(const FileIdentity& file) {
  std::string out;
  for (const std::uint64_t part : {file.device, file.inode, static_cast<std::uint64_t>(file.size),
                                   static_cast<std::uint64_t>(file.modificationTimeNanoseconds),
                                   static_cast<std::uint64_t>(file.changeTimeNanoseconds)}) {
    if (!out.empty()) out.push_back(':');
    out += hex(part);
  }
  return out;
}

// A list's print as an entry names it: its count and both lanes.
inline std::string itemsText(const ItemsPrint& print) {
  return std::to_string(print.count) + ":" + hex(print.hash[0]) + hex(print.hash[1]);
}

// Whether the memo an entry names, saved at `savedAt` and expiring at `expiresAt`, would still
// be read at `now`: the memo's own envelope checks, on the dates the entry carries.
inline bool memoEnvelopeHolds(Date savedAt, Date expiresAt, Date now) {
  return !(savedAt > now) && now - savedAt < MetadataCache::kLargestAge && expiresAt > now;
}

// The array `value` (member `key`) into `out`, each element made by `read`.
template <class List, class Read>
void readList(simdjson::dom::element value, std::string_view key, List& out, const Read& read) {
  simdjson::dom::array values;
  if (value.get_array().get(values) != simdjson::SUCCESS) decodingFailure(key);
  out.clear();
  out.reserve(values.size());
  for (const simdjson::dom::element member : values) out.push_back(read(member));
}

}  // namespace velmora::LiveLineup::detail
