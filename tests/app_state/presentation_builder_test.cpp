// The home page built as each catalogue comes: the films' and series' part made for earlier
// catalogues is reused only where the fresh build would give the same page.
#include "app/state/presentation_builder.h"

#include <memory>
#include <string>
#include <vector>

#include "app_state/operations_fixture.h"
#include "core/browse/listing_facts.h"

namespace velmora {
namespace {

using testing::makeKindItem;

Catalog films(int count, const std::string& prefix) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < count; ++i) {
    CatalogItem item = makeKindItem(prefix + std::to_string(i), MediaKind::movie);
    item.releaseYear = i % 2 == 0 ? Discovery::featuredYear : 2001;
    item.categoryName = i % 3 == 0 ? "Dram" : "Aksiyon";
    if (i % 4 != 0) item.artworkURL = "https://img/" + item.id;
    items.push_back(std::move(item));
  }
  return Catalog(MediaKind::movie, std::move(items));
}

Catalog series(int count) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < count; ++i) {
    CatalogItem item = makeKindItem("s" + std::to_string(i), MediaKind::series);
    item.releaseYear = Discovery::featuredYear;
    item.artworkURL = "https://img/s" + std::to_string(i);
    items.push_back(std::move(item));
  }
  return Catalog(MediaKind::series, std::move(items));
}

Catalog channels(bool withAFilm) {
  std::vector<CatalogItem> items;
  for (const char* name : {"TR: TRT 1", "TR: Show TV", "DE: ZDF", "TR: ATV"}) {
    items.push_back(makeKindItem(std::string("c-") + name, MediaKind::live, name));
  }
  if (withAFilm) {
    CatalogItem film = makeKindItem("in-live", MediaKind::movie);
    film.releaseYear = Discovery::featuredYear;
    film.artworkURL = "https://img/in-live";
    items.insert(items.begin(), std::move(film));
  }
  return Catalog(MediaKind::live, std::move(items));
}

std::pair<BrowsePresentation, std::shared_ptr<const HomeFeaturedPart>> build(
    const std::array<Catalog, 3>& catalogs, const std::shared_ptr<const HomeFeaturedPart>& earlier,
    Date day, const std::vector<const Discovery::ListingFacts*>& facts = {}) {
  std::vector<std::vector<CatalogItem>> made;
  for (const Catalog& catalog : catalogs) made.push_back(Discovery::homeChannels(catalog.items()));
  std::vector<const std::vector<CatalogItem>*> parts;
  for (const std::vector<CatalogItem>& part : made) parts.push_back(&part);
  return buildHomePresentation(catalogs, parts, earlier, UUID(), day, {}, facts);
}

// The listing facts of each catalogue, as the store makes them when a catalogue comes.
struct CatalogFacts {
  explicit CatalogFacts(const std::array<Catalog, 3>& catalogs) {
    for (const Catalog& catalog : catalogs) {
      owned.push_back(std::make_unique<Discovery::ListingFacts>(catalog));
      given.push_back(owned.back().get());
    }
  }
  std::vector<std::unique_ptr<Discovery::ListingFacts>> owned;
  std::vector<const Discovery::ListingFacts*> given;
};

TEST(HomePresentationBuildTest, ReusesTheFeaturedPartOnlyWhereTheFreshBuildAgrees) {
  const Date day = dateFromUnixSeconds(1'772'355'600);  // 2026-03-01
  const Date nextDay = day + 86'400;
  const Catalog someFilms = films(40, "f"), otherFilms = films(40, "g"), someSeries = series(30);
  const std::array<Catalog, 3> before = {someFilms, someSeries, Catalog(MediaKind::live)};
  const auto earlier = build(before, nullptr, day).second;
  ASSERT_NE(earlier, nullptr);
  ASSERT_FALSE(earlier->featured.hero.empty());

  struct Case {
    const char* what;
    std::array<Catalog, 3> catalogs;
    Date day;
    bool reused;
  };
  const Case cases[] = {
      {"the channels came", {someFilms, someSeries, channels(false)}, day, true},
      {"nothing changed", before, day, true},
      {"an equal copy of the films", {films(40, "f"), someSeries, channels(false)}, day, false},
      {"other films", {otherFilms, someSeries, channels(false)}, day, false},
      {"the series went", {someFilms, Catalog(MediaKind::series), channels(false)}, day, false},
      {"a film among the channels", {someFilms, someSeries, channels(true)}, day, false},
      {"the next day", {someFilms, someSeries, channels(false)}, nextDay, false},
  };
  for (const Case& c : cases) {
    const auto [presentation, part] = build(c.catalogs, earlier, c.day);
    EXPECT_EQ(part == earlier, c.reused) << c.what;
    const BrowsePresentation fresh = build(c.catalogs, nullptr, c.day).first;
    EXPECT_EQ(presentation.hero, fresh.hero) << c.what;
    EXPECT_EQ(presentation.shelves, fresh.shelves) << c.what;
    // With the facts of these catalogues, and with those of the earlier ones (other lists'
    // facts where a catalogue changed), the fresh page again.
    for (const CatalogFacts& facts : {CatalogFacts(c.catalogs), CatalogFacts(before)}) {
      const BrowsePresentation withFacts = build(c.catalogs, nullptr, c.day, facts.given).first;
      EXPECT_EQ(withFacts.hero, fresh.hero) << c.what;
      EXPECT_EQ(withFacts.shelves, fresh.shelves) << c.what;
    }
    // The page of the catalogues joined, as the route's plain presentation makes it.
    std::vector<CatalogItem> joined;
    for (const Catalog& catalog : c.catalogs) {
      joined.insert(joined.end(), catalog.items().begin(), catalog.items().end());
    }
    const BrowsePresentation plain = buildPresentation(AppRoute::home, joined, "", UUID(), c.day);
    EXPECT_EQ(presentation.hero, plain.hero) << c.what;
    EXPECT_EQ(presentation.shelves, plain.shelves) << c.what;
  }
}

}  // namespace
}  // namespace velmora
