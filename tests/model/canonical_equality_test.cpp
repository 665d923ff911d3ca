/*
 * Writes pairs of spellings into the text fields of the model values and checks that equality
 * gives the verdict the shared table of pairs records. Most checks go through one helper: a test
 * hands it a base value and a list of named setters, and it writes each pair into two copies of
 * that base. Alias maps of different shape, the set of watched keys and the category lookup are
 * checked directly instead. Every test builds its own values, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/model/account.h"
#include "core/model/account_details.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/personal_library.h"
#include "core/model/programme.h"
#include "core/model/series_detail.h"
#include "core/model/session_state.h"
#include "core/model/shelf.h"
#include "core/model/viewer_profile.h"
#include "core/model/welcome_offer.h"
#include "model/canonical_spellings.h"

// Every equality over text that comes from outside holds canonically equivalent spellings
// equal, field by field, while the values keep the spelling they were given.
namespace velmora {
namespace {

using testing::Spelling;
using testing::spellings;

// One text that can be reached from a Value, with a label for failure messages. A setter function,
// rather than a pointer to a member, also reaches nested text, such as the first item of a shelf
// or a key of a map.
template <class Value>
struct TextField {
  const char* name;
  std::function<void(Value&, const std::string&)> set;
};

// Sets one field to each spelling of every row and compares the two values.
template <class Value>
void expectCanonicalFields(const Value& base, const std::vector<TextField<Value>>& fields) {
  for (const TextField<Value>& field : fields) {
    for (const Spelling& s : spellings()) {
      // Both copies start from the same base, so the text written next is the only thing that can
      // differ. For the row "case" the two spellings differ only in m and M, s.equal is false, and
      // the copies must therefore be unequal.
      Value a = base;
      Value b = base;
      field.set(a, s.a);
      field.set(b, s.b);
      EXPECT_EQ(a == b, s.equal) << field.name << ": " << s.what;
      // The swapped order catches an equality that depends on which side it walks, as a comparison
      // of maps or sets easily can.
      EXPECT_EQ(b == a, s.equal) << field.name << ": " << s.what << " (swapped)";
      EXPECT_EQ(a != b, !s.equal) << field.name << ": " << s.what;
    }
  }
}

CatalogItem makeItem() {
  CatalogItem item("12", MediaKind::movie, "Başlık", "5", "Aksiyon", "https://img.example/1.jpg",
                   "mp4", "acct:v1", "", 0, 0, "Açıklama", "Kaynak", 2020);
  // Both lists need an entry here: the setters below dereference them and write to element 0 and
  // to the alias "40", which an absent list would not allow.
  item.otherMovieCategories = std::vector<Category>{{"7", "Dram"}};
  item.movieAliases = std::map<std::string, std::string>{{"40", "mkv"}};
  return item;
}

TEST(CanonicalEquality, CatalogItemTextFields) {
  using F = TextField<CatalogItem>;
  expectCanonicalFields<CatalogItem>(
      makeItem(),
      {
          F{"id", [](CatalogItem& i, const std::string& t) { i.id = t; }},
          F{"title", [](CatalogItem& i, const std::string& t) { i.title = t; }},
          F{"categoryID", [](CatalogItem& i, const std::string& t) { i.categoryID = t; }},
          F{"categoryName", [](CatalogItem& i, const std::string& t) { i.categoryName = t; }},
          F{"artworkURL", [](CatalogItem& i, const std::string& t) { i.artworkURL = t; }},
          F{"extension", [](CatalogItem& i, const std::string& t) { i.extension = t; }},
          F{"scope", [](CatalogItem& i, const std::string& t) { i.scope = t; }},
          F{"seriesID", [](CatalogItem& i, const std::string& t) { i.seriesID = t; }},
          F{"description", [](CatalogItem& i, const std::string& t) { i.description = t; }},
          F{"sourceTitle", [](CatalogItem& i, const std::string& t) { i.sourceTitle = t; }},
          F{"other category id",
            [](CatalogItem& i, const std::string& t) { (*i.otherMovieCategories)[0].id = t; }},
          F{"other category title",
            [](CatalogItem& i, const std::string& t) { (*i.otherMovieCategories)[0].title = t; }},
          F{"alias value",
            [](CatalogItem& i, const std::string& t) { (*i.movieAliases)["40"] = t; }},
          F{"alias key",
            [](CatalogItem& i, const std::string& t) {
              // A map key cannot be edited in place, so the whole map is replaced. The entry "41"
              // is the same on both sides, and equality then depends on matching t with its other
              // spelling, although std::map itself orders these keys by their bytes.
              i.movieAliases = std::map<std::string, std::string>{{"41", "ts"}, {t, "mkv"}};
            }},
      });
}

TEST(CanonicalEquality, AliasMapsOfDifferentSizesOrKeysDiffer) {
  CatalogItem a = makeItem();
  CatalogItem b = makeItem();
  (*b.movieAliases)["41"] = "mkv";
  // Every alias of a is also in b here, so a comparison that only looked up the entries of a would
  // call them equal. The number of entries has to count too.
  EXPECT_NE(a, b);
  b.movieAliases = std::map<std::string, std::string>{{"41", "mkv"}};
  // Now both maps have one entry with the value "mkv", and only the key, "40" against "41", tells
  // them apart.
  EXPECT_NE(a, b);
}

TEST(CanonicalEquality, CatalogueValuesCompareTheirTextsCanonically) {
  using C = TextField<Category>;
  expectCanonicalFields<Category>(
      Category{"5", "Aksiyon"},
      {C{"id", [](Category& c, const std::string& t) { c.id = t; }},
       C{"title", [](Category& c, const std::string& t) { c.title = t; }}});

  using S = TextField<Shelf>;
  // The item title shows that the shelf compares its items by their own canonical equality and not
  // by bytes.
  expectCanonicalFields<Shelf>(
      Shelf{"trending", "Gündemde", {makeItem()}},
      {S{"id", [](Shelf& s, const std::string& t) { s.id = t; }},
       S{"title", [](Shelf& s, const std::string& t) { s.title = t; }},
       S{"item title", [](Shelf& s, const std::string& t) { s.items[0].title = t; }}});

  using L = TextField<Catalog>;
  // The two copies start out sharing their lists, and the mutable accessors give a copy its own
  // list before the write. Were the list still shared, the second write would reach both copies
  // and every row expected to be unequal would fail.
  expectCanonicalFields<Catalog>(
      Catalog(MediaKind::movie, {makeItem()}, {{"5", "Aksiyon"}}),
      {L{"item title", [](Catalog& c, const std::string& t) { c.mutableItems()[0].title = t; }},
       L{"category title",
         [](Catalog& c, const std::string& t) { c.mutableCategories()[0].title = t; }}});

  CatalogItem series = makeItem();
  series.kind = MediaKind::series;
  using D = TextField<SeriesDetail>;
  // The episode title lies two lists down, in a season and then in its episodes, so equality has
  // to stay canonical through both.
  expectCanonicalFields<SeriesDetail>(
      SeriesDetail{series, {Season{1, {makeItem()}}}},
      {D{"series title", [](SeriesDetail& d, const std::string& t) { d.series.title = t; }},
       D{"episode title",
         [](SeriesDetail& d, const std::string& t) { d.seasons[0].episodes[0].title = t; }}});

  using P = TextField<Programme>;
  expectCanonicalFields<Programme>(
      Programme{"Haber", 10, 20},
      {P{"title", [](Programme& p, const std::string& t) { p.title = t; }}});
}

TEST(CanonicalEquality, SessionValuesCompareTheirTextsCanonically) {
  const Account account{"acct", "1234", "Aylık", 1000.0, true, false, "Aktif", TrialCountdown{}};
  using A = TextField<Account>;
  expectCanonicalFields<Account>(
      account, {A{"id", [](Account& a, const std::string& t) { a.id = t; }},
                A{"codeSuffix", [](Account& a, const std::string& t) { a.codeSuffix = t; }},
                A{"packageTitle", [](Account& a, const std::string& t) { a.packageTitle = t; }},
                A{"message", [](Account& a, const std::string& t) { a.message = t; }}});

  const WelcomeOffer offer{"pending", true, 1, 2, 3, 12'500, 19'950};
  using W = TextField<WelcomeOffer>;
  expectCanonicalFields<WelcomeOffer>(
      offer, {W{"state", [](WelcomeOffer& o, const std::string& t) { o.state = t; }}});

  using S = TextField<SessionState>;
  // The base must hold an offer, because the last setter writes through welcomeOffer. The account
  // and the offer are the values tested alone above; here a change inside either must also make
  // the whole session differ.
  expectCanonicalFields<SessionState>(
      SessionState{account, offer, "acct:v1/general-content-v2"},
      {S{"sourceScope", [](SessionState& s, const std::string& t) { s.sourceScope = t; }},
       S{"account message", [](SessionState& s, const std::string& t) { s.account.message = t; }},
       S{"offer state", [](SessionState& s, const std::string& t) { s.welcomeOffer->state = t; }}});

  // The parse result is dereferenced at once, so this text has to be a valid UUID. Both copies
  // carry the same one, which leaves the name to decide.
  const ViewerProfile anna{*UUID::parse("00000000-0000-4000-8000-000000000001"), "Anna"};
  using V = TextField<ViewerProfile>;
  expectCanonicalFields<ViewerProfile>(
      anna, {V{"name", [](ViewerProfile& p, const std::string& t) { p.name = t; }}});

  using D = TextField<AccountDetails>;
  // One profile is needed in the list, since the last setter writes to profiles[0].
  expectCanonicalFields<AccountDetails>(
      AccountDetails("Ada", "Yılmaz", "ada@example.com", "+90", {anna}),
      {D{"firstName", [](AccountDetails& d, const std::string& t) { d.firstName = t; }},
       D{"lastName", [](AccountDetails& d, const std::string& t) { d.lastName = t; }},
       D{"email", [](AccountDetails& d, const std::string& t) { d.email = t; }},
       D{"phone", [](AccountDetails& d, const std::string& t) { d.phone = t; }},
       D{"profile name", [](AccountDetails& d, const std::string& t) { d.profiles[0].name = t; }}});

  using L = TextField<PersonalLibrary>;
  // The watched key setter inserts and does not replace, so each set ends up with "episode:42:1"
  // and one spelling. The sets are equal only if those second members count as the same text.
  expectCanonicalFields<PersonalLibrary>(
      PersonalLibrary{{makeItem()}, {"episode:42:1"}},
      {L{"favourite title",
         [](PersonalLibrary& l, const std::string& t) { l.favorites[0].title = t; }},
       L{"watched key",
         [](PersonalLibrary& l, const std::string& t) { l.watchedEpisodeKeys.insert(t); }}});
}

TEST(CanonicalEquality, WatchedKeysAreOneMemberPerTextAndKeepTheFirstSpelling) {
  // The same letter ü written as one code point (C3 BC) and as u followed by a combining diaeresis
  // (CC 88): different bytes, one text.
  const std::string precomposed = "episode:\xC3\xBC:1";
  const std::string decomposed = "episode:u\xCC\x88:1";
  PersonalLibrary library;
  library.watchedEpisodeKeys.insert(precomposed);
  // An equal member is already there, so this insert changes nothing: three inserts leave two
  // members.
  library.watchedEpisodeKeys.insert(decomposed);
  library.watchedEpisodeKeys.insert("episode:42:1");
  ASSERT_EQ(library.watchedEpisodeKeys.size(), 2u);
  EXPECT_TRUE(library.watchedEpisodeKeys.contains(decomposed));
  EXPECT_TRUE(library.watchedEpisodeKeys.contains(precomposed));
  // Looking up the decomposed spelling gives back the stored member, which still has the spelling
  // inserted first.
  EXPECT_EQ(*library.watchedEpisodeKeys.find(decomposed), precomposed);

  // Same members in another order and spelling.
  PersonalLibrary other;
  other.watchedEpisodeKeys.insert("episode:42:1");
  other.watchedEpisodeKeys.insert(decomposed);
  EXPECT_EQ(library, other);
  // This set now has three members against two, so the libraries must differ although all members
  // of the first are in the second.
  other.watchedEpisodeKeys.insert("episode:42:2");
  EXPECT_NE(library, other);
}

TEST(CanonicalEquality, CategoryMembershipComparesIdentifiersCanonically) {
  for (const Spelling& s : spellings()) {
    CatalogItem item = makeItem();
    item.categoryID = s.a;
    EXPECT_EQ(item.belongsTo(s.b), s.equal) << s.what;
    // The primary category goes back to "5", which is no spelling in the table, so from here only
    // the merged category can match s.b.
    item.categoryID = "5";
    (*item.otherMovieCategories)[0].id = s.a;
    EXPECT_EQ(item.belongsTo(s.b), s.equal) << s.what << " (other category)";
  }
}

}  // namespace
}  // namespace velmora
