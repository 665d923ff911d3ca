#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/lineup/folded_needles.h"
#include "core/text/icu_support.h"
#include "core/text/unicode.h"

// Every ICU pattern the line-up runs, written exactly as the engine receives it. They are
// compiled with no flags through the shared pattern cache; case is ignored only where a pattern
// begins with "(?i)". One test compiles each of them.
namespace velmora::LiveLineup::patterns {

// Pre-checks: a pattern whose every match must contain one of a few texts cannot match a name
// without them, so the engine is spared. Each is tied to its pattern by a seeded test.

// Whether `text` contains one of `needles` (lower-case ASCII), ASCII letters compared without
// case.
inline bool containsWithoutCase(std::string_view text,
                                std::initializer_list<std::string_view> needles) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
  for (std::string_view needle : needles) {
    for (std::size_t at = 0; at + needle.size() <= text.size(); ++at) {
      std::size_t i = 0;
      while (i < needle.size() && lower(text[at + i]) == needle[i]) ++i;
      if (i == needle.size()) return true;
    }
  }
  return false;
}

// Every pattern below that needs "24" has it as digits, which have no other case.
inline bool mayHoldTwentyFour(std::string_view text) {
  return text.find("24") != std::string_view::npos;
}

// For patterns that ignore case, on any text: non-ASCII text is read as detail::mayHoldFolded
// reads it (ignoring case "k" and "s" also match the Kelvin sign and the long s, and a ligature
// matches its letters, so those are never refused).
inline bool mayHoldWithoutCase(std::string_view text,
                               std::initializer_list<std::string_view> needles) {
  return detail::mayHoldFolded(text, needles);
}

// For patterns that keep case: ASCII needles found by bytes, exact on any UTF-8 text.
inline bool containsAny(std::string_view text, std::initializer_list<std::string_view> needles) {
  for (std::string_view needle : needles) {
    if (text.find(needle) != std::string_view::npos) return true;
  }
  return false;
}

// For a pattern anchored at the start by one of `letters` (lower-case ASCII, case ignored):
// the first character decides, read as detail::mayStartFolded reads it.
inline bool mayStartWithoutCase(std::string_view text, std::string_view letters) {
  return detail::mayStartFolded(text, letters);
}

// Cleaning of a name.
inline constexpr std::string_view lineBreakOrControl =
    R"re((?i)<br\s*/?\s*>|[\x00-\x1f\x7f-\x9f])re";
// Every match holds "<" or a C0 or C1 control (C1 is 0xC2 0x80-0x9F in UTF-8).
inline bool mayHoldLineBreakOrControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == '<') return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      return true;
    }
  }
  return false;
}
inline constexpr std::string_view leadingFuboTag = R"re((?i)^\s*\[\s*fubotv\s*\]\s*)re";
// "[" has no case forms; every match holds it and "fubotv".
inline bool mayHoldFuboTag(std::string_view text) {
  return text.find('[') != std::string_view::npos && mayHoldWithoutCase(text, {"fubotv"});
}
inline constexpr std::string_view qualityGluedTo724 =
    R"re((?i)\b(fhd|uhd|hevc|hd|sd)(?=7\s*/\s*24))re";
inline constexpr std::string_view sevenTwentyFourGluedToLive =
    R"re((?i)(7\s*/\s*24)(?=canl[ıi]))re";
inline constexpr std::string_view countryPrefixWithQuality =
    R"re((?i)^([a-z]{2,3}?)\s*(fhd|fullhd|hd|sd|uhd|4k|1080[pi]|720p)(?:\s*[•·|:\-]+\s*|\s+))re";
inline constexpr std::string_view countryPrefix = R"re((?i)^([a-z]{2,3})\s*[•·|:\-]+\s*)re";
inline constexpr std::string_view leadingCountryWord = R"re((?i)^([a-z]{2,3})(?:\s|$))re";
inline constexpr std::string_view notLetterDigitOrSpace = R"re([^\p{L}\p{N}\s])re";

