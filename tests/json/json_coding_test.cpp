/*
 * Pins down how the core types are written as JSON and read back. Most tests code a value with
 * encodeJSON, damage or reorder the result, and decode the text through simdjson. Two error types
 * keep the layers apart: ParseFailed means that the text was not JSON, while JSONDecodingError
 * means that valid JSON had the wrong shape. The randomised tests use fixed seeds, so a failing
 * input can be produced again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/json/json_coding.h"

namespace velmora {
namespace {

using nlohmann::json;

// A parse failure is the test's own fault, never an expected decoding error.
struct ParseFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The element refers to memory held by the parser, so decoding has to finish while the parser is
// still in scope. simdjson reads a little past the end of its input, which is why the text is
// copied into a padded string first.
template <class T>
T decodeText(std::string_view text) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  simdjson::dom::element root;
  if (const auto error = parser.parse(padded).get(root)) {
    throw ParseFailed(simdjson::error_message(error));
  }
  return decodeJSON<T>(root);
}

// Goes through text and not just through the JSON value, so string escapes and the written form of
// numbers are tested too.
template <class T>
T roundTrip(const T& value) {
  return decodeText<T>(encodeJSON(value).dump());
}

// Replaces the placeholder string "@@" in `base` with raw JSON text, for shapes nlohmann cannot
// build (numbers beyond 64 bits, duplicated keys, deep nesting).
std::string withRaw(const json& base, const std::string& raw) {
  // The four characters replaced are the two quotes and the two signs between them:
  // {"season":"@@"} with 1e400 becomes {"season":1e400}. If the placeholder is missing, the
  // expectation records it and `replace` then throws out_of_range. Just the first placeholder is
  // filled, so `base` should hold one.
  std::string text = base.dump();
  const auto at = text.find("\"@@\"");
  EXPECT_NE(at, std::string::npos);
  return text.replace(at, 4, raw);
}

// Has all three optional members set, and a description with quotes, a backslash, a line break and
// letters outside ASCII, so that one round trip covers the escapes. The rating 7.25 is exact in
// binary and can be compared with ==.
CatalogItem fullItem() {
  CatalogItem item("1001", MediaKind::episode, "Bölüm 1", "12", "Dram", "https://img/x.jpg", "mkv",
                   "acct:v3", "42", 2, 7, "Açıklama \"tırnak\" \\ ve\nsatır", "Chapter One", 2019);
  item.rating = ContentRating{7.25, true};
  item.otherMovieCategories = std::vector<Category>{{"7", "Gerilim"}, {"9", "Suç"}};
  item.movieAliases = std::map<std::string, std::string>{{"tr", "Birinci Bölüm"}, {"en", "One"}};
  return item;
}

// The counterpart of fullItem(): rating, other categories and aliases stay unset, and the numbers
// are zero.
CatalogItem plainItem(std::string id) {
  return CatalogItem(std::move(id), MediaKind::movie, "Film", "5", "Aksiyon", "", "mp4", "a:1", "",
                     0, 0, "", "", 0);
}

TEST(JSONCoding, MediaKindIsItsRawValueString) {
  for (MediaKind kind : allMediaKinds) {
    EXPECT_EQ(encodeJSON(kind), json(std::string(rawValue(kind))));
    EXPECT_EQ(roundTrip(kind), kind);
  }
  // The match is exact, with no case folding and no trimming: "Live" and " live" fail just as
  // numbers, null and an array around a good name do.
  for (const char* text :
       {R"("Live")", R"(" live")", R"("")", "0", "null", "true", R"(["live"])"}) {
    EXPECT_THROW(decodeText<MediaKind>(text), JSONDecodingError) << text;
  }
}

TEST(JSONCoding, ItemRoundTripsEveryFieldAndOmitsAbsentOptionals) {
  const CatalogItem full = fullItem();
  EXPECT_EQ(roundTrip(full), full);

  CatalogItem plain = plainItem("77");
  plain.sourceTitle.clear();  // stored as it is, not replaced by the title
  const json encoded = encodeJSON(plain);
  for (const char* key : {"rating", "otherMovieCategories", "movieAliases"}) {
    EXPECT_FALSE(encoded.contains(key)) << key;
  }
  // Fourteen is the number of required keys, the same ones that
  // ItemFailsWithoutAnyRequiredKeyOrWithNullThere removes in turn. A new required member has to be
  // added in both places.
  EXPECT_EQ(encoded.size(), 14u);
  EXPECT_EQ(encoded["kind"], "movie");
  EXPECT_EQ(encoded["season"], 0);
  const CatalogItem decoded = roundTrip(plain);
  EXPECT_EQ(decoded, plain);
  EXPECT_EQ(decoded.sourceTitle, "");

  // Present but empty optionals stay present.
  plain.otherMovieCategories = std::vector<Category>{};
  // An optional holding an empty map is not equal to an unset one, so an encoder that dropped
  // empty containers would fail the comparison below.
  plain.movieAliases = std::map<std::string, std::string>{};
  EXPECT_EQ(roundTrip(plain), plain);
}

// One edit to the JSON of fullItem() and what decoding must make of it.
struct ItemCase {
  const char* name;
  std::function<void(json&)> change;
  std::function<bool(const CatalogItem&)> check;  // null: decoding must fail
};

TEST(JSONCoding, ItemDecodingRules) {
  // Takes a pointer to an optional member and returns a check that it is unset. Both lambda
  // parameters being generic or captured lets it serve members of three different optional types.
  const auto absent = [](auto member) {
    return [member](const CatalogItem& item) { return !(item.*member).has_value(); };
  };
  // Null and a missing key mean the same for the optional members. An integer may arrive in
  // floating form if it is whole: 3.0 reads as 3 and 1e3 as 1000. A fraction is refused, and so is
  // 2^63, which is one more than the largest std::int64_t. Nothing is converted between kinds, so
  // the text "2" and the Boolean true are no seasons.
  const std::vector<ItemCase> cases = {
      {"rating null", [](json& j) { j["rating"] = nullptr; }, absent(&CatalogItem::rating)},
      {"rating missing", [](json& j) { j.erase("rating"); }, absent(&CatalogItem::rating)},
      {"categories null", [](json& j) { j["otherMovieCategories"] = nullptr; },
       absent(&CatalogItem::otherMovieCategories)},
      {"aliases null", [](json& j) { j["movieAliases"] = nullptr; },
       absent(&CatalogItem::movieAliases)},
      {"integer rating value", [](json& j) { j["rating"]["value"] = 8; },
       [](const CatalogItem& i) { return i.rating->value == 8.0; }},
      {"whole double season", [](json& j) { j["season"] = 3.0; },
       [](const CatalogItem& i) { return i.season == 3; }},
      {"exponent episode", [](json& j) { j["episode"] = 1e3; },
       [](const CatalogItem& i) { return i.episode == 1000; }},
      {"smallest integer", [](json& j) { j["season"] = std::numeric_limits<std::int64_t>::min(); },
       [](const CatalogItem& i) { return i.season == std::numeric_limits<std::int64_t>::min(); }},
      {"largest integer", [](json& j) { j["season"] = std::numeric_limits<std::int64_t>::max(); },
       [](const CatalogItem& i) { return i.season == std::numeric_limits<std::int64_t>::max(); }},
      {"unknown keys",
       [](json& j) {
         // nlohmann turns a brace list of pairs that begin with a string into an object, so this
         // adds an object under an unknown key. The decoder has to pass over the nested content
         // without changing the item.
         j["extra"] = {{"deep", {1, nullptr, {{"x", {}}}}}};
       },
       [](const CatalogItem& i) { return i == fullItem(); }},
      {"empty texts",
       [](json& j) {
         j["title"] = "";
         j["sourceTitle"] = "";
       },
       [](const CatalogItem& i) { return i.title.empty() && i.sourceTitle.empty(); }},

      {"title number", [](json& j) { j["title"] = 5; }, nullptr},
      {"id integer", [](json& j) { j["id"] = 1001; }, nullptr},
      {"kind capitalised", [](json& j) { j["kind"] = "Episode"; }, nullptr},
      {"kind number", [](json& j) { j["kind"] = 3; }, nullptr},
      {"season Boolean", [](json& j) { j["season"] = true; }, nullptr},
      {"season text", [](json& j) { j["season"] = "2"; }, nullptr},
      {"season fraction", [](json& j) { j["season"] = 1.5; }, nullptr},
      {"season huge double", [](json& j) { j["season"] = 1e300; }, nullptr},
      {"season 2^63 double", [](json& j) { j["season"] = 9223372036854775808.0; }, nullptr},
      {"season beyond int64",
       [](json& j) { j["season"] = std::numeric_limits<std::uint64_t>::max(); }, nullptr},
      {"releaseYear null", [](json& j) { j["releaseYear"] = nullptr; }, nullptr},
      {"rating empty object", [](json& j) { j["rating"] = json::object(); }, nullptr},
      {"rating value text", [](json& j) { j["rating"]["value"] = "8"; }, nullptr},
      {"rating value null", [](json& j) { j["rating"]["value"] = nullptr; }, nullptr},
      {"rating flag number", [](json& j) { j["rating"]["isIMDb"] = 1; }, nullptr},
      {"rating array",
       [](json& j) {
         // The first entry is a number, so this brace list becomes the array [7.0,true]: the right
         // values in the wrong container.
         j["rating"] = {7.0, true};
       },
       nullptr},
      {"categories object",
       [](json& j) {
         // Becomes the object {"id":"7"}, not an array with one category in it.
         j["otherMovieCategories"] = {{"id", "7"}};
       },
       nullptr},
      {"category without title", [](json& j) { j["otherMovieCategories"][0].erase("title"); },
       nullptr},
      {"category null element", [](json& j) { j["otherMovieCategories"][1] = nullptr; }, nullptr},
      {"aliases array", [](json& j) { j["movieAliases"] = json::array(); }, nullptr},
      {"alias value number", [](json& j) { j["movieAliases"]["tr"] = 1; }, nullptr},
      {"alias value null", [](json& j) { j["movieAliases"]["tr"] = nullptr; }, nullptr},
  };
  for (const auto& c : cases) {
    // Coded anew for each case, so that one edit cannot carry over into the next.
    json j = encodeJSON(fullItem());
    c.change(j);
    const std::string text = j.dump();
    if (c.check) {
      CatalogItem decoded;
      // An unexpected throw ends the test here. Going on would hand a default item to a check that
      // may dereference an unset optional, as the one for the integer rating does.
      ASSERT_NO_THROW(decoded = decodeText<CatalogItem>(text)) << c.name;
      EXPECT_TRUE(c.check(decoded)) << c.name;
    } else {
      // The expected type matters: a ParseFailed would not satisfy it, so the edit is known to
      // have left valid JSON.
      EXPECT_THROW(decodeText<CatalogItem>(text), JSONDecodingError) << c.name;
    }
  }
}

TEST(JSONCoding, ItemFailsWithoutAnyRequiredKeyOrWithNullThere) {
  for (const char* key :
       {"id", "kind", "title", "categoryID", "categoryName", "artworkURL", "extension", "scope",
        "seriesID", "season", "episode", "description", "sourceTitle", "releaseYear"}) {
    // Missing and null are tried separately, because a decoder could treat null as a default and
    // still notice a missing key. For the optional members both are accepted; here neither is.
    json missing = encodeJSON(fullItem());
    missing.erase(key);
    EXPECT_THROW(decodeText<CatalogItem>(missing.dump()), JSONDecodingError) << key;
    json null = encodeJSON(fullItem());
    null[key] = nullptr;
    EXPECT_THROW(decodeText<CatalogItem>(null.dump()), JSONDecodingError) << key;
  }
  // The root itself has the wrong type, or is an object with nothing in it.
  for (const char* text : {"null", "[]", "\"item\"", "42", "true", "{}"}) {
    EXPECT_THROW(decodeText<CatalogItem>(text), JSONDecodingError) << text;
  }
}

TEST(JSONCoding, RawShapesNlohmannCannotWrite) {
  json base = encodeJSON(fullItem());
  base["season"] = "@@";

  // Numbers beyond 64 bits never decode: the parser refuses the widest, the decoder the rest.
  const auto outcome = [](const std::string& text) -> std::string {
    // Tells which layer stopped the text, which a plain EXPECT_THROW would not show for a whole
    // table of mixed outcomes.
    try {
      decodeText<CatalogItem>(text);
      return "decoded";
    } catch (const JSONDecodingError&) {
      return "refused";
    } catch (const ParseFailed&) {
      return "unparsable";
    }
  };
  // The limits decide the layer. 18446744073709551615 is 2^64-1 and still fits an unsigned 64-bit
  // integer, so it parses and the decoder finds it too large for a season. One more fits no
  // integer type and stops the parser, as does one less than -2^63. 1e400 is too large for a
  // double, while -1e300 is a valid double far outside the integer range.
  const std::vector<std::pair<const char*, const char*>> numbers = {
      {"18446744073709551615", "refused"},
      {"9223372036854775808", "refused"},
      {"18446744073709551616", "unparsable"},
      {"123456789012345678901234567890", "unparsable"},
      {"-9223372036854775809", "unparsable"},
      {"1e400", "unparsable"},
      {"-1e300", "refused"},
  };
  for (const auto& [raw, expected] : numbers) {
    EXPECT_EQ(outcome(withRaw(base, raw)), expected) << raw;
  }
  // Negative zero is whole and in range, so it reads as plain 0.
  EXPECT_EQ(decodeText<CatalogItem>(withRaw(base, "-0.0")).season, 0);
  EXPECT_EQ(decodeText<CatalogItem>(withRaw(base, "2E0")).season, 2);

  // Deep nesting under an unknown key is skipped; under a known key it fails cleanly.
  const std::string deep = std::string(500, '[') + std::string(500, ']');
  json unknown = encodeJSON(fullItem());
  unknown["junk"] = "@@";
  EXPECT_EQ(decodeText<CatalogItem>(withRaw(unknown, deep)), fullItem());
  json known = encodeJSON(fullItem());
  known["otherMovieCategories"] = "@@";
  EXPECT_THROW(decodeText<CatalogItem>(withRaw(known, deep)), JSONDecodingError);
  // Null is a valid value for this optional member. It takes the first placeholder away, so that
  // `withRaw` fills the one in the rating and the failure below can come from nowhere else.
  known["otherMovieCategories"] = nullptr;
  known["rating"] = "@@";
  EXPECT_THROW(decodeText<CatalogItem>(withRaw(known, deep)), JSONDecodingError);
}

TEST(JSONCoding, DuplicatedKeyReadsAsItsLastOccurrence) {
  // Without its opening brace the coded item can follow a hand-written start: {"title":5, is
  // continued by the regular members, which include the real title.
  const std::string body = encodeJSON(fullItem()).dump().substr(1);
  // The earlier value is not even of the right type. A decoder that converted members as it met
  // them would throw at the 5, so the last occurrence has to be settled before the conversion.
  EXPECT_EQ(decodeText<CatalogItem>(R"({"title":5,)" + body).title, "Bölüm 1");
  EXPECT_EQ(decodeText<CatalogItem>(R"({"kind":"nope",)" + body).kind, MediaKind::episode);

  json later = encodeJSON(fullItem());
  // Removed so that the two seasons appended below are the only ones. Cutting the last character,
  // the closing brace, lets further members follow.
  later.erase("season");
  const std::string laterBody = later.dump();
  EXPECT_EQ(decodeText<CatalogItem>(laterBody.substr(0, laterBody.size() - 1) +
                                    R"(,"season":1,"season":9})")
                .season,
            9);
  // The rule works in the other direction too: a good 1 does not rescue a last value of the wrong
  // type.
  EXPECT_THROW(decodeText<CatalogItem>(laterBody.substr(0, laterBody.size() - 1) +
                                       R"(,"season":1,"season":"9"})"),
               JSONDecodingError);
  // Two rules at once: the appended alias object replaces the item's own, and inside it the second
  // "a" wins over the first.
  EXPECT_EQ(decodeText<CatalogItem>(laterBody.substr(0, laterBody.size() - 1) +
                                    R"(,"season":4,"movieAliases":{"a":"1","a":"2"}})")
                .movieAliases->at("a"),
            "2");
}

// An item's members in a seeded order, each key also given earlier with another item's value
// of the same kind now and then, and unknown keys between: the last occurrences decide.
std::string shuffledItemText(const CatalogItem& item, const CatalogItem& decoy,
                             std::mt19937& random) {
  const json real = encodeJSON(item);
  const json other = encodeJSON(decoy);
  std::vector<std::pair<std::string, std::string>> members;
  // Values are kept as finished text, because a json object would sort its keys and merge repeated
  // ones.
  for (const auto& [key, value] : real.items()) members.emplace_back(key, value.dump());
  std::shuffle(members.begin(), members.end(), random);
  std::string out = "{";
  const auto add = [&out](const std::string& key, const std::string& value) {
    if (out.size() > 1) out += ',';
    out += json(key).dump() + ":" + value;
  };
  // The loop runs over the item's own members, so a key that only the decoy has is never written;
  // it would otherwise give the item a value it lacks. About one key in four gets a decoy before
  // it, and the real value comes after it, which makes the real one count.
  for (const auto& [key, value] : members) {
    if (random() % 4 == 0 && other.contains(key)) add(key, other[key].dump());
    // Three possible names, so unknown keys can repeat as well. The value holds an "id" of its
    // own, which must not be taken for the item's.
    if (random() % 6 == 0) add("unknown" + std::to_string(random() % 3), "[1,{\"id\":2}]");
    add(key, value);
  }
  return out + "}";
}

TEST(JSONCoding, KeysInAnyOrderAndRepeatedReadAsTheirLastOccurrence) {
  // The member lookup starts where the last key matched (cheap for our own writer's order);
  // no order of keys may change what is read.
  std::mt19937 random(20240612);
  // Mixes items with and without the optional members, so that item and decoy often have different
  // sets of keys.
  const auto randomItem = [&random](int i) {
    CatalogItem item = random() % 2 == 0 ? fullItem() : plainItem(std::to_string(i));
    item.id = std::to_string(10 + random() % 900);
    item.title = "Başlık " + std::to_string(random() % 50);
    item.season = static_cast<std::int64_t>(random() % 9);
    return item;
  };
  for (int round = 0; round < 2000; ++round) {
    const CatalogItem item = randomItem(round);
    const std::string text = shuffledItemText(item, randomItem(round), random);
    EXPECT_EQ(decodeText<CatalogItem>(text), item) << text;
  }

  // The same through both list roads: one by one below 4,096 items, in chunks above.
  for (const std::size_t count : {std::size_t{300}, std::size_t{5000}}) {
    std::vector<CatalogItem> items;
    // Joined by hand, since coding a Catalog would give the items the writer's own key order
    // again.
    std::string text = R"({"kind":"movie","categories":[],"items":[)";
    for (std::size_t i = 0; i < count; ++i) {
      items.push_back(randomItem(static_cast<int>(i)));
      if (i > 0) text += ',';
      text += shuffledItemText(items.back(), randomItem(static_cast<int>(i)), random);
    }
    text += "]}";
    // The message carries just the count; the text of 5000 items would bury it.
    EXPECT_EQ(decodeText<Catalog>(text), Catalog(MediaKind::movie, items)) << count;
  }
}

TEST(JSONCoding, CorruptedCataloguesDecodeOrFailCleanly) {
  // Flipped, dropped and swapped bytes in a real coded catalogue: whatever still parses either
  // decodes or is refused with JSONDecodingError. Run under the sanitizers this also proves
  // that no shape reads out of bounds.
  const std::string original =
      encodeJSON(Catalog(MediaKind::movie, {fullItem(), plainItem("2")}, {{"5", "Aksiyon"}}))
          .dump();
  // The characters of JSON's structure, numbers and literals. Replacing bytes with these leaves
  // far more texts parsable than arbitrary bytes would.
  const std::string alphabet = "{}[]\",:0123456789.eE-+ tfnul";
  std::mt19937 random(20240310);
  simdjson::dom::parser parser;
  int parsed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = original;
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      // Needs a text that is not empty, as the remainder by zero is undefined. That is why a text
      // erased down to nothing becomes "{}" before the next edit.
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = alphabet[random() % alphabet.size()]; break;
        // Removes one to eight bytes, or fewer near the end, where `erase` stops at the last byte.
        // It can cut through a letter of several bytes, and the parser then refuses the text.
        case 1: text.erase(at, 1 + random() % 8); break;
        default: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
      }
      if (text.empty()) text = "{}";
    }
    const simdjson::padded_string padded(text);
    simdjson::dom::element root;
    // Texts that are no longer JSON say nothing about the decoder and are not counted.
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) continue;
    ++parsed;
    // Just the decoding error is caught. Any other exception leaves the loop and fails the test.
    try {
      const Catalog catalog = decodeJSON<Catalog>(root);
      // Damage to the kind has to end in a refusal, so a catalogue that still decodes is a movie
      // catalogue.
      EXPECT_EQ(catalog.kind(), MediaKind::movie) << text;
    } catch (const JSONDecodingError&) {
    }
  }
  EXPECT_GT(parsed, 100);  // the corruption left enough parsable shapes to mean something
}

TEST(JSONCoding, CatalogueRoundTripsAndFailsAsAWhole) {
  const Catalog catalog(MediaKind::movie, {plainItem("1"), fullItem(), plainItem("3")},
                        {{"5", "Aksiyon"}, {"12", "Dram"}});
  EXPECT_EQ(roundTrip(catalog), catalog);
  EXPECT_EQ(roundTrip(Catalog(MediaKind::live)), Catalog(MediaKind::live));

  // Each edit spoils one place and leaves the rest valid. With one bad item out of three, a
  // decoder that skipped bad entries would return a catalogue of two and fail here. Unlike an
  // item's optional categories, the catalogue's own list may not be null.
  const std::vector<std::pair<const char*, std::function<void(json&)>>> broken = {
      {"one bad item", [](json& j) { j["items"][1]["episode"] = "7"; }},
      {"item not an object", [](json& j) { j["items"][2] = "3"; }},
      {"kind unknown", [](json& j) { j["kind"] = "film"; }},
      {"items missing", [](json& j) { j.erase("items"); }},
      {"categories null", [](json& j) { j["categories"] = nullptr; }},
      {"category id number", [](json& j) { j["categories"][0]["id"] = 5; }},
      {"items object", [](json& j) { j["items"] = json::object(); }},
  };
  for (const auto& [name, change] : broken) {
    json j = encodeJSON(catalog);
    change(j);
    EXPECT_THROW(decodeText<Catalog>(j.dump()), JSONDecodingError) << name;
  }
}

// The checked decode against the plain rule: decode, then put every item to the check.
TEST(JSONCoding, CheckedCatalogueDecodeEqualsDecodingThenChecking) {
  std::mt19937 random(20270101);
  // Short lists decode on the caller's thread, long ones in chunks on the pool.
  for (const std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{5'000},
                                  std::size_t{12'000}}) {
    std::vector<CatalogItem> items;
    for (std::size_t i = 0; i < count; ++i) {
      // Every seventh item, starting with the first, is a full one, so the lengths of the coded
      // items vary along the list.
      CatalogItem item = i % 7 == 0 ? fullItem() : plainItem("");
      // The check below recognises items by id, so the ids have to be unique. They are one more
      // than the position: item 0 has the id "1".
      item.id = std::to_string(i + 1);
      item.title += " " + std::to_string(random() % 1000);
      items.push_back(std::move(item));
    }
    const json coded = encodeJSON(Catalog(MediaKind::movie, items, {{"5", "Aksiyon"}}));
    struct Case {
      const char* name;
      std::vector<std::size_t> refused;  // positions the check turns down
      std::optional<std::size_t> broken;  // a position whose item does not decode
    };
    std::vector<Case> cases = {{"all accepted", {}, std::nullopt}};
    // An empty list has no position to refuse or break: the remainder by zero would be undefined,
    // and `count - 1` would wrap around.
    if (count > 0) {
      const std::size_t middle = random() % count;
      cases.push_back({"the first refused", {0}, std::nullopt});
      cases.push_back({"the last refused", {count - 1}, std::nullopt});
      // The positions may coincide, which merely makes fewer refusals.
      cases.push_back({"some refused", {middle, random() % count, random() % count}, std::nullopt});
      cases.push_back({"one broken", {}, middle});
      // The refused and the broken item stand at opposite ends, and the next case swaps them. In a
      // long list they are then far apart, and either may be reached first.
      cases.push_back({"refused before broken", {0}, count - 1});
      cases.push_back({"broken before refused", {count - 1}, 0});
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(count) + " items, " + c.name);
      json j = coded;
      // A text in place of a number is one of the shapes that ItemDecodingRules shows to be
      // refused.
      if (c.broken) j["items"][*c.broken]["season"] = "2";
      std::vector<std::string> refusedIDs;
      for (const std::size_t at : c.refused) refusedIDs.push_back(items[at].id);
      // Only reads the captured list, so calls from several threads at once do not disturb each
      // other.
      const auto check = [&refusedIDs](const CatalogItem& item) {
        return std::find(refusedIDs.begin(), refusedIDs.end(), item.id) == refusedIDs.end();
      };

      simdjson::dom::parser parser;
      const simdjson::padded_string padded(j.dump());
      simdjson::dom::element root;
      // One parsed tree serves both decodes below, so a difference between them cannot come from
      // the input.
      ASSERT_EQ(parser.parse(padded).get(root), simdjson::SUCCESS);
      std::optional<Catalog> plain;
      bool plainThrew = false;
      try {
        plain = decodeJSON<Catalog>(root);
      } catch (const JSONDecodingError&) {
        plainThrew = true;
      }
      // Stays false when the plain decode threw, because `plain` is then unset and is not
      // dereferenced. For the empty list `all_of` is true, so nothing counts as refused.
      const bool plainRefused =
          plain && !std::all_of(plain->items().begin(), plain->items().end(), check);

      std::optional<Catalog> checked;
      bool checkedThrew = false;
      try {
        // There are three outcomes to tell apart: a catalogue, an unset optional for a refused
        // item, and an exception for a broken one.
        checked = decodeCheckedCatalog(root, check);
      } catch (const JSONDecodingError&) {
        checkedThrew = true;
      }
      if (!plainThrew && !plainRefused) {
        ASSERT_TRUE(checked);
        EXPECT_TRUE(*checked == *plain);
      } else {
        EXPECT_FALSE(checked);
        // A list with a refused item may end before the broken one; without one it throws.
        if (c.refused.empty()) {
          // Take 5,000 items with number 4,999 broken. If item 0 is also refused, the result may
          // be unset or an exception; with nothing refused, the exception is the one right answer.
          EXPECT_TRUE(checkedThrew);
        }
        if (!plainThrew) {
          // Every item decoded, so the refusal must show as an unset result and not as an error.
          EXPECT_FALSE(checkedThrew);
        }
      }
    }
  }
}

TEST(JSONCoding, SeriesDetailKeepsSeasonOrder) {
  CatalogItem second = fullItem();
  second.id = "1002";
  // Season 2 stands before season 1, so a decoder that sorted by number would not give back an
  // equal value.
  const SeriesDetail detail{plainItem("42"), {Season{2, {second}}, Season{1, {fullItem()}}}};
  const SeriesDetail decoded = roundTrip(detail);
  EXPECT_EQ(decoded, detail);
  EXPECT_EQ(decoded.seasons[0].number, 2);

  // A fault in one season or in the series item fails the whole detail. The JSON is coded again
  // before each edit, so each failure has a single cause.
  json j = encodeJSON(detail);
  j["seasons"][0]["number"] = "2";
  EXPECT_THROW(decodeText<SeriesDetail>(j.dump()), JSONDecodingError);
  j = encodeJSON(detail);
  j["seasons"][1].erase("episodes");
  EXPECT_THROW(decodeText<SeriesDetail>(j.dump()), JSONDecodingError);
  j = encodeJSON(detail);
  j["series"] = nullptr;
  EXPECT_THROW(decodeText<SeriesDetail>(j.dump()), JSONDecodingError);
}

TEST(JSONCoding, ProgrammeDatesAreReferenceSeconds) {
  // Fractions of a half and a quarter are exact in binary, so the times can be compared without a
  // tolerance.
  const Programme programme{"Akşam Haberleri", 700000000.5, 700003600.25};
  const json encoded = encodeJSON(programme);
  EXPECT_EQ(encoded["startsAt"], 700000000.5);
  EXPECT_EQ(roundTrip(programme), programme);
  // Whole numbers are accepted for times, and the unknown "y" is ignored although it is null.
  EXPECT_EQ(decodeText<Programme>(R"({"title":"x","startsAt":10,"endsAt":20,"y":null})").endsAt,
            20);
  // Both times are required, and a date written as text is not converted.
  for (const char* text : {
           R"({"title":"x","startsAt":10})",
           R"({"title":"x","startsAt":"2024-01-01T00:00:00Z","endsAt":20})",
           R"({"title":null,"startsAt":10,"endsAt":20})",
           R"({"title":"x","startsAt":true,"endsAt":20})",
       }) {
    EXPECT_THROW(decodeText<Programme>(text), JSONDecodingError) << text;
  }
}

TEST(JSONCoding, PersonalLibraryKeysAreASet) {
  const PersonalLibrary library{{fullItem(), plainItem("1")}, {"episode:42:1001", "movie::1"}};
  EXPECT_EQ(roundTrip(library), library);
  const PersonalLibrary decoded =
      decodeText<PersonalLibrary>(R"({"favorites":[],"watchedEpisodeKeys":["b","a","b"]})");
  // The repeated "b" is merged without an error, and the order in the text does not matter.
  EXPECT_EQ(decoded.watchedEpisodeKeys, (PersonalLibrary::KeySet{"a", "b"}));
  // Both keys are required even when their lists would be empty. The favourites are decoded as
  // full items, so {} fails for its missing keys.
  for (const char* text : {
           R"({"favorites":[]})",
           R"({"watchedEpisodeKeys":[]})",
           R"({"favorites":[],"watchedEpisodeKeys":[1]})",
           R"({"favorites":[],"watchedEpisodeKeys":"a"})",
           R"({"favorites":[{}],"watchedEpisodeKeys":[]})",
           R"({"favorites":null,"watchedEpisodeKeys":[]})",
       }) {
    EXPECT_THROW(decodeText<PersonalLibrary>(text), JSONDecodingError) << text;
  }
}

TEST(JSONCoding, AccountDetailsReplies) {
  constexpr const char* kProfile = R"({"id":"0a1b2c3d-0000-4000-8000-00000000abcd","name":"Ece"})";
  // The fixed part ends in a comma, so `tail` needs at least one member for the reply to be valid
  // JSON.
  const auto reply = [&](const std::string& tail) {
    return std::string(R"({"firstName":"Ada","lastName":"Yılmaz","email":"a@b.c","phone":"+90",)") +
           tail + "}";
  };
  // The last two members are compared only when `decodes` is true; the failing rows fill them with
  // placeholders.
  struct Case {
    std::string text;
    bool decodes;
    std::optional<bool> canSetPassword;
    std::size_t profiles;
  };
  // The flag has three states: missing and null both read as unknown, true and false are kept, and
  // 0 or "true" is refused. An id has to be a bare UUID, so the form in braces fails. One bad
  // profile fails the reply even after a good one. The last two rows are written out in full
  // because they leave out or spoil the phone, which `reply` always supplies.
  const std::vector<Case> cases = {
      {reply(R"("profiles":[])"), true, std::nullopt, 0},
      {reply(R"("profiles":[)" + std::string(kProfile) + "]"), true, std::nullopt, 1},
      {reply(R"("profiles":[],"canSetPassword":null)"), true, std::nullopt, 0},
      {reply(R"("profiles":[],"canSetPassword":true)"), true, true, 0},
      {reply(R"("profiles":[],"canSetPassword":false,"other":[1,{}])"), true, false, 0},
      {reply(R"("profiles":[],"canSetPassword":0)"), false, std::nullopt, 0},
      {reply(R"("profiles":[],"canSetPassword":"true")"), false, std::nullopt, 0},
      {reply(R"("profiles":null)"), false, std::nullopt, 0},
      {reply(R"("profiles":{})"), false, std::nullopt, 0},
      {reply(R"("profiles":[{"id":"not-a-uuid","name":"Ece"}])"), false, std::nullopt, 0},
      {reply(R"("profiles":[{"id":"{0a1b2c3d-0000-4000-8000-00000000abcd}","name":"Ece"}])"), false,
       std::nullopt, 0},
      {reply(R"("profiles":[{"id":42,"name":"Ece"}])"), false, std::nullopt, 0},
      {reply(R"("profiles":[{"id":"0a1b2c3d-0000-4000-8000-00000000abcd"}])"), false, std::nullopt,
       0},
      {reply(R"("profiles":[)" + std::string(kProfile) + ",null]"), false, std::nullopt, 0},
      {R"({"firstName":"Ada","lastName":"Y","email":"a@b.c","profiles":[]})", false, std::nullopt,
       0},
      {R"({"firstName":"Ada","lastName":"Y","email":"a@b.c","phone":5,"profiles":[]})", false,
       std::nullopt, 0},
  };
  for (const auto& c : cases) {
    if (!c.decodes) {
      EXPECT_THROW(decodeText<AccountDetails>(c.text), JSONDecodingError) << c.text;
      continue;
    }
    AccountDetails details;
    ASSERT_NO_THROW(details = decodeText<AccountDetails>(c.text)) << c.text;
    EXPECT_EQ(details.canSetPassword, c.canSetPassword) << c.text;
    EXPECT_EQ(details.profiles.size(), c.profiles) << c.text;
    EXPECT_EQ(details.phone, "+90");
  }
}

TEST(JSONCoding, AccountDetailsEncodeUpperCaseIdsAndOmitUnknownFlag) {
  // The id is given in lower case and written in upper case. The round trip still compares equal,
  // as it compares parsed ids and not their spelling.
  AccountDetails details("Ada", "Yılmaz", "a@b.c", "",
                         {{*UUID::parse("0a1b2c3d-0000-4000-8000-00000000abcd"), "Ece"}});
  json encoded = encodeJSON(details);
  EXPECT_FALSE(encoded.contains("canSetPassword"));
  EXPECT_EQ(encoded["profiles"][0]["id"], "0A1B2C3D-0000-4000-8000-00000000ABCD");
  EXPECT_EQ(roundTrip(details), details);
  // False is a known answer, so it has to be written; leaving it out would read back as unknown.
  details.canSetPassword = false;
  encoded = encodeJSON(details);
  EXPECT_EQ(encoded["canSetPassword"], false);
  EXPECT_EQ(roundTrip(details), details);
}

TEST(JSONCoding, ValuesWithoutAJSONFormFailToEncode) {
  // JSON has no form for these, and nlohmann's own dump would write them as null. A rating value
  // of null does not decode, so the mistake would surface only when the data is read again.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CatalogItem rated = plainItem("1");
  rated.rating = ContentRating{nan, false};
  EXPECT_THROW(encodeJSON(rated), JSONEncodingError);
  // The bad rating is in the second item, so the error has to come out through the coding of the
  // list.
  EXPECT_THROW(encodeJSON(Catalog(MediaKind::movie, {plainItem("0"), rated})), JSONEncodingError);
  EXPECT_THROW(encodeJSON(Programme{"x", inf, 0}), JSONEncodingError);
  EXPECT_THROW(encodeJSON(Programme{"x", 0, -inf}), JSONEncodingError);

  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain "(" and cannot continue it.
  const std::string broken = "\xC3\x28";
  CatalogItem badText = plainItem("1");
  badText.title = broken;
  EXPECT_THROW(encodeJSON(badText), JSONEncodingError);
  CatalogItem badAlias = plainItem("1");
  // Here the bad bytes are in a key of the map, which needs the same check as a value.
  badAlias.movieAliases = std::map<std::string, std::string>{{broken, "x"}};
  EXPECT_THROW(encodeJSON(badAlias), JSONEncodingError);
  EXPECT_THROW(encodeJSON(PersonalLibrary{{}, {broken}}), JSONEncodingError);
}

}  // namespace
}  // namespace velmora
