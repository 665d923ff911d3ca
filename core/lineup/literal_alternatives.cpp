/*
 * Turns a restricted regular expression into the complete list of strings it can match, so that a
 * search for those strings can stand in for the regex engine. The factory strips an enclosing pair
 * of boundary marks, lets a recursive reader expand the rest, and gives up on the whole pattern if
 * anything was left unread or refused. It then builds an index by first byte, which the search
 * depends on. When the index is empty, the search falls back to trying the spellings one by one.
 */
#include "core/lineup/literal_alternatives.h"

#include "core/text/icu_support.h"

namespace velmora::LiveLineup::detail {

namespace {

// More spellings than this and the pattern is left to the engine.
constexpr std::size_t kMaxSpellings = 256;

// Upper case is left out, so a pattern holding a capital is refused.
bool isLiteral(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

bool isWord(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A recursive reading of the restricted form; `failed` once anything else turns up.
class Reader {
 public:
  explicit Reader(std::string_view pattern) : pattern_(pattern) {}

  std::vector<std::string> alternation() {
    std::vector<std::string> spellings = sequence();
    while (!failed_ && peek() == '|') {
      ++at_;
      for (std::string& s : sequence()) spellings.push_back(std::move(s));
      if (spellings.size() > kMaxSpellings) failed_ = true;
    }
    return spellings;
  }

  // A stray ")" ends the outermost alternation early without setting `failed_`, so the position
  // has to be checked too.
  bool finished() const { return !failed_ && at_ == pattern_.size(); }

 private:
  // Builds the cross product of the items read so far. For "nick(?:elodeon)?" the list is {"nick"}
  // before the group, whose choices are "elodeon" and the empty string, giving "nickelodeon" and
  // "nick". An empty sequence yields one empty spelling, as in "a|".
  std::vector<std::string> sequence() {
    std::vector<std::string> spellings = {""};
    while (!failed_ && at_ < pattern_.size() && peek() != '|' && peek() != ')') {
      std::vector<std::string> choices = item();
      if (peek() == '?') {
        ++at_;
        choices.emplace_back();
      }
      std::vector<std::string> joined;
      for (const std::string& head : spellings) {
        for (const std::string& tail : choices) joined.push_back(head + tail);
      }
      spellings = std::move(joined);
      if (spellings.size() > kMaxSpellings) failed_ = true;
    }
    return spellings;
  }

  std::vector<std::string> item() {
    const std::string_view rest = pattern_.substr(at_);
    if (rest.starts_with("(?:")) {
      at_ += 3;
      std::vector<std::string> choices = alternation();
      if (peek() != ')') failed_ = true;
      // This may step past the end when ")" is absent; `failed_` is then set, which stops the
      // loops before `substr` could be called with that position.
      ++at_;
      return choices;
    }
    if (rest.starts_with("[")) {
      std::vector<std::string> choices;
      for (++at_; at_ < pattern_.size() && pattern_[at_] != ']'; ++at_) {
        // Ranges and negation are refused here, since "-" and "^" are not literals.
        if (!isLiteral(pattern_[at_]) || pattern_[at_] == ' ') failed_ = true;
        choices.emplace_back(1, pattern_[at_]);
      }
      if (choices.empty() || at_ == pattern_.size()) failed_ = true;
      ++at_;
      return choices;
    }
    if (!rest.empty() && isLiteral(rest.front())) {
      ++at_;
      return {std::string(1, rest.front())};
    }
    failed_ = true;
    return {};
  }

  char peek() const { return at_ < pattern_.size() ? pattern_[at_] : '\0'; }

  std::string_view pattern_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace

std::optional<LiteralAlternatives> LiteralAlternatives::of(std::string_view pattern) {
  LiteralAlternatives result;
  constexpr std::string_view boundary = R"(\b)";
  if (pattern.size() >= 2 * boundary.size() && pattern.starts_with(boundary) &&
      pattern.ends_with(boundary)) {
    pattern = pattern.substr(boundary.size(), pattern.size() - 2 * boundary.size());
    result.wordBounded_ = true;
  }
  Reader reader(pattern);
  result.spellings_ = reader.alternation();
  if (!reader.finished()) return std::nullopt;
  result.indexByFirstByte();
  return result;
}

void LiteralAlternatives::indexByFirstByte() {
  byFirstByte_.clear();
  firstByteStart_.fill(0);
  for (const std::string& spelling : spellings_) {
    if (spelling.empty()) return;  // found everywhere: the plain search answers
  }
  for (std::size_t b = 0; b < 256; ++b) {
    // Entry b to entry b + 1 delimits the spellings starting with byte b. With "radyo" and
    // "radio", entry 114 ('r') is 0 and entry 115 is 2. The spelling limit keeps these numbers
    // within 16 bits.
    firstByteStart_[b] = static_cast<std::uint16_t>(byFirstByte_.size());
    for (std::size_t i = 0; i < spellings_.size(); ++i) {
      if (static_cast<unsigned char>(spellings_[i].front()) == b) {
        byFirstByte_.push_back(static_cast<std::uint16_t>(i));
      }
    }
  }
  firstByteStart_[256] = static_cast<std::uint16_t>(byFirstByte_.size());
}

std::optional<bool> LiteralAlternatives::foundIn(std::string_view text) const {
  if (!wordBounded_) {
    if (!byFirstByte_.empty())
      return foundAnywhereIn(text, [](std::size_t, std::size_t) { return true; });
    for (const std::string& spelling : spellings_) {
      if (text.find(spelling) != std::string_view::npos) return true;
    }
    return false;
  }
  if (!text::isASCII(text)) return std::nullopt;
  // \b: a word character on exactly one side (outside the text counts as none).
  const auto boundary = [&](std::size_t i) {
    const bool before = i > 0 && isWord(text[i - 1]);
    const bool after = i < text.size() && isWord(text[i]);
    return before != after;
  };
  if (!byFirstByte_.empty()) {
    return foundAnywhereIn(text, [&](std::size_t at, std::size_t length) {
      return boundary(at) && boundary(at + length);
    });
  }
  for (const std::string& spelling : spellings_) {
    // Advancing by one byte also tries overlapping occurrences, and ends the loop for an empty
    // spelling, which is found at each position up to the end of the text.
    for (std::size_t at = text.find(spelling); at != std::string_view::npos;
         at = text.find(spelling, at + 1)) {
      if (boundary(at) && boundary(at + spelling.size())) return true;
    }
  }
  return false;
}

}  // namespace velmora::LiveLineup::detail
