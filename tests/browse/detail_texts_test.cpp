// The detail sheets' texts: the rating in Turkish digits, the facts lines and the sections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/browse/detail_texts.h"

namespace velmora {
namespace {

TEST(DetailTextsTest, RatingsReadInTurkishWithAtMostOneFractionDigit) {
  // 7.25 is exact in binary, so it is a true tie and shows that halves round up. 9.96 rounds to 10
  // and loses its fraction. A rating of 0 is still shown, while a value that is not finite gives
  // an empty text.
  const struct {
    ContentRating rating;
    const char* text;
  } rows[] = {
      {{7.25, true}, "IMDb 7,3/10"},
      {{8, false}, "Sağlayıcı puanı 8/10"},
      {{6.04, false}, "Sağlayıcı puanı 6/10"},
      {{9.96, true}, "IMDb 10/10"},
      {{0, true}, "IMDb 0/10"},
      {{std::numeric_limits<double>::quiet_NaN(), true}, ""},
      {{std::numeric_limits<double>::infinity(), false}, ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ratingText(row.rating), row.text) << row.rating.value;
  }
}

TEST(DetailTextsTest, FactsOfEpisodesFilmsChannelsAndSeries) {
  CatalogItem episode;
  episode.kind = MediaKind::episode;
  episode.season = 2;
  episode.episode = 5;
  episode.releaseYear = 2019;
  EXPECT_EQ(informationLine(itemInformation(episode)), "2. sezon · 5. bölüm  ·  2019");
  // Year 0 counts as unknown, and its separator disappears with it.
  episode.releaseYear = 0;
  EXPECT_EQ(informationLine(itemInformation(episode)), "2. sezon · 5. bölüm");

  CatalogItem film;
  film.kind = MediaKind::movie;
  EXPECT_TRUE(itemInformation(film).empty()) << "no year, no facts and no empty line";
  film.releaseYear = 1966;
  EXPECT_EQ(informationLine(itemInformation(film)), "1966");

  // Unlike the year, season and episode counts are printed even when they are zero.
  EXPECT_EQ(informationLine(seriesInformation(3, 24)), "3 sezon  ·  24 bölüm");
  EXPECT_EQ(informationLine(seriesInformation(0, 0)), "0 sezon  ·  0 bölüm");
}

// Series share the "Film" section. Episodes have a section of their own but keep the film symbol,
// so text and symbol cannot be derived from each other.
TEST(DetailTextsTest, SectionsAndTheirSymbols) {
  EXPECT_EQ(detailSection(MediaKind::movie), "Film");
  EXPECT_EQ(detailSection(MediaKind::series), "Film");
  EXPECT_EQ(detailSection(MediaKind::episode), "Bölüm");
  EXPECT_EQ(detailSection(MediaKind::live), "Canlı TV");
  EXPECT_EQ(detailSectionIcon(MediaKind::episode), "film");
  EXPECT_EQ(detailSectionIcon(MediaKind::live), "dot.radiowaves.left.and.right");
}

}  // namespace
}  // namespace velmora
