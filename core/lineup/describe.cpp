#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>

#include "core/lineup/character_class_scan.h"
#include "core/lineup/country_prefix_scan.h"
#include "core/lineup/line_break_scan.h"
#include "core/lineup/lineup_patterns.h"
#include "core/lineup/lineup_regex.h"
#include "core/lineup/live_lineup.h"
#include "core/lineup/technical_tag_scan.h"
#include "core/text/folding.h"
#include "core/text/icu_support.h"
#include "core/text/unicode.h"

namespace velmora::LiveLineup {

namespace {

namespace p = patterns;
using detail::capture;
using detail::replaceAll;
using detail::search;

// The replacement, or the text itself where a pre-check proved the pattern absent.
std::string replaceIfPossible(bool possible, std::string_view pattern, const std::string& text,
                              std::string_view replacement) {
  return possible ? replaceAll(pattern, text, replacement) : text;
}

// `patterns::technicalTag` replaced by a blank: scanned by hand where the scan can answer.
std::string withoutTechnicalTags(const std::string& text) {
  if (std::optional<std::string> scanned = detail::replacedTechnicalTags(text)) return *scanned;
  return replaceAll(p::technicalTag, text, " ");
}

// `patterns::lineBreakOrControl` replaced by a blank: scanned by bytes where the scan can answer.
std::string withoutLineBreaks(const std::string& text) {
  if (!p::mayHoldLineBreakOrControl(text)) return text;
  if (std::optional<std::string> scanned = detail::replacedLineBreaks(text)) return *scanned;
  return replaceAll(p::lineBreakOrControl, text, " ");
}

// A character-class pattern replaced by blanks: by code point where the scan can answer.
std::string withoutOtherCharacters(std::string_view pattern, const std::string& text) {
  if (std::optional<std::string> scanned = detail::replacedOutsideClass(pattern, text)) {
    return *scanned;
  }
  return replaceAll(pattern, text, " ");
}

std::string trim(std::string_view text) {
  return std::string(text::trimmed(text));
}

std::string collapse(std::string_view text) {
  std::string out;
  for (std::string_view piece : text::whitespaceSeparated(text)) {
    if (!out.empty()) out.push_back(' ');
    out.append(piece);
  }
  return out;
}

std::string upper(std::string_view ascii) {
  std::string out(ascii);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The ISO code a prefix word stands for, through the aliases.
std::optional<std::string> countryCode(std::string_view word) {
  const std::string code = upper(word);
  if (auto alias = tables::countryCodeAlias(code)) return std::string(*alias);
  if (tables::isISOCountryCode(code)) return code;
  return std::nullopt;
}

// Letters, digits and blanks of the folded text, blanks collapsed.
std::string normalisedCategoryText(std::string_view text) {
  return collapse(withoutOtherCharacters(p::notLetterDigitOrSpace, foldedText(text)));
}

// Removes the bracket groups whose text is only tags, from the last to the first.
std::string removeBracketTags(const std::string& text) {
  if (!p::holdsBracketGroup(text)) return text;
  icu::UnicodeString w;
  text::assignUTF8(w, text);
  const std::vector<detail::GroupMatch> matches = detail::bracketGroups(w);
  if (matches.empty()) return text;
  // A hostile name can repeat one bracket text many times: test each distinct text once.
  std::map<std::string, bool> verdicts;
  for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
    std::string inner;
    text::appendUTF8(inner, match->groupText);
    auto verdict = verdicts.find(inner);
    if (verdict == verdicts.end()) verdict = verdicts.emplace(inner, isBracketTag(inner)).first;
    if (verdict->second) w.replace(match->start, match->end - match->start, u' ');
  }
  std::string out;
  text::appendUTF8(out, w);
  return out;
}

// What a description reads of the category name alone, which every channel of a category
// shares: its country (categoryCountry of the small-capital folding) and whether it names adult
// content. Kept per thread, keyed by the whole category name, in a map emptied when full.
struct CategoryFacts {
  std::optional<std::string> country;
  bool adult = false;
};

const CategoryFacts& factsOfCategory(const std::string& categoryName) {
  constexpr std::size_t kKept = 1024;
  thread_local std::unordered_map<std::string, CategoryFacts> known;
  // A thread takes the channels in runs of list order, where one category follows another: the
  // last answer is compared first, which spares hashing the name.
  thread_local const std::pair<const std::string, CategoryFacts>* last = nullptr;
  if (last && last->first == categoryName) return last->second;
  if (const auto found = known.find(categoryName); found != known.end()) {
    last = &*found;
    return found->second;
  }
  if (known.size() >= kKept) known.clear();
  CategoryFacts facts{categoryCountry(foldSmallCapitals(categoryName)),
                      containsAdultKeyword(categoryName)};
  last = &*known.emplace(categoryName, std::move(facts)).first;
  return last->second;
}

}  // namespace

CountryPrefix splitCountryPrefix(std::string_view name) {
  icu::UnicodeString text;  // made only when the engine must answer
  bool converted = false;
  for (const std::string_view pattern : {p::countryPrefixWithQuality, p::countryPrefix}) {
    std::optional<std::optional<detail::FirstMatch>> scanned =
        detail::scannedCountryPrefix(pattern, name);
    if (!scanned && !converted) {
      text::assignUTF8(text, name);
      converted = true;
    }
    const std::optional<detail::FirstMatch> match =
        scanned ? std::move(*scanned) : detail::firstMatch(pattern, text);
    if (!match || match->groups.empty() || !match->groups[0]) continue;
    std::optional<std::string> code = countryCode(*match->groups[0]);
    if (!code) continue;
    CountryPrefix result;
    result.code = std::move(code);
    if (match->groups.size() > 1 && match->groups[1]) result.quality = *match->groups[1];
    if (scanned) {
      // The scanned head is ASCII, so the rest starts on a character of its own; well-formed
      // bytes come out of UTF-16 unchanged.
      const std::string_view rest = name.substr(static_cast<std::size_t>(match->end));
      if (text::isValidUTF8(rest)) {
        result.rest = std::string(rest);
      } else {
        icu::UnicodeString restText;
        text::assignUTF8(restText, rest);
        text::appendUTF8(result.rest, restText);
      }
    } else {
      text::appendUTF8(result.rest, text.tempSubString(match->end));
    }
    return result;
  }
  return CountryPrefix{std::nullopt, "", std::string(name)};
}

std::optional<std::string> categoryCountry(std::string_view categoryName) {
  if (auto prefix = splitCountryPrefix(categoryName); prefix.code) return prefix.code;
  if (auto word = capture(p::leadingCountryWord, categoryName, 1)) {
    if (auto code = countryCode(*word)) return code;
  }
  const std::string t = normalisedCategoryText(categoryName);
  for (const tables::CountryNameRow& row : tables::countryNamePatterns()) {
    for (std::string_view alternative : row.alternatives) {
      if (t == alternative || (t.size() > alternative.size() && t.starts_with(alternative) &&
                               t[alternative.size()] == ' ')) {
        return std::string(row.code);
      }
    }
  }
  return std::nullopt;
}

bool isBracketTag(std::string_view text) {
  const std::string t = trim(foldedText(text));
  if (t.empty()) return false;
  if (p::mayBeProviderTag(t) && search(p::providerTag, t)) return true;
  if (p::mayHoldEventOnly(t) && search(p::eventOnlyWord, t)) return true;
  if (p::mayHoldLowBitrate(t) && search(p::lowBitrate, t)) return true;
  std::string u = withoutTechnicalTags(t);
  u = replaceIfPossible(p::mayHoldTwentyFour(u), p::sevenTwentyFourMarker, u, " ");
  if (const std::optional<bool> only = p::onlySeparators(u)) return *only;
  return replaceAll(p::separatorRun, u, "").empty();
}

Description describe(const CatalogItem& item) {
  const std::string& rawName = item.sourceTitle.empty() ? item.title : item.sourceTitle;

  // Steps on the raw name: control characters, a leading provider tag, glued markers.
  std::string text = foldSmallCapitals(rawName);
  text = trim(withoutLineBreaks(text));
  text = replaceIfPossible(p::mayHoldFuboTag(text), p::leadingFuboTag, text, "");
  if (p::mayHoldTwentyFour(text)) {
    text = replaceAll(p::qualityGluedTo724, text, "$1 ");
    text = replaceAll(p::sevenTwentyFourGluedToLive, text, "$1 ");
  }

  CountryPrefix prefix = splitCountryPrefix(text);
  const CategoryFacts category = factsOfCategory(item.categoryName);
  const std::optional<std::string> ofCategory = category.country;
  Description result;
  result.country = prefix.code ? prefix.code : ofCategory;

  // The score comes from the whole name, brackets included.
  const std::string quality = foldedText(prefix.quality + " " + prefix.rest);
  const int hevc = p::mayHoldHevcMark(quality) && search(p::hevcMark, quality) ? 1 : 0;
  const int raw = search(p::rawMark, quality) ? 1 : 0;
  int rank;
  if (search(p::rank4K, quality)) {
    rank = 5;
  } else if (search(p::rankSD, quality)) {
    rank = 4;
  } else if (search(p::rank720, quality)) {
    rank = 1;
  } else if (p::mayHoldFullHD(quality) && search(p::rankFullHD, quality)) {
    rank = 0;
  } else if (search(p::rankHD, quality)) {
    rank = 1;
  } else {
    rank = raw ? 2 : 3;
  }
  const int eventOnly = p::mayHoldEventOnly(quality) && search(p::eventOnlyWord, quality) ? 1 : 0;
  const int lowBitrate = p::mayHoldLowBitrate(quality) && search(p::lowBitrate, quality) ? 1 : 0;
  result.score = {hevc, rank, eventOnly, lowBitrate, raw};

  // The display name.
  std::string w = removeBracketTags(prefix.rest);
  // The anchored patterns below begin with a letter ("VIP", "bein", "s sport", "exxen").
  w = replaceIfPossible(p::mayHoldVipBeforeBrand(w), p::vipBeforeBrand, w, "");
  const bool brand4K = p::mayHoldBrand4K(w) && search(p::brand4K, w);
  w = replaceIfPossible(p::mayHoldEventOnly(w), p::eventOnlyLoose, w, " ");
  w = replaceIfPossible(p::mayHoldLowBitrate(w), p::lowBitrate, w, " ");
  w = withoutTechnicalTags(w);
  w = replaceIfPossible(p::mayHoldLiveMarker(w), p::liveMarker, w, " ");
  if (std::optional<std::string> stripped = p::strippedEdgeSeparators(w)) {
    w = collapse(*stripped);
  } else {
    w = collapse(replaceAll(p::edgeSeparators, w, ""));
  }
  w = replaceIfPossible(p::mayHoldBeinSportPrefix(w), p::beinSportPrefix, w, "BEIN Sport ");
  w = replaceIfPossible(p::mayHoldSSportPrefix(w), p::sSportPrefix, w, "S Sport ");

  std::string d = w;
  if (auto brand = tables::brandDisplayName(foldedKey(foldSmallCapitals(w)))) d = *brand;
  if (auto number = p::mayHoldExxenNumber(d) ? capture(p::exxenNumber, d, 1) : std::nullopt;
      number && !number->empty() && search(p::sportWord, foldedText(item.categoryName))) {
    d = "EXXEN Sport " + *number;
  }
  if (brand4K) {
    const std::string key = foldedKey(foldSmallCapitals(d));
    if (key == "trt") d = "TRT 4K";
    if (key == "beinsport") d = "BEIN Sport 4K";
  }
  result.name = trim(d);

  // The key text: folded letters, digits, "+" and single blanks.
  std::string keyText = foldedText(result.name);
  for (std::string_view quote : {"\u2019", "'", "`", "\""}) {
    for (std::size_t at; (at = keyText.find(quote)) != std::string::npos;) {
      keyText.erase(at, quote.size());
    }
  }
  keyText = collapse(withoutOtherCharacters(p::keyTextStrip, keyText));

  std::string languages;
  const std::string languageText = foldedText(result.name + " " + item.categoryName);
  for (const tables::LanguageRow& row : tables::languagePatterns()) {
    if (search(row.pattern, languageText)) {
      if (!languages.empty()) languages.push_back(',');
      languages.append(row.tag);
    }
  }

  std::string mismatch;
  if (prefix.code && ofCategory && *prefix.code != *ofCategory) mismatch = "!" + *ofCategory;

  std::string groupKey = category.adult ? "adult|" : "";
  groupKey +=
      result.country ? *result.country : "unknown:" + normalisedCategoryText(item.categoryName);
  groupKey += mismatch;
  groupKey += "|";
  groupKey += languages;
  groupKey += "|";
  groupKey += keyText;
  result.groupKey = std::move(groupKey);
  return result;
}

}  // namespace velmora::LiveLineup