// Quality marks, tested on the folded quality text.
inline constexpr std::string_view hevcMark = R"re(\b(?:hevc|h[.\s_-]?265|x265)\b)re";
inline bool mayHoldHevcMark(std::string_view text) {
  return containsAny(text, {"hevc", "265"});
}
inline constexpr std::string_view rawMark = R"re(\braw\b)re";
inline constexpr std::string_view rank4K = R"re(\b(?:4k|uhd|2160[pi]?)\b)re";
inline constexpr std::string_view rankSD = R"re(\b(?:sd|480[pi]?|576[pi]?)\b)re";
inline constexpr std::string_view rank720 = R"re(\b720[pi]?\b)re";
inline constexpr std::string_view rankFullHD = R"re(\b(?:fhd|full[\s_-]*hd|1080[pi])\b)re";
inline bool mayHoldFullHD(std::string_view text) {
  return containsAny(text, {"fhd", "full", "1080"});
}
inline constexpr std::string_view rankHD = R"re(\bhd\b)re";
inline constexpr std::string_view eventOnlyWord =
    R"re((?i)\b(?:macta(?:\s+aktif)?|sadece\s+(?:ist(?:anbul)?[.\s]*)?mac(?:lari)?|mac(?:lar)?\s*(?:zamani|saatinde|gunu|aktif)|yayin\s*(?:zamani|sirasinda)\s*(?:aktif|acik)?|event[\s_-]*only|live[\s_-]*events?[\s_-]*only|only\s+(?:during\s+)?events?|only\s+matches|matches\s+only)\b)re";
// Every match of `eventOnlyWord` and `eventOnlyLoose` holds "mac" (the ASCII spelling of
// "maç"), "yayin" or "only".
inline bool mayHoldEventOnly(std::string_view text) {
  return mayHoldWithoutCase(text, {"mac", "yayin", "only"});
}
inline constexpr std::string_view lowBitrate =
    R"re((?i)\b(?:kota\s*dostu|low(?:\s+(?:bitrate|bandwidth))?|d[üu][şs][üu]k(?:\s+(?:bitrate|bant))?)\b)re";

inline bool mayHoldLowBitrate(std::string_view text) {
  return mayHoldWithoutCase(text, {"kota", "low", "dusuk"});
}

