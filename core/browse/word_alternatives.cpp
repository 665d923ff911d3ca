#include "core/browse/word_alternatives.h"

namespace velmora::Discovery {

namespace {

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Words of [a-z0-9] joined by single spaces.
bool isWordSequence(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      if (text[i - 1] == ' ') return false;
    } else if (!isWordByte(text[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<WordAlternatives> WordAlternatives::of(std::string_view pattern) {
  constexpr std::string_view head = R"(\b(?:)";
  constexpr std::string_view tail = R"()\b)";
  if (pattern.size() < head.size() + tail.size() || !pattern.starts_with(head) ||
      !pattern.ends_with(tail)) {
    return std::nullopt;
  }
  std::string_view body = pattern.substr(head.size(), pattern.size() - head.size() - tail.size());
  WordAlternatives result;
  for (;;) {
    const std::size_t bar = body.find('|');
    const std::string_view alternative = body.substr(0, bar);
    if (!isWordSequence(alternative)) return std::nullopt;
    result.byFirst_[static_cast<unsigned char>(alternative.front())].push_back(
        static_cast<std::uint16_t>(result.alternatives_.size()));
    result.alternatives_.emplace_back(alternative);
    result.firstWordLengths_.push_back(alternative.substr(0, alternative.find(' ')).size());
    if (bar == std::string_view::npos) break;
    body.remove_prefix(bar + 1);
  }
  return result;
}

std::optional<bool> WordAlternatives::foundIn(std::string_view text) const {
  // Word by word: an alternative can start only where its first word has the length of the
  // text's word there, so most words are passed over without a comparison. Every byte is
  // still checked, even after a find, since another text is the engine's to answer.
  bool found = false;
  for (std::size_t start = 0; start < text.size();) {
    if (text[start] == ' ') {
      ++start;
      continue;
    }
    std::size_t end = start;
    for (; end < text.size() && text[end] != ' '; ++end) {
      if (!isWordByte(text[end])) return std::nullopt;
    }
    if (!found) {
      const std::string_view rest = text.substr(start);
      for (const std::uint16_t k : byFirst_[static_cast<unsigned char>(rest[0])]) {
        if (firstWordLengths_[k] != end - start) continue;
        const std::string& alternative = alternatives_[k];
        if (rest.starts_with(alternative) &&
            (rest.size() == alternative.size() || rest[alternative.size()] == ' ')) {
          found = true;
          break;
        }
      }
    }
    start = end;
  }
  return found;
}

std::string joinWordRuns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inRun = false;
  for (char c : text) {
    if (isWordByte(c)) {
      out.push_back(c);
      inRun = false;
    } else if (!inRun) {
      out.push_back(' ');
      inRun = true;
    }
  }
  return out;
}

}  // namespace velmora::Discovery
