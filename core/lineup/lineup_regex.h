#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/unistr.h>

#include "core/lineup/literal_alternatives.h"

// Matching of the line-up's pattern constants. Each thread keeps one matcher per pattern,
// keyed by the constant's address, so the forty-odd patterns of one name never compete for the
// general per-thread matcher slots. Patterns come from the shared pattern cache; one that does
// not compile never matches. Names come from the panel, so every run has an ICU time limit;
// running out counts as no match (a replacement then leaves the text unchanged).
namespace velmora::LiveLineup::detail {

// ICU match-engine steps (each about ten thousand state transitions).
inline constexpr std::int32_t kNameTimeLimit = 4;

bool search(std::string_view pattern, std::string_view text);
bool search(std::string_view pattern, const icu::UnicodeString& text);

// The fixed-spelling form of a registered pattern (`patterns::all`), which `search` on UTF-8
// text answers with; null for any other pattern.
const LiteralAlternatives* literalForm(std::string_view pattern);

// Group `group` of the first match, when it took part.
std::optional<std::string> capture(std::string_view pattern, std::string_view text, int group);

// Every match replaced by `replacement` ("$1" is group 1).
std::string replaceAll(std::string_view pattern, std::string_view text,
                       std::string_view replacement);

// One match: its span (UTF-16 offsets) and the text of the first capture group that took part.
struct GroupMatch {
  std::int32_t start = 0;
  std::int32_t end = 0;
  icu::UnicodeString groupText;
};

// The first match: its end (UTF-16 offset) and every group (nothing where it took no part).
struct FirstMatch {
  std::int32_t end = 0;
  std::vector<std::optional<std::string>> groups;  // index 0 is group 1
};
std::optional<FirstMatch> firstMatch(std::string_view pattern, const icu::UnicodeString& text);

// All non-overlapping matches, left to right; empty when the pattern fails or time runs out.
std::vector<GroupMatch> findAll(std::string_view pattern, const icu::UnicodeString& text);

// findAll(patterns::bracketGroup, text) by hand, in linear time: a match starts at an opener
// that has its own closer later and ends at the first such closer. The engine spends its
// whole time limit on a long run of lone openers (each one scans to the end) and then
// reports nothing; this scan reports what the pattern finds there.
std::vector<GroupMatch> bracketGroups(const icu::UnicodeString& text);

}  // namespace velmora::LiveLineup::detail