// Brackets and the tags they may hold.
inline constexpr std::string_view bracketGroup = R"re(\[([^\]]*)\]|\(([^)]*)\)|\{([^}]*)\})re";
// Whether `bracketGroup` is found in `text`: exactly when an opener has its own closer
// somewhere after it. Asked first, so a run of lone openers never spends the engine's time.
inline bool holdsBracketGroup(std::string_view text) {
  constexpr std::array<std::array<char, 2>, 3> pairs = {{{'[', ']'}, {'(', ')'}, {'{', '}'}}};
  for (const auto& [open, close] : pairs) {
    const std::size_t at = text.find(open);
    if (at != std::string_view::npos && text.find(close, at + 1) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}
inline constexpr std::string_view providerTag =
    R"re(^(?:fubotv|fibra|sat|orange|live\s*events?)$)re";
// Case counts here, so the first byte decides.
inline bool mayBeProviderTag(std::string_view text) {
  return !text.empty() && std::string_view("fsol").find(text.front()) != std::string_view::npos;
}
inline constexpr std::string_view sevenTwentyFourMarker = R"re(\b7\s*[/x]\s*24(?:\s+canli)?\b)re";
inline constexpr std::string_view separatorRun = R"re([\s.,:;_\-/]+)re";
// Whether replacing `separatorRun` by nothing leaves nothing, that is every character is in its
// class. Any other ASCII character but the vertical tab stays, so it answers false; else, on
// ASCII text without a vertical tab (where "\s" is tab, line feed, form feed, carriage return
// and space), true; nothing otherwise.
inline std::optional<bool> onlySeparators(std::string_view text) {
  bool decided = true;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\v') {
      decided = false;
    } else if (std::string_view("\t\n\f\r .,:;_-/").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return decided ? std::optional<bool>(true) : std::nullopt;
}

// Removal of tags from the working name.
inline constexpr std::string_view vipBeforeBrand =
    R"re((?i)^VIP\s+(?=be[iıİ]n\s*sports?|s\s*sport|exxen\b))re";
inline constexpr std::string_view brand4K = R"re((?i)^\s*(trt|bein\s*sports?)\s*4k(?:\s|$))re";
inline bool mayHoldBrand4K(std::string_view text) {
  return text.find('4') != std::string_view::npos && mayHoldWithoutCase(text, {"4k"});
}
inline constexpr std::string_view eventOnlyLoose =
    R"re((?i)(?:ma[çc]ta(?:\s+akt[iıİ]f)?|sadece\s+(?:[iıİ]st(?:anbul)?[.\s]*)?ma[çc](?:lar[ıi])?|ma[çc](?:lar)?\s*(?:zaman[ıi]|saat[iıİ]nde|g[üu]n[üu]|akt[iıİ]f)|yay[ıi]n\s*(?:zaman[ıi]|s[ıi]ras[ıi]nda)\s*(?:akt[iıİ]f|a[çc][ıi]k)?|event[\s_-]*only|live[\s_-]*events?[\s_-]*only|only\s+(?:during\s+)?events?|only\s+matches|matches\s+only))re";
inline constexpr std::string_view technicalTag =
    R"re((?i)\b(?:full[\s_-]*hd|fhd|1080[pi]|720[pi]?|480[pi]?|576[pi]?|2160[pi]?|4k|uhd|hd|sd|raw|hevc|h[.\s_-]?26[45]|x26[45]|avc|mpeg[\s_-]*ts|m3u8|hls|(?:25|30|50|60|100|120)\s*(?:fps|hz)|\d+(?:[.,]\d+)?\s*(?:kbps|mbps|mbit))\b)re";
// Read by hand on most texts: detail::replacedTechnicalTags (technical_tag_scan.h).
inline constexpr std::string_view liveMarker =
    R"re((?i)\b7\s*[/x]\s*24(?:\s+canl[ıi])?\b|\b(?:canl[ıi]\s*yay[ıi]n|canl[ıi])\s*$)re";
// Every `liveMarker` match holds "24" or "canl" (c, a, n and l have no case forms outside ASCII).
inline bool mayHoldLiveMarker(std::string_view text) {
  return mayHoldTwentyFour(text) || containsWithoutCase(text, {"canl"});
}
inline constexpr std::string_view edgeSeparators = R"re(^[\s•·|:\-]+|[\s•·|:\-]+$)re";
// replaceAll(edgeSeparators, text, "") by hand: the matches are the run of set characters that
// starts the text and the one that ends it (a final line terminator is itself in the set, so
// "$" before it adds nothing). Exact where both runs stop at an ASCII character (or meet);
// nothing otherwise, or when a removal would meet ill-formed UTF-8, which the engine turns into
// U+FFFD.
inline std::optional<std::string> strippedEdgeSeparators(std::string_view text) {
  const auto inSet = [](char c) {
    return std::string_view("\t\n\v\f\r |:-").find(c) != std::string_view::npos;
  };
  std::size_t begin = 0;
  while (begin < text.size() && inSet(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && inSet(text[end - 1])) --end;
  const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (begin < end && (!ascii(text[begin]) || !ascii(text[end - 1]))) return std::nullopt;
  if ((begin > 0 || end < text.size()) && !text::isValidUTF8(text)) return std::nullopt;
  return std::string(text.substr(begin, end - begin));
}
inline constexpr std::string_view beinSportPrefix =
    R"re((?i)^be[iıİ]n\s*sports?\s*(?=\d|MAX\b|PLUS\b|$))re";
inline constexpr std::string_view sSportPrefix = R"re((?i)^s\s*sport\s*(?=\d|MAX\b|PLUS\b|$))re";
inline constexpr std::string_view exxenNumber = R"re((?i)^exxen\s*(?:sport\s*)?(\d+))re";
// Each of the four brand patterns begins with its own letter, and every match holds "sport" or
// "exxen" ("vip" before one of the others).
inline bool mayHoldVipBeforeBrand(std::string_view text) {
  return mayStartWithoutCase(text, "v") && mayHoldWithoutCase(text, {"sport", "exxen"});
}
inline bool mayHoldBeinSportPrefix(std::string_view text) {
  return mayStartWithoutCase(text, "b") && mayHoldWithoutCase(text, {"sport"});
}
inline bool mayHoldSSportPrefix(std::string_view text) {
  return mayStartWithoutCase(text, "s") && mayHoldWithoutCase(text, {"sport"});
}
inline bool mayHoldExxenNumber(std::string_view text) {
  return mayStartWithoutCase(text, "e") && mayHoldWithoutCase(text, {"exxen"});
}
inline constexpr std::string_view sportWord = R"re(\b(?:spor|sport|sports)\b)re";
inline constexpr std::string_view keyTextStrip = R"re([^\p{L}\p{N}+\s])re";
// Both character-class patterns are read by code point: detail::replacedOutsideClass.

// Language words, one pattern per tag: "\b(?:" + the table's alternatives + ")\b".
inline constexpr std::string_view languageArabic = R"re(\b(?:arabic|arapca)\b)re";
inline constexpr std::string_view languageGerman = R"re(\b(?:german|deutsch|almanca)\b)re";
inline constexpr std::string_view languageEnglish = R"re(\b(?:english|ingilizce|eng)\b)re";
inline constexpr std::string_view languageSpanish = R"re(\b(?:spanish|espanol|ispanyolca)\b)re";
inline constexpr std::string_view languageFrench = R"re(\b(?:french|francais|fransizca)\b)re";
inline constexpr std::string_view languageItalian = R"re(\b(?:italian|italiano|italyanca)\b)re";
inline constexpr std::string_view languageKurdish = R"re(\b(?:kurdish|kurtce)\b)re";
inline constexpr std::string_view languagePortuguese =
    R"re(\b(?:portuguese|portugues|portekizce)\b)re";
inline constexpr std::string_view languageRussian = R"re(\b(?:russian|rusca)\b)re";
inline constexpr std::string_view languageTurkish = R"re(\b(?:turkish|turkce)\b)re";

// Classification.
inline constexpr std::string_view categoryRadio = R"re(radyo|radio)re";
inline constexpr std::string_view categoryMusic = R"re(muzik|music)re";
inline constexpr std::string_view categoryLocal = R"re(yoresel|yerel|local|regional)re";
inline constexpr std::string_view categoryThemed =
    R"re(7\s*[/x]\s*24|sinema|cinema|yerli dizi|yabanci dizi|ambiyans)re";
inline bool mayBeThemed(std::string_view text) {
  return containsAny(text, {"24", "sinema", "cinema", "yerli dizi", "yabanci dizi", "ambiyans"});
}
inline constexpr std::string_view beinSportNumbered = R"re(^beinsport(?:max|plus)?[0-9]+$)re";
inline constexpr std::string_view tivibuSport = R"re(^tivibusport?([0-9]+|4k)?$)re";
inline constexpr std::string_view trailingDigits = R"re(([0-9]+)$)re";
inline constexpr std::string_view sSportPlus = R"re(^ssportplus[0-9]+$)re";
inline constexpr std::string_view exxenSport = R"re(^exxen(?:sports?)?[0-9]+$)re";
inline constexpr std::string_view beinConnect = R"re(^beinconne?ct|^beinconnet)re";
inline constexpr std::string_view religious = R"re(dini|religio|diyanet)re";
inline constexpr std::string_view documentary =
    R"re(belgesel|documenta(?:ry|ire)|nature|discovery|nat geo)re";
inline constexpr std::string_view kids =
    R"re(cocuk|kids?|child|cartoon|nick(?:elodeon)?|minika|baby)re";
inline constexpr std::string_view news = R"re(haber|news|cnn|bbc world|bulten)re";
inline constexpr std::string_view sports =
    R"re(spor|sport|futbol|football|bein|dazn|nfl|nba|laliga|liga de campeones|eurosport)re";
inline constexpr std::string_view arabicCategory = R"re(^(?:arabic|arabia|middle east)(?:\W|$))re";
inline constexpr std::string_view kurdishCategory = R"re(^(?:kurdish|ku)(?:\W|$))re";
inline constexpr std::string_view latamCategory = R"re(^(?:latin america|latam)(?:\W|$))re";
inline constexpr std::string_view turkishCategory =
    R"re(^(?:turkish|turkce|turkiye|turkey)(?:\W|$))re";
inline constexpr std::string_view titleCountryPrefix =
    R"re(^(tr|de|fr|uk|gb|us|usa|it|es|pt|bg|gr|se|dk|ru|br|col|ku)(?=[\s•·|:\-]))re";

struct NamedPattern {
  std::string_view name;
  std::string_view text;
};

// The registry, for the test that compiles them all.
inline constexpr std::array all = {
    NamedPattern{"lineBreakOrControl", lineBreakOrControl},
    NamedPattern{"leadingFuboTag", leadingFuboTag},
    NamedPattern{"qualityGluedTo724", qualityGluedTo724},
    NamedPattern{"sevenTwentyFourGluedToLive", sevenTwentyFourGluedToLive},
    NamedPattern{"countryPrefixWithQuality", countryPrefixWithQuality},
    NamedPattern{"countryPrefix", countryPrefix},
    NamedPattern{"leadingCountryWord", leadingCountryWord},
    NamedPattern{"notLetterDigitOrSpace", notLetterDigitOrSpace},
    NamedPattern{"hevcMark", hevcMark},
    NamedPattern{"rawMark", rawMark},
    NamedPattern{"rank4K", rank4K},
    NamedPattern{"rankSD", rankSD},
    NamedPattern{"rank720", rank720},
    NamedPattern{"rankFullHD", rankFullHD},
    NamedPattern{"rankHD", rankHD},
    NamedPattern{"eventOnlyWord", eventOnlyWord},
    NamedPattern{"lowBitrate", lowBitrate},
    NamedPattern{"bracketGroup", bracketGroup},
    NamedPattern{"providerTag", providerTag},
    NamedPattern{"sevenTwentyFourMarker", sevenTwentyFourMarker},
    NamedPattern{"separatorRun", separatorRun},
    NamedPattern{"vipBeforeBrand", vipBeforeBrand},
    NamedPattern{"brand4K", brand4K},
    NamedPattern{"eventOnlyLoose", eventOnlyLoose},
    NamedPattern{"technicalTag", technicalTag},
    NamedPattern{"liveMarker", liveMarker},
    NamedPattern{"edgeSeparators", edgeSeparators},
    NamedPattern{"beinSportPrefix", beinSportPrefix},
    NamedPattern{"sSportPrefix", sSportPrefix},
    NamedPattern{"exxenNumber", exxenNumber},
    NamedPattern{"sportWord", sportWord},
    NamedPattern{"keyTextStrip", keyTextStrip},
    NamedPattern{"languageArabic", languageArabic},
    NamedPattern{"languageGerman", languageGerman},
    NamedPattern{"languageEnglish", languageEnglish},
    NamedPattern{"languageSpanish", languageSpanish},
    NamedPattern{"languageFrench", languageFrench},
    NamedPattern{"languageItalian", languageItalian},
    NamedPattern{"languageKurdish", languageKurdish},
    NamedPattern{"languagePortuguese", languagePortuguese},
    NamedPattern{"languageRussian", languageRussian},
    NamedPattern{"languageTurkish", languageTurkish},
    NamedPattern{"categoryRadio", categoryRadio},
    NamedPattern{"categoryMusic", categoryMusic},
    NamedPattern{"categoryLocal", categoryLocal},
    NamedPattern{"categoryThemed", categoryThemed},
    NamedPattern{"beinSportNumbered", beinSportNumbered},
    NamedPattern{"tivibuSport", tivibuSport},
    NamedPattern{"trailingDigits", trailingDigits},
    NamedPattern{"sSportPlus", sSportPlus},
    NamedPattern{"exxenSport", exxenSport},
    NamedPattern{"beinConnect", beinConnect},
    NamedPattern{"religious", religious},
    NamedPattern{"documentary", documentary},
    NamedPattern{"kids", kids},
    NamedPattern{"news", news},
    NamedPattern{"sports", sports},
    NamedPattern{"arabicCategory", arabicCategory},
    NamedPattern{"kurdishCategory", kurdishCategory},
    NamedPattern{"latamCategory", latamCategory},
    NamedPattern{"turkishCategory", turkishCategory},
    NamedPattern{"titleCountryPrefix", titleCountryPrefix},
};

}  // namespace velmora::LiveLineup::patterns
