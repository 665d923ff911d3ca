/*
 * Turns two panel replies into model values: a series' details into seasons of episodes, and a
 * guide listing into programmes in order of start. A reply with the wrong outer shape or too many
 * entries throws, while a defective episode or programme is dropped alone. parseSeriesInfo checks
 * the raw season lists, reads each candidate through episodeCandidate, then sorts the survivors
 * and cuts them into seasons. parseEPGListings reads through programmeEntry in the same way. Both
 * paths carry a set of keys already taken through the whole reply, so the first valid entry with a
 * key wins.
 */
#include "core/replies/series_readers.h"

#include <QByteArray>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/model/velmora_error.h"
#include "core/replies/panel_readers.h"
#include "core/text/icu_support.h"
#include "core/text/unicode.h"

namespace velmora {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

constexpr double kEarliestGuideStart = 946'684'800;  // 2000-01-01T00:00:00Z
constexpr double kLatestGuideEnd = 4'102'444'800;    // 2100-01-01T00:00:00Z
constexpr double kLongestProgramme = 86'400;
constexpr double kLargestSecondsValue = 9'999'999'999;  // larger values are milliseconds

// Unicode lower case; ASCII needs no ICU. The Kelvin sign lower-cases to "k", as in the
// stream lists.
std::string lowerCased(std::string_view text) {
  // Only non-ASCII text goes through ICU: "M", the Kelvin sign, "V" comes out as "mkv". The root
  // locale keeps the result independent of the system language; Turkish rules would turn "I" into
  // a dotless i.
  if (!text::isASCII(text)) {
    icu::UnicodeString unicode;
    text::assignUTF8(unicode, text);
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    text::appendUTF8(out, unicode);
    return out;
  }
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Identifiers are digit texts without leading zeros, so numeric order is length, then text.
bool numericTextLess(const std::string& a, const std::string& b) {
  // "9" sorts before "10" because it is shorter; comparing the texts alone would put "10" first.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Members of an object as a dictionary would hold them: keys are texts, so two spellings of one
// key are one key, and a repeated key keeps its last value.
std::vector<element> dictionaryValues(object source) {
  std::vector<element> values;
  std::unordered_map<std::string, std::size_t> slot;
  for (const auto& member : source) {
    // The index stored for a new key is the place the next push_back fills. Keys "1", "2", "1"
    // therefore give two values, with the third member's value in the first place.
    auto [it, inserted] = slot.try_emplace(text::canonicalKey(member.key), values.size());
    if (inserted) {
      values.push_back(member.value);
    } else {
      values[it->second] = member.value;
    }
  }
  return values;
}

const locale_t& cLocale() {
  // Created on first use and kept for the life of the process. Reading in the process locale could
  // expect a comma as the decimal separator.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// The C library's text-to-number reading over the whole text, in the C locale.
std::optional<double> wholeTextNumber(const std::string& text) {
  // strtod skips leading white space by itself, so it has to be refused here for the whole text to
  // count.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  char* end = nullptr;
  const double value = strtod_l(text.c_str(), &end, cLocale());
  // Text left over after the number means no number: "2024-01-01" stops after "2024" and is left
  // for the date reader. "inf" and "nan" do pass, so the caller must test for a finite value.
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// Standard Base64 only: a multiple of four, the standard alphabet, "=" only as padding.
std::optional<std::string> strictBase64Decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/';
    // Once one "=" has been seen, any other character ends the check, which keeps padding at the
    // end: "ab==" passes and "ab=c" does not.
    if (c == '=') {
      ++padding;
    } else if (!alphabet || padding > 0) {
      return std::nullopt;
    }
  }
  if (padding > 2) return std::nullopt;
  const auto decoded =
      QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                     QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return decoded.decoded.toStdString();
}

std::string guideTitleText(std::string_view raw) {
  // A plain title can look like Base64, so the decoded bytes must also read as text. "News"
  // decodes to 35 EC 2C, which is not valid UTF-8, and stays "News".
  if (auto decoded = strictBase64Decode(raw)) {
    if (text::isValidUTF8(*decoded) && !text::containsControlCharacter(*decoded)) return *decoded;
  }
  return std::string(raw);
}

std::optional<CatalogItem> episodeCandidate(object candidate, const CatalogItem& series,
                                            std::unordered_set<std::string>& accepted) {
  std::string id = panelIdentifier(field(candidate, "id"));
  if (id.empty() || accepted.count(id)) return std::nullopt;

  const auto rawExtension = jsonString(field(candidate, "container_extension"));
  std::string extension = rawExtension ? lowerCased(*rawExtension) : std::string();
  if (!isAllowedStreamExtension(extension)) return std::nullopt;

  // episodeNumber gives 0 for a missing, malformed or too large value, so one test covers them
  // all. Season 0 is dropped too.
  const std::int64_t season = episodeNumber(field(candidate, "season"), 999);
  if (season < 1) return std::nullopt;
  const std::int64_t number = episodeNumber(field(candidate, "episode_num"), 9'999);
  if (number < 1) return std::nullopt;

  object info;
  // "info" is optional: without a usable one the episode is kept, with the series' artwork and no
  // description.
  const JSONField infoValue = field(candidate, "info");
  const bool hasInfo = infoValue && infoValue->get_object().get(info) == simdjson::SUCCESS;

  std::string title = displayText(field(candidate, "title"), 512);
  if (title.empty()) title = std::to_string(number) + ". Bölüm";
  std::string artwork = hasInfo ? httpsURLString(field(info, "movie_image")) : std::string();
  if (artwork.empty()) artwork = series.artworkURL;
  std::string description = hasInfo ? displayText(field(info, "plot"), 8'192) : std::string();

  // The id is recorded only after every check has passed, so a defective entry does not block a
  // later valid one with the same id. It must also happen before the id is moved out below.
  accepted.insert(id);
  // Copied first because the title itself is moved away in the same constructor call.
  std::string sourceTitle = title;
  return CatalogItem(std::move(id), MediaKind::episode, std::move(title), series.categoryID,
                     series.categoryName, std::move(artwork), std::move(extension), series.scope,
                     series.id, season, number, std::move(description), std::move(sourceTitle), 0);
}

}  // namespace

// Reads a number from 1 to `maximum` out of a text or an identifier value; 0 stands for no usable
// number. Leading zeros in a text are accepted, so "007" gives 7.
std::int64_t episodeNumber(const JSONField& value, std::int64_t maximum) {
  std::string candidate;
  if (auto text = jsonString(value)) {
    candidate = std::string(*text);
  } else {
    candidate = panelIdentifier(value);
  }
  // Five digits at most keep the sum below 100,000, so it cannot overflow.
  if (candidate.empty() || candidate.size() > 5) return 0;
  std::int64_t number = 0;
  for (char c : candidate) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= maximum ? number : 0;
}

SeriesDetail parseSeriesInfo(object reply, const CatalogItem& series) {
  if (series.kind != MediaKind::series) throw VelmoraError(VelmoraError::invalidData);
  object seasonsObject;
  const JSONField episodesValue = field(reply, "episodes");
  if (!episodesValue || episodesValue->get_object().get(seasonsObject) != simdjson::SUCCESS) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  // The counts are checked on the raw lists before any episode is read.
  const std::vector<element> seasonValues = dictionaryValues(seasonsObject);
  // Too many seasons, or one oversized season, counts as malformed data; lists that each fit but
  // together exceed the maximum raise the limit error below.
  if (seasonValues.size() > kMaximumSeriesSeasons) throw VelmoraError(VelmoraError::invalidData);
  std::vector<simdjson::dom::array> seasonArrays;
  seasonArrays.reserve(seasonValues.size());
  std::size_t total = 0;
  for (element value : seasonValues) {
    simdjson::dom::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS ||
        array.size() > kMaximumSeriesEpisodes) {
      throw VelmoraError(VelmoraError::invalidData);
    }
    seasonArrays.push_back(array);
    total += array.size();
  }
  if (total > kMaximumSeriesEpisodes) throw VelmoraError(VelmoraError::limit);

  std::vector<CatalogItem> episodes;
  // Shared by all seasons, so an id listed under two of them is kept once, where it first appears.
  std::unordered_set<std::string> accepted;
  // The keys of the seasons object are gone by now; an episode's own "season" field decides where
  // it belongs.
  for (simdjson::dom::array array : seasonArrays) {
    for (element value : array) {
      object candidate;
      if (value.get_object().get(candidate) != simdjson::SUCCESS) continue;
      if (auto episode = episodeCandidate(candidate, series, accepted)) {
        episodes.push_back(std::move(*episode));
      }
    }
  }
  // Ids are unique here, so the last comparison settles every tie and the order does not depend on
  // the sort's internals.
  std::sort(episodes.begin(), episodes.end(), [](const CatalogItem& a, const CatalogItem& b) {
    if (a.season != b.season) return a.season < b.season;
    if (a.episode != b.episode) return a.episode < b.episode;
    return numericTextLess(a.id, b.id);
  });

  SeriesDetail detail{series, {}};
  for (CatalogItem& episode : episodes) {
    // Relies on the sort: episodes of one season are adjacent, so a change of number starts a new
    // season. A season without a valid episode does not appear.
    if (detail.seasons.empty() || detail.seasons.back().number != episode.season) {
      detail.seasons.push_back(Season{episode.season, {}});
    }
    detail.seasons.back().episodes.push_back(std::move(episode));
  }

  object info;
  const JSONField infoValue = field(reply, "info");
  if (infoValue && infoValue->get_object().get(info) == simdjson::SUCCESS) {
    if (auto rating = parseRating(info)) {
      // A rating from the reply replaces the one the series came with, except that an IMDb rating
      // never gives way to one from another source.
      const bool keepIMDb = detail.series.rating && detail.series.rating->isIMDb && !rating->isIMDb;
      if (!keepIMDb) detail.series.rating = rating;
    }
  }
  return detail;
}

// Numbers are turned into text first, so 1700000000 and "1700000000" take the same path. Other
// JSON types give nothing.
std::optional<double> programmeTime(const JSONField& value) {
  if (!value) return std::nullopt;
  std::string text;
  if (auto string = jsonString(value)) {
    text = std::string(*string);
  } else if (value->type() == element_type::INT64) {
    text = std::to_string(value->get_int64().value_unsafe());
  } else if (value->type() == element_type::UINT64) {
    text = std::to_string(value->get_uint64().value_unsafe());
  } else if (value->type() == element_type::DOUBLE) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value->get_double().value_unsafe());
    text.assign(buffer, result.ptr);
  } else {
    return std::nullopt;
  }
  if (auto number = wholeTextNumber(text); number && std::isfinite(*number)) {
    // 1,700,000,000,000 is above the bound and becomes 1,700,000,000 seconds; a ten-digit value
    // stays as it is.
    return *number > kLargestSecondsValue ? *number / 1000 : *number;
  }
  if (auto date = parseISO8601Date(std::string_view(text))) return unixSecondsFromDate(*date);
  return std::nullopt;
}

std::optional<Programme> programmeEntry(element value, ProgrammeKeys& seen) {
  object entry;
  if (value.get_object().get(entry) != simdjson::SUCCESS) return std::nullopt;
  const auto rawTitle = jsonString(field(entry, "title"));
  // This limit applies to the raw, possibly encoded title; the cleaned one is held to 512 below.
  if (!rawTitle || rawTitle->size() > 2'048) return std::nullopt;

  auto start = programmeTime(field(entry, "start_timestamp"));
  // The second field is tried when the first is unreadable as well as when it is absent.
  if (!start) start = programmeTime(field(entry, "start"));
  auto end = programmeTime(field(entry, "stop_timestamp"));
  if (!end) end = programmeTime(field(entry, "end_timestamp"));
  if (!end) end = programmeTime(field(entry, "end"));
  if (!start || !end) return std::nullopt;
  // Checking the start against the lower bound and the end against the upper one is enough, since
  // the start must precede the end. Exactly 24 hours still passes; zero length does not.
  if (*start < kEarliestGuideStart || *end > kLatestGuideEnd || !(*start < *end) ||
      *end - *start > kLongestProgramme) {
    return std::nullopt;
  }

  std::string title = cleanDisplayText(guideTitleText(*rawTitle), 512);
  if (title.empty()) return std::nullopt;
  // Titles that are one text under canonical equivalence are one title; the entry keeps its own.
  if (!seen.emplace(*start, text::canonicalKey(title)).second) return std::nullopt;
  return Programme{std::move(title), dateFromUnixSeconds(*start), dateFromUnixSeconds(*end)};
}

std::vector<Programme> parseEPGListings(object reply) {
  simdjson::dom::array listings;
  const JSONField value = field(reply, "epg_listings");
  if (!value || value->get_array().get(listings) != simdjson::SUCCESS ||
      listings.size() > kMaximumGuideEntries) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  std::vector<Programme> programmes;
  ProgrammeKeys seen;
  for (element entry : listings) {
    if (auto programme = programmeEntry(entry, seen)) programmes.push_back(std::move(*programme));
  }
  // Stable, so programmes with the same start but different titles keep the order of the reply.
  std::stable_sort(programmes.begin(), programmes.end(),
                   [](const Programme& a, const Programme& b) { return a.startsAt < b.startsAt; });
  return programmes;
}

}  // namespace velmora
