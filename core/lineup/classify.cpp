#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/lineup/lineup_patterns.h"
#include "core/lineup/lineup_regex.h"
#include "core/lineup/live_lineup.h"
#include "core/text/folding.h"
#include "core/text/icu_support.h"
#include "core/text/unicode.h"

#include <unicode/locid.h>

namespace velmora::LiveLineup {

namespace {

namespace p = patterns;
using detail::capture;
using detail::search;

constexpr std::array<std::string_view, 8> kBeinSportsKeys = {
    "beinsport1", "beinsport2",    "beinsport3",    "beinsport4",
    "beinsport5", "beinsportmax1", "beinsportmax2", "beinsport4k"};

// A position that is not a finite number (a digit run too long for a double) cannot be stored
// in the memo's JSON, so it falls back to the position of unplaced channels.
constexpr double kUnplacedPosition = 1000;

double sportsPosition(std::string_view key, bool& found) {
  found = true;
  for (std::size_t k = 0; k < kBeinSportsKeys.size(); ++k) {
    if (key == kBeinSportsKeys[k]) return 76 + static_cast<double>(k + 1) / 100;
  }
  if (search(p::beinSportNumbered, key)) return 76.9;
  if (search(p::tivibuSport, key)) {
    if (key.ends_with("4k")) return 84.9;
    double n = 0;
    if (auto digits = capture(p::trailingDigits, key, 1)) {
      // ASCII digits only, so the C library reads them whatever the locale.
      n = std::strtod(digits->c_str(), nullptr);
    }
    return 84 + n / 100;
  }
  if (search(p::sSportPlus, key)) return 88.5;
  if (search(p::exxenSport, key)) return 89.5;
  if (search(p::beinConnect, key)) return 91.5;
  found = false;
  return 0;
}

// The verdicts of categoryID that read the category alone, which every channel of a category
// shares: kept for the last category a thread met (channels come in runs of one category).
struct CategoryVerdicts {
  bool adult = false;
  std::optional<std::string_view> own;  // "radio", "music", "local" or "themed"
};

CategoryVerdicts verdictsOf(std::string_view category) {
  CategoryVerdicts v;
  v.adult = containsAdultKeyword(category);
  if (search(p::categoryRadio, category)) {
    v.own = "radio";
  } else if (search(p::categoryMusic, category)) {
    v.own = "music";
  } else if (search(p::categoryLocal, category)) {
    v.own = "local";
  } else if (p::mayBeThemed(category) && search(p::categoryThemed, category)) {
    v.own = "themed";
  }
  return v;
}

const CategoryVerdicts& lastVerdictsOf(std::string_view category) {
  thread_local std::string lastCategory;
  thread_local CategoryVerdicts last;
  thread_local bool known = false;
  if (!known || lastCategory != category) {
    last = verdictsOf(category);
    lastCategory.assign(category);
    known = true;
  }
  return last;
}

// The verdicts of countryID that read the category alone, kept for the last category a thread
// met, as above.
struct CategoryRegion {
  std::optional<std::string_view> region;  // "arabic", "kurdish" or "latam"
  bool turkish = false;
};

const CategoryRegion& lastRegionOf(std::string_view category) {
  thread_local std::string lastCategory;
  thread_local CategoryRegion last;
  thread_local bool known = false;
  if (!known || lastCategory != category) {
    last = CategoryRegion{};
    if (search(p::arabicCategory, category)) {
      last.region = "arabic";
    } else if (search(p::kurdishCategory, category)) {
      last.region = "kurdish";
    } else if (search(p::latamCategory, category)) {
      last.region = "latam";
    }
    last.turkish = search(p::turkishCategory, category);
    lastCategory.assign(category);
    known = true;
  }
  return last;
}

// foldedText of the last category name a thread met.
const std::string& foldedCategory(const std::string& categoryName) {
  thread_local std::string lastName;
  thread_local std::string lastFolded;
  thread_local bool known = false;
  if (!known || lastName != categoryName) {
    lastFolded = foldedText(categoryName);
    lastName = categoryName;
    known = true;
  }
  return lastFolded;
}

}  // namespace

std::string categoryID(std::string_view category, std::string_view key, std::string_view name) {
  const CategoryVerdicts& verdicts = lastVerdictsOf(category);
  if (verdicts.adult) return "adult";
  if (tables::isNationalChannelKey(key)) return "national";
  if (verdicts.own) return std::string(*verdicts.own);
  std::string t(category);
  t.push_back(' ');
  t.append(name);
  if (search(p::documentary, t)) return "documentary";
  if (search(p::kids, t)) return "kids";
  if (tables::isNewsChannelKey(key)) return "news";
  if (search(p::news, t)) return "news";
  if (search(p::sports, t)) return "sports";
  return "national";
}

std::string countryID(const std::optional<std::string>& country, std::string_view category,
                      std::string_view sourceTitle) {
  if (country) {
    std::string candidate = *country == "CO" ? "latam" : *country;
    for (char& c : candidate) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& id : countries()) {
      if (id == candidate) return candidate;
    }
  }
  const CategoryRegion& region = lastRegionOf(category);
  if (region.region) return std::string(*region.region);
  if (country) return "other";
  if (region.turkish) return "tr";
  // Root lower-casing: "I" becomes "i", as in the prefixes the rule lists. The title is read in
  // NFC, so that each spelling of it gives the same answer.
  icu::UnicodeString title;
  text::assignUTF8(title, text::canonicalKey(text::trimmed(sourceTitle)));
  title.toLower(icu::Locale::getRoot());
  std::string lowered;
  text::appendUTF8(lowered, title);
  if (auto prefix = capture(p::titleCountryPrefix, lowered, 1)) {
    if (*prefix == "uk") return "gb";
    if (*prefix == "usa") return "us";
    if (*prefix == "col") return "latam";
    if (*prefix == "ku") return "kurdish";
    return *prefix;
  }
  return "other";
}

LiveInfo classify(const Description& description, const CatalogItem& item) {
  const std::string key = channelKey(description.name);
  const std::string category = foldedCategory(item.categoryName);
  const std::string name = foldedText(description.name);

  LiveInfo info;
  info.categoryID = categoryID(category, key, name);
  info.name = description.name;

  std::optional<double> position;
  const std::string_view tableKey = tables::aliasByKey(key).value_or(key);
  position = tables::positionByKey(tableKey);
  if (!position && info.categoryID == "sports") {
    bool found = false;
    const double sports = sportsPosition(key, found);
    if (found) position = sports;
  }
  if (!position && search(p::religious, category)) position = 247.5;
  if (!position) position = tables::categoryDefaultPosition(info.categoryID);
  info.position = position && std::isfinite(*position) ? *position : kUnplacedPosition;

  info.countryID = countryID(description.country, category, item.sourceTitle);
  return info;
}

}  // namespace velmora::LiveLineup
