/*
 * Turns ratings, items and counts into Turkish display texts. ratingText wraps a label and "/10"
 * around the number decimalText gets from ICU, while the two information functions return separate
 * facts that informationLine can join. The formatter is the only state kept between calls.
 */
#include "core/browse/detail_texts.h"

#include <cmath>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace velmora {

namespace {

std::string decimalText(double value) {
  // Immutable once made, so one formatter serves every thread.
  static const icu::number::LocalizedNumberFormatter formatter =
      icu::number::NumberFormatter::withLocale(icu::Locale("tr", "TR"))
          .precision(icu::number::Precision::minMaxFraction(0, 1))
          .roundingMode(UNUM_ROUND_HALFUP);  // 7.25 reads 7,3, as a viewer expects
  // Both ICU calls share one status, so a single check covers them; a failure returns an empty
  // text.
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
  std::string out;
  if (U_FAILURE(status)) return out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string ratingText(const ContentRating& rating) {
  if (!std::isfinite(rating.value)) return {};
  const std::string prefix = rating.isIMDb ? "IMDb " : "Sağlayıcı puanı ";
  const std::string value = decimalText(rating.value);
  // Without a number the label goes too, rather than leaving "IMDb /10".
  if (value.empty()) return {};
  return prefix + value + "/10";
}

std::vector<std::string> itemInformation(const CatalogItem& item) {
  std::vector<std::string> facts;
  if (item.kind == MediaKind::episode) {
    facts.push_back(std::to_string(item.season) + ". sezon · " + std::to_string(item.episode) +
                    ". bölüm");
  }
  // A film with no positive year yields an empty list.
  if (item.releaseYear > 0) facts.push_back(std::to_string(item.releaseYear));
  return facts;
}

std::vector<std::string> seriesInformation(std::size_t seasons, std::size_t episodes) {
  return {std::to_string(seasons) + " sezon", std::to_string(episodes) + " bölüm"};
}

std::string informationLine(const std::vector<std::string>& facts) {
  std::string line;
  for (const std::string& fact : facts) {
    // Two spaces each side set facts apart from the single-spaced dot within one: "2. sezon · 5.
    // bölüm  ·  2024".
    if (!line.empty()) line += "  ·  ";
    line += fact;
  }
  return line;
}

std::string_view detailSection(MediaKind kind) noexcept {
  switch (kind) {
    case MediaKind::live: return "Canlı TV";
    case MediaKind::episode: return "Bölüm";
    case MediaKind::movie:
    case MediaKind::series: break;
  }
  // Outside the switch, so a value matching no case also gets a title.
  return "Film";
}

std::string_view detailSectionIcon(MediaKind kind) noexcept {
  // Episodes have their own title but share the film symbol.
  return kind == MediaKind::live ? "dot.radiowaves.left.and.right" : "film";
}

}  // namespace velmora
