#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Discovery {

// The title and category patterns are all "\b(?:w1|w2 w3|...)\b" over folded words. On a text
// made only of [a-z0-9] and spaces, such a pattern is found exactly where one of its
// alternatives starts at a word start and ends at a word end, so a plain scan answers as the
// regular expression engine would, without it.
class WordAlternatives {
 public:
  // The alternatives of `pattern`, when it has exactly that form and every alternative is
  // words of [a-z0-9] joined by single spaces; nothing otherwise.
  static std::optional<WordAlternatives> of(std::string_view pattern);

  // Whether the pattern is found in `text`; nothing when `text` holds anything but [a-z0-9]
  // and spaces (the engine must answer then).
  std::optional<bool> foundIn(std::string_view text) const;

  const std::vector<std::string>& alternatives() const noexcept { return alternatives_; }

 private:
  std::vector<std::string> alternatives_;
  // The alternatives by their first byte, so a word start is tried only against those that
  // can match there.
  std::array<std::vector<std::uint16_t>, 256> byFirst_;
  std::vector<std::size_t> firstWordLengths_;  // of each alternative
};

// The folded words' separator rule "[^a-z0-9]+" → " " done on bytes: in UTF-8 every byte of a
// code point outside [a-z0-9] lies outside it too, so runs of such bytes are exactly the
// pattern's matches.
std::string joinWordRuns(std::string_view text);

}  // namespace velmora::Discovery
