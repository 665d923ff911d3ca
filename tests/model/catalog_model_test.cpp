/*
 * Checks the value types of the catalogue from the smallest up: media kind and rating, then the
 * item, then the catalogue, seasons and series. Two factory functions build items with fixed
 * texts, so that a test states just the fields it is about. Much of it concerns value behaviour:
 * equality has to notice a change in a field, a copy must not see writes to another copy, and an
 * absent list is not an empty one. The catalogue test also compares addresses, because sharing a
 * list and writing in place cannot be seen from the contents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/content_rating.h"
#include "core/model/media_kind.h"
#include "core/model/series_detail.h"

namespace velmora {
namespace {

// Rating and both merged lists stay unset, and season and episode are 0; tests that need them
// assign them afterwards. The default source title is not empty, so the fallback to the title
// happens only when a test passes "".
CatalogItem makeItem(std::string id, MediaKind kind = MediaKind::movie, std::string seriesID = {},
                     std::string sourceTitle = "Kaynak") {
  return CatalogItem(std::move(id), kind, "Başlık", "5", "Aksiyon", "https://img/1.jpg", "mp4",
                     "acct:v1", std::move(seriesID), 0, 0, "Açıklama", std::move(sourceTitle),
                     2020);
}

// The series is fixed to "42". Season and episode are assigned after construction because makeItem
// passes 0 for both.
CatalogItem makeEpisode(std::string id, std::int64_t season, std::int64_t episode) {
  CatalogItem item = makeItem(std::move(id), MediaKind::episode, "42");
  item.season = season;
  item.episode = episode;
  return item;
}

TEST(MediaKind, RawValuesRoundTripAndMatchExactly) {
  // The rows that give nothing are near misses: another case, a blank on either side, no text, a
  // trailing NUL. The last one needs its explicit length of 5, since without it the view would end
  // before the NUL and read as plain "live".
  const std::vector<std::pair<std::string_view, std::optional<MediaKind>>> cases = {
      {"live", MediaKind::live},     {"movie", MediaKind::movie},
      {"series", MediaKind::series}, {"episode", MediaKind::episode},
      {"Live", std::nullopt},        {" live", std::nullopt},
      {"live ", std::nullopt},       {"", std::nullopt},
      {"MOVIE", std::nullopt},       {std::string_view("live\0", 5), std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(mediaKindFromRawValue(text), expected) << "'" << text << "'";
  }
  ASSERT_EQ(allMediaKinds.size(), 4u);
  EXPECT_EQ(allMediaKinds[0], MediaKind::live);
  EXPECT_EQ(allMediaKinds[3], MediaKind::episode);
  for (MediaKind kind : allMediaKinds) EXPECT_EQ(mediaKindFromRawValue(rawValue(kind)), kind);
}

TEST(MediaKind, HashesLikeItsRawText) {
  for (MediaKind kind : allMediaKinds) {
    // Both hashes are computed in the same run, so the test does not depend on the values a
    // standard library happens to produce.
    EXPECT_EQ(std::hash<MediaKind>{}(kind), std::hash<std::string_view>{}(rawValue(kind)));
  }
  std::unordered_set<MediaKind> set(allMediaKinds.begin(), allMediaKinds.end());
  EXPECT_EQ(set.size(), 4u);
}

TEST(ContentRating, EqualityComparesValueAsDoubleAndSource) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ((ContentRating{7.5, true}), (ContentRating{7.5, true}));
  EXPECT_NE((ContentRating{7.5, true}), (ContentRating{7.5, false}));
  EXPECT_NE((ContentRating{7.5, true}), (ContentRating{7.6, true}));
  // The two zeros have different bits but compare equal as doubles, so a bytewise comparison of
  // the struct would fail here.
  EXPECT_EQ((ContentRating{0.0, false}), (ContentRating{-0.0, false}));
  const ContentRating broken{nan, false};
  // NaN is not equal to itself, so a rating that holds it differs even from the same object. An
  // item with such a rating inherits this, as a later test shows.
  EXPECT_NE(broken, broken);
}

TEST(CatalogItem, RetitledKeepsEveryOtherField) {
  // Every field away from its default, so a field the copy leaves out shows.
  CatalogItem full("7", MediaKind::episode, "Bölüm 3", "10", "Yerli Diziler",
                   "https://img.example/a.jpg", "mkv", "acct:v1", "42", 2, 3, "Açıklama",
                   "Kaynak Adı", 2019);
  full.rating = ContentRating{7.5, true};
  full.otherMovieCategories = std::vector<Category>{{"11", "Dram"}};
  full.movieAliases = std::map<std::string, std::string>{{"8", "Bölüm 3 (HD)"}};

  const CatalogItem same = CatalogItem::retitled(full, full.title);
  EXPECT_EQ(same, full);
  // Byte for byte too, not only under canonical equivalence.
  EXPECT_EQ(same.sourceTitle, full.sourceTitle);
  // The dereferenced maps are compared as plain std::map, which goes by bytes, while the equality
  // of items accepts equivalent spellings.
  EXPECT_EQ(*same.movieAliases, *full.movieAliases);

  const CatalogItem renamed = CatalogItem::retitled(full, "Üçüncü Bölüm");
  EXPECT_EQ(renamed.title, "Üçüncü Bölüm");
  EXPECT_EQ(full.title, "Bölüm 3");
  // With the old title put back, the one permitted difference is gone, and a single comparison
  // covers the remaining fields.
  CatalogItem back = renamed;
  back.title = full.title;
  EXPECT_EQ(back, full);
}

TEST(CatalogItem, ConstructionFallsBackToTitleOnlyForEmptySourceTitle) {
  EXPECT_EQ(makeItem("1", MediaKind::movie, "", "").sourceTitle, "Başlık");
  // A single blank is not empty, so it is kept as given and the title does not replace it.
  EXPECT_EQ(makeItem("1", MediaKind::movie, "", " ").sourceTitle, " ");
  EXPECT_EQ(makeItem("1", MediaKind::movie, "", "Orijinal").sourceTitle, "Orijinal");

  const CatalogItem item = makeItem("1");
  EXPECT_FALSE(item.rating);
  EXPECT_FALSE(item.otherMovieCategories);
  EXPECT_FALSE(item.movieAliases);
  EXPECT_EQ(item.releaseYear, 2020);
  EXPECT_EQ(item.scope, "acct:v1");
}

TEST(CatalogItem, KeyJoinsKindSeriesAndID) {
  EXPECT_EQ(makeItem("1001", MediaKind::episode, "42").key(), "episode:42:1001");
  // An empty series keeps its place between the two colons, so movie 77 gives "movie::77". An
  // empty id likewise leaves the final colon standing.
  EXPECT_EQ(makeItem("77", MediaKind::movie).key(), "movie::77");
  EXPECT_EQ(makeItem("", MediaKind::live).key(), "live::");
  EXPECT_EQ(makeItem("9", MediaKind::series).key(), "series::9");
}

TEST(CatalogItem, BelongsToPrimaryAndMergedCategories) {
  CatalogItem item = makeItem("1");
  EXPECT_TRUE(item.belongsTo("5"));
  EXPECT_FALSE(item.belongsTo("7"));
  // Identifiers are not trimmed, and the empty identifier below does not stand for any category.
  EXPECT_FALSE(item.belongsTo(" 5"));
  EXPECT_FALSE(item.belongsTo(""));

  item.otherMovieCategories = std::vector<Category>{{"7", "Dram"}, {"9", "Komedi"}};
  for (const char* id : {"5", "7", "9"}) EXPECT_TRUE(item.belongsTo(id)) << id;
  EXPECT_FALSE(item.belongsTo("Dram"));  // titles are not identifiers
  EXPECT_FALSE(item.belongsTo("8"));
}

TEST(CatalogItem, EqualityCoversEveryField) {
  const CatalogItem base = makeItem("1");
  EXPECT_EQ(base, makeItem("1"));

  // Each change must move its field away from what makeItem sets, such as the year from 2020 to 0,
  // or the row fails. The last two rows turn an unset list into an empty one, which has to count
  // as a difference. Nothing ties this list to the members of CatalogItem, so a new field needs
  // its own row.
  const std::vector<std::pair<const char*, void (*)(CatalogItem&)>> changes = {
      {"id", [](CatalogItem& i) { i.id = "2"; }},
      {"kind", [](CatalogItem& i) { i.kind = MediaKind::series; }},
      {"title", [](CatalogItem& i) { i.title += "x"; }},
      {"categoryID", [](CatalogItem& i) { i.categoryID = "6"; }},
      {"categoryName", [](CatalogItem& i) { i.categoryName.clear(); }},
      {"artworkURL", [](CatalogItem& i) { i.artworkURL.clear(); }},
      {"extension", [](CatalogItem& i) { i.extension = "mkv"; }},
      {"scope", [](CatalogItem& i) { i.scope = "acct:v2"; }},
      {"seriesID", [](CatalogItem& i) { i.seriesID = "3"; }},
      {"season", [](CatalogItem& i) { i.season = 1; }},
      {"episode", [](CatalogItem& i) { i.episode = 1; }},
      {"description", [](CatalogItem& i) { i.description.clear(); }},
      {"sourceTitle", [](CatalogItem& i) { i.sourceTitle = "Başlık"; }},
      {"rating",
       [](CatalogItem& i) {
         i.rating = ContentRating{8, true};
       }},
      {"releaseYear", [](CatalogItem& i) { i.releaseYear = 0; }},
      {"otherMovieCategories absent vs empty",
       [](CatalogItem& i) { i.otherMovieCategories = std::vector<Category>{}; }},
      {"movieAliases absent vs empty",
       [](CatalogItem& i) { i.movieAliases = std::map<std::string, std::string>{}; }},
  };
  for (const auto& [name, change] : changes) {
    CatalogItem changed = base;
    change(changed);
    EXPECT_NE(base, changed) << name;
  }

  CatalogItem a = base, b = base;
  a.movieAliases =
      std::map<std::string, std::string>{{"tr", "Yüzüklerin Efendisi"}, {"en", "LOTR"}};
  // The same pairs in the other order: std::map sorts by key, so the order in which they are
  // written cannot matter. The later change from "LOTR" to "LotR" shows that case in a value does.
  b.movieAliases =
      std::map<std::string, std::string>{{"en", "LOTR"}, {"tr", "Yüzüklerin Efendisi"}};
  EXPECT_EQ(a, b);
  (*b.movieAliases)["en"] = "LotR";
  EXPECT_NE(a, b);

  a.rating = b.rating = ContentRating{std::numeric_limits<double>::quiet_NaN(), false};
  // Undoes the changed alias, so that the NaN rating is the only reason left for the items to
  // differ.
  b.movieAliases = a.movieAliases;
  EXPECT_NE(a, b);  // a NaN rating makes the items unequal
}

// The merge's lists live on the heap: a copied item must own its own lists, and the lists must
// take what a std::optional takes.
TEST(CatalogItem, MergedListsCopyDeeplyAndAssignLikeOptionals) {
  CatalogItem merged = makeItem("1");
  merged.otherMovieCategories = std::vector<Category>{{"7", "Dram"}};
  merged.movieAliases = std::map<std::string, std::string>{{"40", "mkv"}};

  CatalogItem copy = merged;
  copy.otherMovieCategories->push_back({"9", "Komedi"});
  (*copy.movieAliases)["41"] = "ts";
  // The copy now has two entries in each list. Storage shared between the items would show 2 here
  // as well.
  EXPECT_EQ(merged.otherMovieCategories->size(), 1u);
  EXPECT_EQ(merged.movieAliases->size(), 1u);

  CatalogItem assigned = makeItem("2");
  assigned = merged;
  // Clearing the source after the assignment proves that the assigned item does not lean on the
  // source's map.
  merged.movieAliases.reset();
  ASSERT_TRUE(assigned.movieAliases.has_value());
  EXPECT_EQ(assigned.movieAliases->at("40"), "mkv");

  CatalogItem moved = std::move(assigned);
  EXPECT_TRUE(moved.otherMovieCategories);
  EXPECT_EQ(moved.otherMovieCategories.value_or(std::vector<Category>{}).size(), 1u);

  const std::optional<std::map<std::string, std::string>> none;
  // Assigning an empty std::optional clears the list; it does not store an empty map.
  moved.movieAliases = none;
  EXPECT_FALSE(moved.movieAliases);
  EXPECT_EQ(moved.movieAliases, std::nullopt);
  moved.movieAliases = std::optional(std::map<std::string, std::string>{{"5", "mp4"}});
  // The member also converts back to a std::optional, with its contents.
  const std::optional<std::map<std::string, std::string>> standard = moved.movieAliases;
  EXPECT_EQ(standard, (std::map<std::string, std::string>{{"5", "mp4"}}));
  // The aliases of merged were reset above, so value() has nothing to return and throws as
  // std::optional does. The cast marks the result as deliberately unused.
  EXPECT_THROW(static_cast<void>(merged.movieAliases.value()), std::bad_optional_access);
}

TEST(Catalog, CopiesShareListsUntilOneIsMutated) {
  Catalog original(MediaKind::movie, {makeItem("1"), makeItem("2")}, {{"5", "Aksiyon"}});
  Catalog copy = original;
  // Equal addresses mean that copying the catalogue did not copy its lists.
  EXPECT_EQ(&copy.items(), &original.items());
  EXPECT_EQ(&copy.categories(), &original.categories());
  EXPECT_EQ(copy, original);

  // The first write gives the copy its own list, so the original keeps items 1 and 2 while the
  // copy has three.
  copy.mutableItems().push_back(makeItem("3"));
  copy.mutableCategories().clear();
  EXPECT_EQ(original.items().size(), 2u);
  EXPECT_EQ(original.categories().size(), 1u);
  EXPECT_EQ(copy.items().size(), 3u);
  EXPECT_NE(copy, original);

  // A sole owner mutates in place.
  const auto* before = &copy.items();
  // The copy got its own list at the push_back above and has not been copied since. With no other
  // owner to protect, the vector object stays at its address.
  copy.mutableItems().pop_back();
  EXPECT_EQ(&copy.items(), before);
  EXPECT_NE(copy, original);  // categories still differ
  // The items are back to 1 and 2, so restoring the cleared categories makes the catalogues equal
  // again.
  copy.setCategories(original.categories());
  EXPECT_EQ(copy, original);
}

TEST(Catalog, EmptyAndMovedFromCataloguesAreUsable) {
  Catalog empty;
  EXPECT_EQ(empty.kind(), MediaKind::live);
  EXPECT_TRUE(empty.items().empty());
  EXPECT_EQ(empty, Catalog(MediaKind::live));
  EXPECT_NE(empty, Catalog(MediaKind::series));

  Catalog source(MediaKind::series, {makeItem("1")});
  Catalog moved = std::move(source);
  EXPECT_EQ(moved.items().size(), 1u);
  EXPECT_TRUE(source.items().empty());  // NOLINT(bugprone-use-after-move): must stay valid
  // A moved-from catalogue can be written as well as read: it starts again from an empty list, so
  // one push gives size 1.
  source.mutableItems().push_back(makeItem("2"));
  EXPECT_EQ(source.items().size(), 1u);
  EXPECT_TRUE(empty.mutableCategories().empty());
}

TEST(SeriesDetail, EpisodesFollowStoredSeasonOrder) {
  // Season 2 is stored before season 1, and inside season 1 episode 2 comes before episode 1.
  // Sorting at either level would change the expected order 201, 102, 101.
  const SeriesDetail detail{makeItem("42", MediaKind::series),
                            {Season{2, {makeEpisode("201", 2, 1)}},
                             Season{1, {makeEpisode("102", 1, 2), makeEpisode("101", 1, 1)}}}};
  const auto episodes = detail.episodes();
  ASSERT_EQ(episodes.size(), 3u);
  EXPECT_EQ(episodes[0].id, "201");
  EXPECT_EQ(episodes[1].id, "102");
  EXPECT_EQ(episodes[2].id, "101");
  EXPECT_TRUE((SeriesDetail{makeItem("42", MediaKind::series), {}}).episodes().empty());
}

TEST(Season, IdentityIsTheNumberAndEqualityTheContents) {
  const Season a{1, {makeEpisode("101", 1, 1)}};
  const Season b{1, {}};
  // Two versions of season 1 share an identity even when one has no episodes, so id() cannot stand
  // in for a comparison of contents.
  EXPECT_EQ(a.id(), b.id());
  EXPECT_NE(a, b);
  EXPECT_EQ(a, (Season{1, {makeEpisode("101", 1, 1)}}));
}

}  // namespace
}  // namespace velmora
