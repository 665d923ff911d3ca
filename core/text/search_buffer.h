#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Numbered records of prepared search texts in one buffer, each record ended by a NUL byte, so
// that one substring pass over the buffer tests every record: a few allocations for a whole
// catalogue instead of one string per item, and a scan that runs at memory speed.
class SearchBuffer {
 public:
  // Starts the next record; the addText calls that follow fill it (a record may hold several
  // texts, searched separately: a match never spans two of them).
  void beginRecord() { starts_.push_back(offset()); }
  void addText(std::string_view text) {
    buffer_.append(text);
    buffer_.push_back('\0');
  }
  // Seals the last record; call once after the last one.
  void finish() { starts_.push_back(offset()); }

  std::size_t size() const noexcept { return starts_.empty() ? 0 : starts_.size() - 1; }
  std::size_t bytes() const noexcept { return buffer_.size(); }
  // The texts of one record, each followed by its NUL.
  std::string_view record(std::size_t i) const noexcept {
    if (i >= size()) return {};
    return std::string_view(buffer_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }

  // Calls `visit(i)` for each record holding `needle` in one of its texts, in record order,
  // each record at most once. `visit` returns false to stop. Needles that are empty or hold a
  // NUL find nothing.
  template <class Visit>
  void forEachHolding(std::string_view needle, Visit&& visit) const {
    if (needle.empty() || needle.find('\0') != std::string_view::npos) return;
    const std::string_view all(buffer_);
    const std::size_t count = size();
    std::size_t record = 0;
    std::size_t from = 0;
    while (from < all.size()) {
      // glibc's memmem (two-way, vectorised) rather than a first-byte scan.
      const void* found = memmem(all.data() + from, all.size() - from, needle.data(),
                                 needle.size());
      if (found == nullptr) return;
      const std::size_t hit = static_cast<std::size_t>(static_cast<const char*>(found) - all.data());
      // The record holding the hit: the last one starting at or before it.
      record = static_cast<std::size_t>(
          std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(record),
                           starts_.end() - 1, static_cast<std::uint32_t>(hit)) -
          starts_.begin()) - 1;
      if (record >= count) return;
      if (!visit(record)) return;
      from = starts_[record + 1];
      ++record;
    }
  }

 private:
  // Offsets are 32-bit: a catalogue's texts stay far below 4 GiB, and more is refused.
  std::uint32_t offset() const {
    if (buffer_.size() > UINT32_MAX) throw std::length_error("search buffer over 4 GiB");
    return static_cast<std::uint32_t>(buffer_.size());
  }

  std::string buffer_;
  std::vector<std::uint32_t> starts_;  // size() + 1 offsets once finished
};

}  // namespace velmora
