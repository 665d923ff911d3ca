#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The line-up's fixed reference data and the text forms that make panel names comparable with
// its keys. Every table is built once per process on first use (thread-safe static
// initialisation) and only read afterwards.
namespace velmora::LiveLineup {

// NFKC, case and diacritic folding, dotless ı as i, lower case; punctuation and blanks stay.
std::string foldedText(std::string_view text);

// NFKC, then every small-capital letter (as a character of its own) replaced by its ASCII
// capital: "ᴛʀᴛ ʜᴅ" gives "TRT HD".
std::string foldSmallCapitals(std::string_view text);

namespace detail {
// foldSmallCapitals by way of ICU's NFKC for any text: what its fast path must equal.
std::string foldSmallCapitalsUnicode(std::string_view text);
}  // namespace detail

// The key under which a name meets the tables: foldedKey of the small-capital folding, then
// the group-key alias when there is one ("TV2" gives "teve2").
std::string channelKey(std::string_view name);

namespace tables {

struct LanguageRow {
  std::string_view tag;
  std::string_view alternatives;
  std::string_view pattern;  // "\b(?:" + alternatives + ")\b", a registered constant
};

struct CountryNameRow {
  std::string_view code;
  std::vector<std::string_view> alternatives;
};

// Lookups; each gives nothing for an unknown key.
std::optional<char32_t> smallCapital(char32_t letter);
std::optional<double> positionByKey(std::string_view key);
std::optional<std::string_view> aliasByKey(std::string_view key);
std::optional<std::string_view> groupKeyAlias(std::string_view key);
std::optional<std::string_view> countryCodeAlias(std::string_view code);
std::optional<std::string_view> brandDisplayName(std::string_view key);
std::optional<double> categoryDefaultPosition(std::string_view categoryID);
bool isNationalChannelKey(std::string_view key);
bool isNewsChannelKey(std::string_view key);
bool isISOCountryCode(std::string_view code);

// In table order.
const std::vector<LanguageRow>& languagePatterns();
const std::vector<CountryNameRow>& countryNamePatterns();

// Sizes, for the tests that hold the tables to their row counts.
struct Sizes {
  std::size_t smallCapitals, groupKeyAliases, channelPositions, displayAliases, positionByKey,
      aliasByKey, nationalChannelKeys, newsChannelKeys, brandDisplayNames, languagePatterns,
      countryCodeAliases, isoCountryCodes, countryNamePatterns, categoryDefaultPositions;
};
Sizes sizes();

}  // namespace tables

}  // namespace velmora::LiveLineup
