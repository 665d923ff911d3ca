/*
 * Checks how the favourites and watched lists of a library reply turn into a PersonalReferenceSet,
 * and how such references are then keyed, sorted and matched against a catalogue item. The parsing
 * tests build JSON text with the small entry helpers, send it through parse() with a session at
 * source version "v3" unless they pass another, and compare the returned set with a literal one.
 * Two outcomes are kept apart throughout: a bad entry is skipped in silence, while a bad list
 * fails the whole read with invalidData. The later tests construct references directly and need no
 * JSON. No state is shared between the tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/error_testing.h"
#include "core/lineup/live_projection.h"
#include "core/repository/personal_references.h"

namespace velmora {
namespace {

using testing::errorOf;

// Sets just the account and the source version; the other fields keep their defaults. The version
// decides whether an entry is kept, so it has to agree with the "v3" written into the entry
// helpers.
ProviderSession sessionWithVersion(std::string sourceVersion) {
  ProviderSession session;
  session.accountID = "acct";
  session.sourceVersion = std::move(sourceVersion);
  return session;
}

// Parses `{"v": <valueJSON>}` (or `{}` for an empty text) and reads the value of "v".
PersonalReferenceSet parse(const std::string& valueJSON, bool watchedList,
                           const ProviderSession& session = sessionWithVersion("v3")) {
  // The text is pasted in unquoted, so the caller chooses the JSON type: "null" gives a field that
  // is present but null, "\"[]\"" gives a string, and the empty text gives no field at all.
  // ValuesThatFailTheWholeRead relies on these being different inputs.
  const JSONObjectReply reply = jsonObject(valueJSON.empty() ? "{}" : "{\"v\":" + valueJSON + "}");
  return parsePersonalReferences(field(reply.object, "v"), session, watchedList);
}

// The id is placed between quotes without escaping, so pass plain digits. The entry is accepted
// only in a favourites read at version "v3"; the watched list skips films.
std::string favourite(const std::string& id) {
  return R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":")" + id + "\"}";
}

// The series is fixed at "7", so two entries differ only by their id.
std::string watchedEpisode(const std::string& id) {
  return R"({"source":"personal","sourceVersion":"v3","kind":"episode","seriesId":"7","id":")" +
         id + "\"}";
}

// Ids start at 1 because "0" is skipped as an id, and they are distinct because the result is a
// set: only then does the parsed size equal the count. arrayOf(3, favourite) holds the ids "1",
// "2" and "3"; a count of zero gives "[]".
std::string arrayOf(std::size_t count, std::string (*entry)(const std::string&)) {
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) out += ',';
    out += entry(std::to_string(i + 1));
  }
  return out + "]";
}

// One entry read alone, under the rules of the list that watchedList selects.
struct EntryCase {
  const char* name;
  bool watchedList;
  std::string entry;
  std::optional<PersonalReference> expected;  // nothing: the entry is skipped
};

// The skipped rows mostly change one detail of an accepted entry, so a failing row points at the
// rule that broke. Keep that when adding rows: an entry wrong in two ways would still be skipped
// if one of the two checks were lost.
TEST(PersonalReferencesTest, EachEntryIsAcceptedOrSkipped) {
  // The expected id is text whether the reply sent "42" or 42, and the series id of a film is
  // empty.
  const auto movie = [](std::string id) {
    return PersonalReference{MediaKind::movie, std::move(id), "", "v3"};
  };
  // A key that is present with null is not the same as an absent key: "seriesId": null
  // disqualifies a favourite, whereas an unknown key with null is ignored. Ids must be in plain
  // decimal form, so "042", 0 and 4.5 are skipped rather than normalised, and "07" is refused as a
  // series id too.
  const std::vector<EntryCase> cases = {
      {"movie favourite", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":"42"})", movie("42")},
      {"numeric id", false, R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":42})",
       movie("42")},
      {"live favourite", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"live","id":"5"})",
       PersonalReference{MediaKind::live, "5", "", "v3"}},
      {"series favourite", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"series","id":"9"})",
       PersonalReference{MediaKind::series, "9", "", "v3"}},
      {"watched episode", true,
       R"({"source":"personal","sourceVersion":"v3","kind":"episode","seriesId":"7","id":"1001"})",
       PersonalReference{MediaKind::episode, "1001", "7", "v3"}},
      {"watched episode, numeric ids", true,
       R"({"source":"personal","sourceVersion":"v3","kind":"episode","seriesId":7,"id":1001})",
       PersonalReference{MediaKind::episode, "1001", "7", "v3"}},
      {"unknown keys ignored", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":"42","extra":null})",
       movie("42")},

      {"leading zero", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":"042"})", std::nullopt},
      {"zero", false, R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":0})",
       std::nullopt},
      {"no id", false, R"({"source":"personal","sourceVersion":"v3","kind":"movie"})",
       std::nullopt},
      {"fractional id", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":4.5})", std::nullopt},
      {"favourite with null seriesId", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":"42","seriesId":null})",
       std::nullopt},
      {"favourite with seriesId", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"series","id":"9","seriesId":"9"})",
       std::nullopt},
      {"favourite episode", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"episode","seriesId":"7","id":"1"})",
       std::nullopt},
      {"watched movie", true,
       R"({"source":"personal","sourceVersion":"v3","kind":"movie","id":"42"})", std::nullopt},
      {"watched episode without seriesId", true,
       R"({"source":"personal","sourceVersion":"v3","kind":"episode","id":"1001"})", std::nullopt},
      {"watched episode, bad seriesId", true,
       R"({"source":"personal","sourceVersion":"v3","kind":"episode","seriesId":"07","id":"1"})",
       std::nullopt},
      {"panel source", false, R"({"source":"panel","sourceVersion":"v3","kind":"movie","id":"42"})",
       std::nullopt},
      {"no source", false, R"({"sourceVersion":"v3","kind":"movie","id":"42"})", std::nullopt},
      {"source not text", false, R"({"source":1,"sourceVersion":"v3","kind":"movie","id":"42"})",
       std::nullopt},
      {"other source version", false,
       R"({"source":"personal","sourceVersion":"v2","kind":"movie","id":"42"})", std::nullopt},
      {"no source version", false, R"({"source":"personal","kind":"movie","id":"42"})",
       std::nullopt},
      {"kind in other case", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"Movie","id":"42"})", std::nullopt},
      {"unknown kind", false,
       R"({"source":"personal","sourceVersion":"v3","kind":"film","id":"42"})", std::nullopt},
      {"kind not text", false, R"({"source":"personal","sourceVersion":"v3","kind":1,"id":"42"})",
       std::nullopt},
      {"not an object", false, R"("movie:42")", std::nullopt},
      {"null entry", false, "null", std::nullopt},
      {"nested array", false, "[]", std::nullopt},
  };
  // Each entry gets an array and a read of its own, so no other entry can hide its result. A
  // skipped entry must give an empty set and no error.
  for (const EntryCase& c : cases) {
    const PersonalReferenceSet read = parse("[" + c.entry + "]", c.watchedList);
    if (c.expected) {
      EXPECT_EQ(read, PersonalReferenceSet{*c.expected}) << c.name;
    } else {
      EXPECT_TRUE(read.empty()) << c.name;
    }
  }
}

// A byte comparison would skip this entry, since the reply's version starts with U+212A and the
// session's with an ASCII "K". The escape sits in a raw literal, so it is the JSON parser that
// decodes it.
TEST(PersonalReferencesTest, SourceVersionComparesCanonicallyAndKeepsTheSessionsText) {
  // U+212A KELVIN SIGN is canonically "K".
  const PersonalReferenceSet read =
      parse(R"([{"source":"personal","sourceVersion":"\u212a-1","kind":"movie","id":"42"}])", false,
            sessionWithVersion("K-1"));
  // The expected version is the session's "K-1", not the spelling in the reply, so later
  // comparisons with the session's text need no normalising.
  EXPECT_EQ(read, (PersonalReferenceSet{{MediaKind::movie, "42", "", "K-1"}}));
}

TEST(PersonalReferencesTest, BadEntriesDoNotStopTheOthersAndDuplicatesCollapse) {
  // Five entries go in: "42", the number 17, "042", "42" again and "7". The second and third are
  // skipped and the repeated "42" adds nothing, which leaves two references.
  const PersonalReferenceSet read = parse("[" + favourite("42") + ",17," + favourite("042") + "," +
                                              favourite("42") + "," + favourite("7") + "]",
                                          false);
  EXPECT_EQ(read, (PersonalReferenceSet{{MediaKind::movie, "42", "", "v3"},
                                        {MediaKind::movie, "7", "", "v3"}}));
}

// Here the list itself is wrong, not an entry in it: an object, a missing field, null, a string
// that merely looks like an array, a number and a boolean. Treating any of them as an empty list
// would pass a broken reply off as a library without entries. A real empty array stays valid for
// both lists.
TEST(PersonalReferencesTest, ValuesThatFailTheWholeRead) {
  for (bool watchedList : {false, true}) {
    for (const std::string value : {"{}", "", "null", "\"[]\"", "42", "true"}) {
      EXPECT_EQ(errorOf([&] { parse(value, watchedList); }), VelmoraError::invalidData)
          << value << " watched=" << watchedList;
    }
    EXPECT_TRUE(parse("[]", watchedList).empty());
  }
}

// The limits are inclusive: 500 favourites and 20,000 watched episodes pass, one more fails the
// read instead of cutting the list short.
TEST(PersonalReferencesTest, CountLimitsCountEntriesNotAcceptedOnes) {
  EXPECT_EQ(parse(arrayOf(500, favourite), false).size(), 500u);
  EXPECT_EQ(errorOf([&] { parse(arrayOf(501, favourite), false); }), VelmoraError::invalidData);
  // Over the limit fails even when no entry would have been kept.
  std::string junk = "[0";
  // The text already holds one 0, so 500 more make 501 entries. None of them is an object, so a
  // limit applied to accepted entries would see zero and let the list through.
  for (int i = 0; i < 500; ++i) junk += ",0";
  EXPECT_EQ(errorOf([&] { parse(junk + "]", false); }), VelmoraError::invalidData);

  // This size is far beyond the favourites limit, so it also shows that watchedList selects the
  // limit as well as the entry rules.
  EXPECT_EQ(parse(arrayOf(20'000, watchedEpisode), true).size(), 20'000u);
  EXPECT_EQ(errorOf([&] { parse(arrayOf(20'001, watchedEpisode), true); }),
            VelmoraError::invalidData);
}

// A key is kind, series id and id joined by colons. The series part stays in place when empty,
// hence the two colons in "movie::42". The source version "v3" does not appear in it.
TEST(PersonalReferencesTest, KeysHaveTheFormOfItemKeys) {
  EXPECT_TRUE(referenceKeys({}).empty());
  const PersonalReference film{MediaKind::movie, "42", "", "v3"};
  const PersonalReference episode{MediaKind::episode, "1001", "7", "v3"};
  std::vector<std::string> keys = referenceKeys({film, episode});
  // Sorted here so that the test does not depend on the order in which referenceKeys returns the
  // keys.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"episode:7:1001", "movie::42"}));

  CatalogItem item;
  item.kind = MediaKind::episode;
  item.seriesID = "7";
  item.id = "1001";
  // Watched state is looked up by comparing key strings, so the reference and the catalogue item
  // must build exactly the same text. A change to one format has to be made in the other.
  EXPECT_EQ(episode.key(), item.key());
}

// Ids compare as text, not as numbers, so "1000" comes before "42" and "9" comes last. The three
// references with id "42" differ in kind, and their versions "a", "b" and "c" mark their input
// order, which the sort must keep.
TEST(PersonalReferencesTest, SortIsTextOrderAndStable) {
  std::vector<PersonalReference> references = {
      {MediaKind::movie, "42", "", "a"},   {MediaKind::series, "100", "", "v"},
      {MediaKind::live, "42", "", "b"},    {MediaKind::movie, "9", "", "v"},
      {MediaKind::movie, "1000", "", "v"}, {MediaKind::series, "42", "", "c"},
  };
  sortPersonalReferences(references);
  std::vector<std::string> order;
  for (const PersonalReference& reference : references) {
    order.push_back(reference.id + "/" + reference.sourceVersion);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"100/v", "1000/v", "42/a", "42/b", "42/c", "9/v"}));
}

// Leaves movieAliases and the other fields at their defaults, so a film made here can match by its
// own id alone.
CatalogItem itemOf(std::string id, MediaKind kind) {
  CatalogItem item;
  item.id = std::move(id);
  item.kind = kind;
  return item;
}

// The filter starts from an item and returns the references that mean it. No session is passed in,
// so the source version plays no part: movie99 carries "old" and is still kept.
TEST(PersonalReferencesTest, FilterKeepsTheReferencesThatDenoteTheItem) {
  const PersonalReference movie42{MediaKind::movie, "42", "", "v3"};
  const PersonalReference movie99{MediaKind::movie, "99", "", "old"};
  const PersonalReference series42{MediaKind::series, "42", "", "v3"};
  const PersonalReference live5{MediaKind::live, "5", "", "v3"};
  const PersonalReference live6{MediaKind::live, "6", "", "v3"};
  const PersonalReference liveUnknown{MediaKind::live, "8", "", "v3"};
  const PersonalReference liveOrphan{MediaKind::live, "9", "", "v3"};
  // Id "42" occurs both as a film and as a series, so a filter that forgot to compare kinds would
  // return too much.
  const PersonalReferenceSet all = {movie42, movie99,     series42,  live5,
                                    live6,   liveUnknown, liveOrphan};

  // Channels 5 and 6 are one group whose canonical item is 6; 9 maps to an id with no item.
  const LiveProjection projection(Catalog(MediaKind::live, {itemOf("6", MediaKind::live)}),
                                  {{"5", "6"}, {"6", "6"}, {"9", "77"}}, {});

  // The film's own id matches movie99 and its alias "42" matches movie42. series42 has the same id
  // text but stays out, because aliases count for films only.
  CatalogItem film = itemOf("99", MediaKind::movie);
  film.movieAliases = std::map<std::string, std::string>{{"42", "Başka Ad"}};

  struct Case {
    const char* name;
    CatalogItem item;
    const LiveProjection* projection;
    PersonalReferenceSet expected;
  };
  // A live reference is followed through the projection to its canonical item, and that item must
  // be the one asked for. For item "6", live5 goes 5 to 6 and live6 goes 6 to 6, so both are kept.
  // Item "5" gets nothing, since no reference leads to it. Reference "9" leads to "77", which the
  // projection's catalogue lacks, so asking for "77" finds nothing either. Without a projection no
  // live reference matches, not even one with an equal id.
  const std::vector<Case> cases = {
      {"id or alias, any source version", film, nullptr, {movie42, movie99}},
      {"same id, other kind", itemOf("42", MediaKind::series), nullptr, {series42}},
      {"movie without aliases", itemOf("42", MediaKind::movie), nullptr, {movie42}},
      {"episode kind matches nothing", itemOf("42", MediaKind::episode), nullptr, {}},
      {"live through the canonical item",
       itemOf("6", MediaKind::live),
       &projection,
       {live5, live6}},
      {"live grouped member is not canonical", itemOf("5", MediaKind::live), &projection, {}},
      {"live id outside the projection", itemOf("8", MediaKind::live), &projection, {}},
      {"live id mapped to no item", itemOf("77", MediaKind::live), &projection, {}},
      {"live without a projection", itemOf("6", MediaKind::live), nullptr, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filterPersonalReferences(all, c.item, c.projection), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace velmora
