#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::LiveLineup::detail {

// Many line-up patterns are a few fixed spellings: "radyo|radio", "nick(?:elodeon)?",
// "\b(?:turkish|turkce)\b". Such a pattern is found exactly where one of its spellings occurs
// (and, inside "\b...\b", starts and ends at word boundaries), so a plain text search answers
// for the engine.
class LiteralAlternatives {
 public:
  // The spellings of `pattern`, when it is made only of the characters [a-z0-9 ], "(?:...)"
  // groups, "|", sets of those characters and "?" after one of them, optionally inside "\b"
  // and "\b"; nothing for any other pattern.
  static std::optional<LiteralAlternatives> of(std::string_view pattern);

  // Whether the pattern is found in `text` (UTF-8). The spellings are ASCII and case counts,
  // so a byte search is exact on any text: no byte of a longer UTF-8 sequence is ASCII. The
  // word boundaries are read only on ASCII text (\w is [A-Za-z0-9_] there); on other text the
  // answer is nothing and the engine must give it.
  std::optional<bool> foundIn(std::string_view text) const;

  const std::vector<std::string>& spellings() const noexcept { return spellings_; }
  bool wordBounded() const noexcept { return wordBounded_; }

 private:
  // Whether some spelling starts at some place of `text` where `accepts(place, length)`: the
  // text is read once, each place meeting only the spellings that begin with its byte (a
  // pattern may have hundreds of spellings, a name a few dozen bytes).
  template <class Accepts>
  bool foundAnywhereIn(std::string_view text, const Accepts& accepts) const {
    for (std::size_t at = 0; at < text.size(); ++at) {
      const auto b = static_cast<unsigned char>(text[at]);
      for (std::uint16_t k = firstByteStart_[b]; k < firstByteStart_[b + 1]; ++k) {
        const std::string& spelling = spellings_[byFirstByte_[k]];
        if (text.substr(at).starts_with(spelling) && accepts(at, spelling.size())) return true;
      }
    }
    return false;
  }
  // Fills the index below; left empty when a spelling is empty.
  void indexByFirstByte();

  std::vector<std::string> spellings_;
  bool wordBounded_ = false;
  std::vector<std::uint16_t> byFirstByte_;           // spelling numbers, by first byte
  std::array<std::uint16_t, 257> firstByteStart_{};  // where each byte's numbers start
};

}  // namespace velmora::LiveLineup::detail
