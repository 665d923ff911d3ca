#include "core/lineup/country_prefix_scan.h"

#include <array>

#include "core/lineup/lineup_patterns.h"

namespace velmora::LiveLineup::detail {

namespace {

constexpr int kEnd = -1;       // past the text
constexpr int kNotASCII = -2;  // a character the walk cannot judge

class Head {
 public:
  explicit Head(std::string_view text) : text_(text) {}

  // The character at `i`, lower-cased; kEnd or kNotASCII (which also marks the walk undecided).
  int at(std::size_t i) {
    if (i >= text_.size()) return kEnd;
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c >= 0x80) {
      undecided_ = true;
      return kNotASCII;
    }
    return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
  }
  bool letter(std::size_t i) {
    const int c = at(i);
    return c >= 'a' && c <= 'z';
  }
  bool space(std::size_t i) {
    const int c = at(i);
    return c == ' ' || (c >= '\t' && c <= '\r');
  }
  // The ASCII members of [•·|:\-].
  bool separator(std::size_t i) {
    const int c = at(i);
    return c == '|' || c == ':' || c == '-';
  }
  std::size_t spaces(std::size_t i) {
    while (space(i)) ++i;
    return i;
  }
  std::size_t separators(std::size_t i) {
    while (separator(i)) ++i;
    return i;
  }
  bool reads(std::size_t i, std::string_view word) {
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (at(i + k) != word[k]) return false;
    }
    return true;
  }
  bool undecided() const { return undecided_; }
  std::string text(std::size_t from, std::size_t to) const {
    return std::string(text_.substr(from, to - from));
  }

 private:
  std::string_view text_;
  bool undecided_ = false;
};

// (?:\s*[•·|:\-]+\s*|\s+) from `at`: where it ends, or nothing. Runs are taken whole: nothing
// follows, and a shorter blank run before the separators leaves a blank where one must be.
std::optional<std::size_t> tail(Head& head, std::size_t at) {
  const std::size_t j = head.spaces(at);
  if (head.separator(j)) return head.spaces(head.separators(j));
  if (head.space(at)) return head.spaces(at);
  return std::nullopt;
}

std::optional<FirstMatch> withQuality(Head& head) {
  // [a-z]{2,3}? tries two letters first; the blank run before the quality is taken whole, since
  // every quality starts with a letter or digit.
  for (std::size_t letters = 2; letters <= 3; ++letters) {
    bool all = true;
    for (std::size_t i = 0; i < letters && all; ++i) all = head.letter(i);
    if (!all) break;
    const std::size_t q = head.spaces(letters);
    constexpr std::array<std::string_view, 9> qualities = {"fhd", "fullhd", "hd",    "sd",  "uhd",
                                                           "4k",  "1080p",  "1080i", "720p"};
    for (std::string_view quality : qualities) {
      if (!head.reads(q, quality)) continue;
      if (const auto end = tail(head, q + quality.size())) {
        return FirstMatch{static_cast<std::int32_t>(*end),
                          {head.text(0, letters), head.text(q, q + quality.size())}};
      }
    }
  }
  return std::nullopt;
}

std::optional<FirstMatch> plain(Head& head) {
  // [a-z]{2,3} tries three letters first.
  for (std::size_t letters = 3; letters >= 2; --letters) {
    bool all = true;
    for (std::size_t i = 0; i < letters && all; ++i) all = head.letter(i);
    if (!all) continue;
    const std::size_t j = head.spaces(letters);
    if (!head.separator(j)) continue;
    const std::size_t end = head.spaces(head.separators(j));
    return FirstMatch{static_cast<std::int32_t>(end), {head.text(0, letters)}};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::optional<FirstMatch>> scannedCountryPrefix(std::string_view pattern,
                                                              std::string_view text) {
  const bool quality = pattern.data() == patterns::countryPrefixWithQuality.data() &&
                       patterns::countryPrefixWithQuality == kScannedCountryPrefixWithQuality;
  const bool bare = pattern.data() == patterns::countryPrefix.data() &&
                    patterns::countryPrefix == kScannedCountryPrefix;
  if (!quality && !bare) return std::nullopt;
  Head head(text);
  std::optional<FirstMatch> match = quality ? withQuality(head) : plain(head);
  if (head.undecided()) return std::nullopt;
  return match;
}

}  // namespace velmora::LiveLineup::detail
