#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/json/json_readers.h"
#include "core/replies/panel_readers.h"
#include "core/replies/service_readers.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;

const std::string kOtherOrigin = "https://panel.example.net";
const std::string kScope = "acct-1:v7";

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELMORA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

VelmoraError::Case errorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const VelmoraError& e) {
    return e.errorCase();
  }
  ADD_FAILURE() << "no VelmoraError thrown";
  return VelmoraError::updateUnavailable;
}

// Both replies through the body reader, as the catalogue fetch reads them.
Catalog read(MediaKind kind, const std::string& streams, const std::string& categories,
             const std::string& origin, bool includesAdult) {
  const JSONArrayReply s = jsonArray(streams, kMaximumCatalogEntries);
  const JSONArrayReply c = jsonArray(categories, kMaximumCatalogEntries);
  return parseStreams(kind, s.objects, c.objects, kScope, origin, includesAdult);
}

Catalog readLive(const std::string& streams, const std::string& categories = "[]",
                 const std::string& origin = kOtherOrigin, bool includesAdult = false) {
  return read(MediaKind::live, streams, categories, origin, includesAdult);
}

std::vector<std::string> ids(const Catalog& catalog) {
  std::vector<std::string> out;
  for (const CatalogItem& item : catalog.items()) out.push_back(item.id);
  return out;
}

std::vector<std::string> categoryIDs(const Catalog& catalog) {
  std::vector<std::string> out;
  for (const Category& c : catalog.categories()) out.push_back(c.id);
  return out;
}

// A list of `count` copies of one object, as JSON text.
std::string repeated(const std::string& element, std::size_t count) {
  std::string out = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ',';
    out += element;
  }
  return out + "]";
}

// ---------------------------------------------------------------------------------------------
// Real-world reply shapes.

TEST(PanelFixtureTest, LiveReplyOfAGeneralPanel) {
  const Catalog catalog = readLive(fixture("live_streams.json"), fixture("live_categories.json"));
  EXPECT_EQ(catalog.kind(), MediaKind::live);
  // 103 has a null name, the second 101 repeats an id, 105 sits in an adult category, 106 is
  // marked adult, 0109 has a leading zero; the list's array and string elements are skipped.
  EXPECT_THAT(ids(catalog), ElementsAre("101", "102", "107", "108", "110", "112"));
  EXPECT_THAT(categoryIDs(catalog), ElementsAre("1", "2"));

  const auto& items = catalog.items();
  EXPECT_EQ(items[0].title, "TRT 1 HD");
  EXPECT_EQ(items[0].categoryName, "TR | ULUSAL");
  EXPECT_EQ(items[0].artworkURL, "https://img.example.net/logos/trt1.png");  // "\/" unescaped
  EXPECT_EQ(items[0].extension, "ts");
  EXPECT_EQ(items[0].scope, kScope);
  EXPECT_EQ(items[0].key(), "live::101");
  EXPECT_FALSE(items[0].rating.has_value());
  EXPECT_EQ(items[0].releaseYear, 0);

  EXPECT_EQ(items[1].categoryID, "2");  // category id given as a number
  EXPECT_EQ(items[1].artworkURL, "");   // empty stream_icon; no cover
  EXPECT_EQ(items[1].extension, "ts");  // null extension counts as missing

  EXPECT_EQ(items[2].title, "Haber Global");
  EXPECT_EQ(items[2].artworkURL, "https://img.example.net/haber.png");  // null icon: cover used
  EXPECT_EQ(items[2].extension, "m3u8");

  EXPECT_EQ(items[3].categoryID, "99");  // unknown category: kept, without a name
  EXPECT_EQ(items[3].categoryName, "");
  EXPECT_EQ(items[3].extension, "m3u8");

  EXPECT_EQ(items[4].id, "110");          // 110.0 is a whole number
  EXPECT_EQ(items[4].artworkURL, "");     // an icon that is [] still decides: no cover
  EXPECT_EQ(items[5].extension, "m3u8");  // a number is not a missing extension
}

TEST(PanelFixtureTest, LiveReplyWithPaidAdultContent) {
  const Catalog catalog = readLive(fixture("live_streams.json"), fixture("live_categories.json"),
                                   builtInPanelOrigin(), true);
  EXPECT_THAT(ids(catalog), ElementsAre("101", "102", "105", "106", "107", "108", "110", "112"));
  // 105 stays in its own adult category; 106 is marked adult in a general one and moves to
  // "+18", which lists after every category of the reply, and its own category goes unused.
  EXPECT_EQ(catalog.items()[2].categoryID, "3");
  EXPECT_EQ(catalog.items()[3].categoryID, "flagged-adult");
  EXPECT_EQ(catalog.items()[3].categoryName, "+18");
  EXPECT_THAT(categoryIDs(catalog), ElementsAre("1", "2", "3", "flagged-adult"));
  EXPECT_EQ(catalog.categories().back().title, "+18");
}

TEST(PanelFixtureTest, PaidAdultContentNeedsTheBuiltInPanel) {
  const Catalog catalog =
      readLive(fixture("live_streams.json"), fixture("live_categories.json"), kOtherOrigin, true);
  EXPECT_THAT(ids(catalog), ElementsAre("101", "102", "107", "108", "110", "112"));
}

TEST(PanelFixtureTest, NoFieldCarriesPanelCredentials) {
  // Real panels put a credentialed "direct_source" address in each stream; nothing may copy it.
  const Catalog catalog = readLive(fixture("live_streams.json"), fixture("live_categories.json"));
  for (const CatalogItem& item : catalog.items()) {
    for (const std::string* text : {&item.title, &item.artworkURL, &item.description,
                                    &item.sourceTitle, &item.extension, &item.categoryName}) {
      EXPECT_EQ(text->find("gizli-sifre"), std::string::npos) << item.id;
      EXPECT_EQ(text->find("ayse"), std::string::npos) << item.id;
    }
  }
}

TEST(PanelFixtureTest, BuiltInFilmReplyGeneralAudience) {
  const Catalog catalog = read(MediaKind::movie, fixture("vod_streams_builtin.json"),
                               fixture("vod_categories_builtin.json"), builtInPanelOrigin(), false);
  // 2003 is subtitled, 2006 has English audio, 2005 and 2011 are outside the film categories,
  // 2007, 2009 and 2010 sit in adult categories, 2008 has an unplayable extension. The two
  // listings of the film with TMDB id 155 become one, represented by the explicitly Turkish one;
  // the second listing of 2004 joins its first.
  EXPECT_THAT(ids(catalog), ElementsAre("2002", "2004"));
  EXPECT_THAT(categoryIDs(catalog), ElementsAre("10", "11"));

  const CatalogItem& film = catalog.items()[0];
  EXPECT_EQ(film.title, "Kara Şövalye (2008) [TR]");
  EXPECT_EQ(film.kind, MediaKind::movie);
  EXPECT_EQ(film.categoryID, "11");
  EXPECT_EQ(film.extension, "mp4");
  EXPECT_EQ(film.releaseYear, 2008);  // from the title once its tag is stripped
  ASSERT_TRUE(film.rating.has_value());
  EXPECT_EQ(*film.rating, (ContentRating{8.5, false}));
  ASSERT_TRUE(film.otherMovieCategories.has_value());
  EXPECT_THAT(*film.otherMovieCategories, ElementsAre(Category{"10", "TR | Yabancı Aksiyon"}));
  ASSERT_TRUE(film.movieAliases.has_value());
  EXPECT_EQ(*film.movieAliases, (std::map<std::string, std::string>{{"2001", "mkv"}}));

  const CatalogItem& family = catalog.items()[1];
  EXPECT_FALSE(family.rating.has_value());  // "N/A" and a 5-based 0 are passed over
  EXPECT_FALSE(family.movieAliases.has_value());
  ASSERT_TRUE(family.otherMovieCategories.has_value());
  EXPECT_THAT(*family.otherMovieCategories, ElementsAre(Category{"10", "TR | Yabancı Aksiyon"}));
}

TEST(PanelFixtureTest, BuiltInFilmReplyWithPaidAdultContent) {
  const Catalog catalog = read(MediaKind::movie, fixture("vod_streams_builtin.json"),
                               fixture("vod_categories_builtin.json"), builtInPanelOrigin(), true);
  // In the foreign adult category only the film that states Turkish audio stays (2009, not
  // 2007); the Turkish adult category keeps films that merely do not say otherwise (2010).
  EXPECT_THAT(ids(catalog), ElementsAre("2002", "2004", "2009", "2010"));
  EXPECT_THAT(categoryIDs(catalog), ElementsAre("10", "11", "14", "15"));
}

TEST(PanelFixtureTest, FilmsOfAnotherPanelUseItsOwnTable) {
  const std::string categories =
      R"j([{"category_id":"1","category_name":"TR | Yabancı Aksiyon"},
          {"category_id":"2","category_name":"Aksiyon (Yabancı)"},
          {"category_id":"3","category_name":"TR: Aksiyon (Yabancı)"},
          {"category_id":"4","category_name":"Adult"}])j";
  const std::string streams =
      R"([{"stream_id":1,"name":"A","category_id":"1","container_extension":"mp4"},
          {"stream_id":2,"name":"B","category_id":"2","container_extension":"mp4","audio":"en"},
          {"stream_id":3,"name":"C","category_id":"3","container_extension":"MKV"},
          {"stream_id":4,"name":"D","category_id":"4","container_extension":"mp4"},
          {"stream_id":3,"name":"C2","category_id":"3","container_extension":"mp4"}])";
  // No Turkish-audio selection here: English audio stays, and the first stream of an id wins.
  const Catalog catalog = read(MediaKind::movie, streams, categories, kOtherOrigin, true);
  EXPECT_THAT(ids(catalog), ElementsAre("2", "3"));
  EXPECT_EQ(catalog.items()[1].title, "C");
  EXPECT_EQ(catalog.items()[1].extension, "mkv");
  EXPECT_THAT(categoryIDs(catalog), ElementsAre("2", "3"));
}

TEST(PanelFixtureTest, EmptyAndWrongShapedReplies) {
  EXPECT_EQ(errorOf([] { readLive(fixture("empty_body.json")); }), VelmoraError::invalidData);
  EXPECT_EQ(errorOf([] { readLive(fixture("null_body.json")); }), VelmoraError::invalidData);
  EXPECT_EQ(errorOf([] { readLive(fixture("auth_failed.json")); }), VelmoraError::invalidData);
  // An empty list is a valid, empty catalogue, with or without a trailing line break.
  for (const char* name : {"empty_array.json", "empty_array_newline.json"}) {
    const Catalog catalog = readLive(fixture(name), fixture(name));
    EXPECT_TRUE(catalog.items().empty()) << name;
    EXPECT_TRUE(catalog.categories().empty()) << name;
  }
}

// ---------------------------------------------------------------------------------------------
// Reply-wide rules.

TEST(ParseStreamsTest, EntryCountCaps) {
  const std::string stream = R"({"stream_id":"7","name":"Kanal","category_id":"1"})";
  const std::string category = R"({"category_id":"1","category_name":"Ulusal"})";
  // 50,000 pass; the first count over the cap is a limit wherever it is taken, even when the
  // streams would mostly be dropped.
  EXPECT_EQ(readLive(repeated(stream, 50'000), "[" + category + "]").items().size(), 1u);
  EXPECT_EQ(errorOf([&] { readLive(repeated(stream, 50'001)); }), VelmoraError::limit);
  EXPECT_EQ(errorOf([&] { readLive("[]", repeated(category, 50'001)); }), VelmoraError::limit);

  const JSONArrayReply one = jsonArray("[" + stream + "]", 1);
  const std::vector<simdjson::dom::object> many(50'001, one.objects[0]);
  EXPECT_EQ(errorOf([&] { parseStreams(MediaKind::live, many, {}, kScope, kOtherOrigin, false); }),
            VelmoraError::limit);
  EXPECT_EQ(errorOf([&] { parseStreams(MediaKind::live, {}, many, kScope, kOtherOrigin, false); }),
            VelmoraError::limit);
  EXPECT_NO_THROW(parseStreams(MediaKind::live, std::span(many).first(50'000), {}, kScope,
                               kOtherOrigin, false));
}

TEST(ParseStreamsTest, EpisodeListsAreNotStreamLists) {
  EXPECT_EQ(errorOf([] { read(MediaKind::episode, "[]", "[]", kOtherOrigin, false); }),
            VelmoraError::invalidData);
}

TEST(ParseStreamsTest, RepeatedCategoryIdentifiers) {
  const std::string stream = R"([{"stream_id":"7","name":"Kanal","category_id":"1"}])";
  const Catalog same = readLive(stream, R"([{"category_id":"1","category_name":"Ulusal"},
                                           {"category_id":1,"category_name":" Ulusal "}])");
  EXPECT_THAT(same.categories(), ElementsAre(Category{"1", "Ulusal"}));
  EXPECT_EQ(errorOf([&] {
              readLive(stream, R"([{"category_id":"1","category_name":"Ulusal"},
                                   {"category_id":"1","category_name":"Spor"}])");
            }),
            VelmoraError::invalidData);
  // A skipped category object does not count as a first naming.
  EXPECT_NO_THROW(readLive(stream, R"([{"category_id":"1","category_name":""},
                                       {"category_id":"1","category_name":"Spor"}])"));
}

TEST(ParseStreamsTest, ContainerExtensions) {
  struct Case {
    MediaKind kind;
    const char* extensionField;           // the member as written, or "" for none
    std::optional<std::string> expected;  // nothing: the stream is dropped
  };
  const Case cases[] = {
      {MediaKind::live, "", "ts"},
      {MediaKind::live, R"(,"container_extension":null)", "ts"},
      {MediaKind::live, R"(,"container_extension":"")", "ts"},
      {MediaKind::live, R"(,"container_extension":"flv")", "m3u8"},
      {MediaKind::live, R"(,"container_extension":"MKV")", "mkv"},
      {MediaKind::live, R"(,"container_extension":5)", "m3u8"},
      {MediaKind::live, R"(,"container_extension":["ts"])", "m3u8"},
      {MediaKind::series, R"(,"container_extension":"flv")", ""},
      {MediaKind::series, "", ""},
      {MediaKind::series, R"(,"container_extension":"Mp4")", "mp4"},
      {MediaKind::movie, R"(,"container_extension":"flv")", std::nullopt},
      {MediaKind::movie, "", std::nullopt},
      {MediaKind::movie, R"(,"container_extension":"AVI")", "avi"},
  };
  for (const Case& c : cases) {
    const std::string idKey = c.kind == MediaKind::series ? "series_id" : "stream_id";
    const std::string streams =
        "[{\"" + idKey + R"(":"5","name":"Ad","category_id":"1")" + c.extensionField + "}]";
    const Catalog catalog = read(
        c.kind, streams, R"([{"category_id":"1","category_name":"Komedi"}])", kOtherOrigin, false);
    SCOPED_TRACE(streams);
    if (!c.expected) {
      EXPECT_TRUE(catalog.items().empty());
      continue;
    }
    ASSERT_EQ(catalog.items().size(), 1u);
    EXPECT_EQ(catalog.items()[0].extension, *c.expected);
  }
}

TEST(ParseStreamsTest, AdultMarksAndCategories) {
  struct Case {
    const char* adultField;
    const char* categoryName;
    bool keptWithoutPaidAdult;
    const char* categoryWithPaidAdult;
  };
  const Case cases[] = {
      {R"("is_adult":"1")", "Ulusal", false, "flagged-adult"},
      {R"("is_adult":1)", "Ulusal", false, "flagged-adult"},
      {R"("is_adult":true)", "Ulusal", false, "flagged-adult"},
      {R"("is_adult":1.0)", "Ulusal", false, "flagged-adult"},
      {R"("is_adult":"0")", "Ulusal", true, "1"},
      {R"("is_adult":false)", "Ulusal", true, "1"},
      {R"("is_adult":"true")", "Ulusal", true, "1"},
      {R"("is_adult":"01")", "Ulusal", true, "1"},
      {R"("is_adult":null)", "Ulusal", true, "1"},
      {R"("is_adult":"0")", "Gece Erotik", false, "1"},
      {R"("is_adult":"1")", "XXX", false, "1"},  // marked, but already in an adult category
      {R"("is_adult":"0")", "Adultswim", true, "1"},
  };
  for (const Case& c : cases) {
    const std::string streams =
        std::string(R"([{"stream_id":"5","name":"Kanal","category_id":"1",)") + c.adultField + "}]";
    const std::string categories =
        std::string(R"([{"category_id":"1","category_name":")") + c.categoryName + "\"}]";
    SCOPED_TRACE(streams + " " + categories);
    EXPECT_EQ(readLive(streams, categories).items().size(), c.keptWithoutPaidAdult ? 1u : 0u);
    const Catalog paid = readLive(streams, categories, builtInPanelOrigin(), true);
    ASSERT_EQ(paid.items().size(), 1u);
    EXPECT_EQ(paid.items()[0].categoryID, c.categoryWithPaidAdult);
  }
}

TEST(ParseStreamsTest, NamesThatAreData) {
  const std::string base64Line(170, 'A');
  // Letters, digits and spaces only, `n` characters, with no blank at either end.
  const auto spaced = [](std::size_t n) {
    std::string text;
    while (text.size() < n) text += "Ab9 ";
    text.resize(n);
    text.back() = '=';
    return text;
  };
  struct Case {
    std::string name;
    bool kept;
  };
  const Case cases[] = {
      {"/9j/4AAQSkZJRgABAQAAAQABAAD", false},
      {"iVBORw0KGgoAAAANSUhEUgAA", false},
      {"R0lGODlhAQABAIAAAP", false},
      {"DATA:image/png;base64,iVBOR", false},
      {"data:text/plain,merhaba", true},
      {"iVBORw0\u212AGgo", false},  // the Kelvin sign lower-cases to "k"
      {"iVBORw0\u212AGgo ve çok uzun bir Türkçe başlık: ğüşıöç ĞÜŞİÖÇ", false},
      {"\u0130VBORw0KGgo", true},  // "İ" lower-cases to "i" and a combining dot
      {"Şahane Günler", true},
      {base64Line, false},
      {spaced(170), false},
      {spaced(150), true},
      {spaced(159), true},
      {spaced(160), false},
      {spaced(169) + "é", true},  // a letter outside the alphabet
      {"TRT 1 /9j/", true},
  };
  for (const Case& c : cases) {
    const std::string streams = R"([{"stream_id":"5","category_id":"1","name":")" + c.name + "\"}]";
    EXPECT_EQ(readLive(streams).items().size(), c.kept ? 1u : 0u) << c.name;
  }
}

TEST(ParseStreamsTest, FirstStreamOfAnIdentifierWins) {
  const Catalog catalog = readLive(
      R"([{"stream_id":"5","name":"/9j/ resim","category_id":"1"},
          {"stream_id":"5","name":"Birinci","category_id":"2"},
          {"stream_id":5,"name":"İkinci","category_id":"3"},
          {"stream_id":"6","name":"Altı","category_id":"2"}])",
      R"([{"category_id":"1","category_name":"Bir"},{"category_id":"2","category_name":"İki"},
          {"category_id":"3","category_name":"Üç"}])");
  // A dropped stream does not claim its identifier; categories left without streams go.
  EXPECT_THAT(ids(catalog), ElementsAre("5", "6"));
  EXPECT_EQ(catalog.items()[0].title, "Birinci");
  EXPECT_THAT(categoryIDs(catalog), ElementsAre("2"));
}

TEST(ParseStreamsTest, ArtworkSources) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {R"("stream_icon":"https://cdn.example.net/a.png","cover":"https://cdn.example.net/b.png")",
       "https://cdn.example.net/a.png"},
      {R"("stream_icon":"http://cdn.example.net/a.png","cover":"https://cdn.example.net/b.png")",
       ""},
      {R"("stream_icon":null,"cover":"https://cdn.example.net/b.png")",
       "https://cdn.example.net/b.png"},
      {R"("cover":"https:\/\/cdn.example.net\/b.png")", "https://cdn.example.net/b.png"},
      {R"("stream_icon":{},"cover":"https://cdn.example.net/b.png")", ""},
      {R"("stream_icon":"https://cdn.example.net/a.png?size=1")", ""},
      {R"("stream_icon":"https://user:pw@cdn.example.net/a.png")", ""},
      {R"("stream_icon":"https://user@cdn.example.net/a.png")", ""},
      // Posters of a common image host carry "@" in the path.
      {R"("stream_icon":"https://m.media-amazon.com/images/M/MV5BMTc5@._V1_SX300.jpg")",
       "https://m.media-amazon.com/images/M/MV5BMTc5@._V1_SX300.jpg"},
      {R"("cover":"https:\/\/m.media-amazon.com\/images\/M\/MV5B@._V1_.jpg")",
       "https://m.media-amazon.com/images/M/MV5B@._V1_.jpg"},
  };
  for (const Case& c : cases) {
    const std::string streams =
        std::string(R"([{"stream_id":"5","name":"Kanal",)") + c.fields + "}]";
    const Catalog catalog = readLive(streams);
    ASSERT_EQ(catalog.items().size(), 1u) << streams;
    EXPECT_EQ(catalog.items()[0].artworkURL, c.expected) << streams;
  }
}

TEST(ParseStreamsTest, SeriesEntries) {
  const Catalog catalog = read(
      MediaKind::series,
      R"j([{"series_id":"900","name":"Dizi (2015)","category_id":"3","cover":"https://c.example.net/d.jpg",
           "plot":"  Bir\naile\u0085hikâyesi ","rating_5based":"4,5","releaseDate":"2015-03-01"},
          {"stream_id":"901","name":"Kimliksiz","category_id":"3"}])j",
      R"([{"category_id":"3","category_name":"Dram"}])", kOtherOrigin, false);
  ASSERT_EQ(catalog.items().size(), 1u);
  const CatalogItem& series = catalog.items()[0];
  EXPECT_EQ(series.key(), "series::900");
  EXPECT_EQ(series.description, "Bir aile hikâyesi");
  EXPECT_EQ(series.releaseYear, 2015);
  EXPECT_EQ(series.extension, "");
  EXPECT_EQ(series.artworkURL, "https://c.example.net/d.jpg");
  EXPECT_EQ(series.rating, (ContentRating{9, false}));
}

TEST(ParseStreamsTest, ManyStreamsKeepStreamOrder) {
  // Long lists are read in parallel; the outcome must be that of one pass in stream order.
  std::string streams = "[";
  const std::size_t count = 20'000;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) streams += ',';
    const std::size_t id = (i * 7919) % 15'000 + 1;  // every id after the 15,000th repeats
    streams += R"({"stream_id":")" + std::to_string(id) + R"(","name":"K)" + std::to_string(i) +
               R"(","category_id":")" + std::to_string(i % 5 + 1) + "\"}";
  }
  streams += "]";
  const Catalog catalog = readLive(
      streams, R"([{"category_id":"5","category_name":"E"},{"category_id":"4","category_name":"D"},
                   {"category_id":"3","category_name":"C"},{"category_id":"2","category_name":"B"},
                   {"category_id":"1","category_name":"A"}])");
  ASSERT_EQ(catalog.items().size(), 15'000u);
  for (std::size_t i = 0; i < 15'000; ++i) {
    ASSERT_EQ(catalog.items()[i].title, "K" + std::to_string(i));
    ASSERT_EQ(catalog.items()[i].id, std::to_string((i * 7919) % 15'000 + 1));
  }
  EXPECT_THAT(categoryIDs(catalog), ElementsAre("5", "4", "3", "2", "1"));
}

TEST(ParseStreamsTest, NameShortcutAgreesWithDisplayText) {
  // Names skip the cleaning pass when they need none; the outcome must not change.
  const char* texts[] = {"TRT 1 HD",
                         "Yeşilçam Klasikleri",
                         " Baş",
                         "Son ",
                         "İki  boşluk",
                         "Sekme\\tli",
                         "Satır\\nsonu",
                         "NBSP\u00a0arası",
                         "C1\u0085kontrol",
                         "Ogham\u1680boşluk",
                         "İnce\u2009boşluk",
                         "Çizgi\u2014uzun",
                         "Ideographic\u3000space",
                         "Kesme\u2019işareti",
                         "Emoji 🎬 sinema",
                         "\u007f",
                         "",
                         "a",
                         "abcdefghij"};
  for (const char* text : texts) {
    // Texts are written as JSON string contents: "\\t" is the reply's escaped tab.
    const JSONObjectReply reply = jsonObject(std::string(R"({"v":")") + text + "\"}");
    const JSONField value = field(reply.object, "v");
    for (std::size_t maximum : {std::size_t{3}, std::size_t{10}, std::size_t{512}}) {
      EXPECT_EQ(detail::panelDisplayText(value, maximum), displayText(value, maximum))
          << text << " " << maximum;
      // Into a buffer that holds an earlier, longer text: nothing of it may remain.
      std::string reused = "an earlier name, longer than any of these";
      detail::assignPanelDisplayText(reused, value, maximum);
      EXPECT_EQ(reused, displayText(value, maximum)) << text << " " << maximum;
    }
  }
  const JSONObjectReply other = jsonObject(R"({"n":5,"z":null})");
  EXPECT_EQ(detail::panelDisplayText(field(other.object, "n"), 10), "");
  EXPECT_EQ(detail::panelDisplayText(field(other.object, "z"), 10), "");
  EXPECT_EQ(detail::panelDisplayText(std::nullopt, 10), "");
  std::string reused = "earlier";
  detail::assignPanelDisplayText(reused, field(other.object, "n"), 10);
  EXPECT_EQ(reused, "");
}

// ---------------------------------------------------------------------------------------------
// Film categories.

TEST(MovieCategoryTest, Keys) {
  EXPECT_EQ(movieCategoryKey("TR | Yeşilçam Filmleri "), "yesilcam filmleri");
  EXPECT_EQ(movieCategoryKey("tr:Aksiyon (Yabancı)"), "aksiyon (yabanci)");
  EXPECT_EQ(movieCategoryKey("TR  |  Sinema\n"), "sinema");
  EXPECT_EQ(movieCategoryKey("  TR | Sinema"), "tr | sinema");  // the prefix must lead
  EXPECT_EQ(movieCategoryKey("TRT Belgesel"), "trt belgesel");
  EXPECT_EQ(movieCategoryKey("Gerçek Hikâye / Biyografi"), "gercek hikaye / biyografi");
}

TEST(MovieCategoryTest, AllowedCategories) {
  const std::string builtIn = builtInPanelOrigin();
  struct Case {
    const char* name;
    bool builtInPanel;
    bool adultAllowed;
    bool expected;
  };
  const Case cases[] = {
      {"TR | Yabancı Aksiyon", true, false, true},
      {"tr|yabanci aksiyon", true, false, true},
      {"TR |\tYERLİ KOMEDİ  ", true, false, true},
      {"TR | Yeşilçam", true, false, true},
      {"TR | Yabancı Aksiyon", false, false, false},
      {"Yabancı Aksiyon", true, false, false},
      {"TR | Yabancı Aksiyon | 4K", true, false, false},
      {"EN | Yabancı Aksiyon", true, false, false},
      {"TR: Yabancı Aksiyon", true, false, false},
      {"Aksiyon (Yabancı)", false, false, true},
      {"TR | Aksiyon (Yabancı)", false, false, true},
      {"MUBI Filmler", false, false, true},
      {"Apple TV+", false, false, true},
      {"Aksiyon (Yabancı)", true, false, false},
      {"Belgeseller", false, false, false},
      // Adult categories: the built-in panel's, with the grant only.
      {"TR | XXX", true, true, true},
      {"XXX", true, true, true},
      {"XXX | Yabancı", true, true, true},
      {"DE | XXX", true, true, false},
      {"TR | XXX", true, false, false},
      {"TR | Yetişkin", true, false, false},
      {"Adult", false, true, false},
      {"Komedi", false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        isAllowedMovieCategory(c.name, c.builtInPanel ? builtIn : kOtherOrigin, c.adultAllowed),
        c.expected)
        << c.name << " built-in " << c.builtInPanel << " adult " << c.adultAllowed;
  }
}

TEST(MovieCategoryTest, OriginIsComparedExactly) {
  std::string upper = builtInPanelOrigin();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_FALSE(isAllowedMovieCategory("TR | Yabancı Aksiyon", builtInPanelOrigin() + "/", false));
  EXPECT_FALSE(isAllowedMovieCategory("TR | Yabancı Aksiyon", upper, false));
}

// ---------------------------------------------------------------------------------------------
// Ratings.

TEST(ParseRatingTest, Fields) {
  struct Case {
    const char* object;
    std::optional<ContentRating> expected;
  };
  const Case cases[] = {
      {R"({"imdb_rating":0,"rating":7.5})", ContentRating{7.5, false}},
      {R"({"rating_5based":4.5})", ContentRating{9, false}},
      {R"({"rating_5based":4})", ContentRating{8, false}},
      {R"({"rating":11})", std::nullopt},
      {R"({"rating":"N/A"})", std::nullopt},
      {R"({"rating":true,"vote_average":"6.2"})", ContentRating{6.2, false}},
      {R"({"imdb_rating":"8,1"})", ContentRating{8.1, true}},
      {R"({"rating_imdb":" 7.0\n"})", ContentRating{7.0, true}},
      {R"({"rating":"","rating_5based":"5"})", ContentRating{10, false}},
      {R"({"rating":null,"rating_5based":5.5})", std::nullopt},
      {R"({"rating":"1e1"})", ContentRating{10, false}},
      {R"({"rating":"0x8"})", ContentRating{8, false}},
      {R"({"rating":"inf"})", std::nullopt},
      {R"({"rating":"nan"})", std::nullopt},
      {R"({"rating":"-3"})", std::nullopt},
      {R"({"rating":"7.5 / 10"})", std::nullopt},
      {R"({"rating":[7]})", std::nullopt},
      {R"({"rating":{"value":7}})", std::nullopt},
      {R"({"Rating":7})", std::nullopt},
      {R"({"rating":"8","rating":"6"})", ContentRating{6, false}},  // the last duplicate wins
      {R"({})", std::nullopt},
  };
  for (const Case& c : cases) {
    const JSONObjectReply reply = jsonObject(c.object);
    EXPECT_EQ(parseRating(reply.object), c.expected) << c.object;
  }
}

TEST(ParseStreamsTest, ArtworkShortcutAgreesWithHTTPSURLString) {
  // Plain https URLs skip QUrl; any text, accepted or not, must come out as QUrl decides.
  const std::vector<std::string> table = {
      "https://cdn.picons.example/tr/2023/11/trt-1_0a1b.png",
      "https://i.imgur.example/",
      "https://i.imgur.example",
      "https://host.example:8443/a/b.jpg",
      "https://host.example:65535/",
      "https://host.example:65536/",
      "https://host.example:0/",
      "https://host.example:/x",
      "https://host.example:08080/x",
      "https://Host.Example/x",
      "https://xn--bcher-kva.example/x",
      "https://xn--zz.example/x",
      "https://a--b.example/x",
      "https://-a.example/x",
      "https://a-.example/x",
      "https://a..b/x",
      "https://a.b./x",
      "https://.a.b/x",
      "https://1.2.3.4/x",
      "https://999.1.1.1/x",
      "https://12345/x",
      "https://a.1b/x",
      "https:///x",
      "https://",
      "https:x",
      "https://host_name.example/x",
      "https://user@host.example/x",
      "https://user:pw@host.example/x",
      "https://@host.example/x",
      "https://host.example:8443@evil.example/x",
      "https://m.media-amazon.com/images/M/MV5BMTc5@._V1_SX300.jpg",
      "https://host.example/a:b@c",
      "https://host.example/@",
      "https://host.example/a?b=c",
      "https://host.example/a#top",
      "https://host.example/a%20b",
      "https://host.example/a%zz",
      "https://host.example/[a]",
      "https://host.example/a|b",
      "https://host.example/a'b(c)*+,;=:~!$&",
      "https://host.example//double",
      "https://[::1]/x",
      "http://host.example/x",
      "HTTPS://host.example/x",
      "https://" + std::string(64, 'a') + ".example/x",
      "https://" + std::string(63, 'a') + ".example/x",
      "https://a.example/" + std::string(2030, 'p'),
      "https://a.example/" + std::string(2031, 'p'),
  };
  std::vector<std::string> texts = table;
  // Seeded random texts over the characters that decide the shape.
  std::mt19937_64 random(20240611);
  const std::string alphabet = "abcxz09-.:/_%@?#[]AZ~+";
  const std::string_view stems[] = {"https://", "https://a.b", "https://cdn.example:8",
                                    "https://x-y.example/"};
  for (int i = 0; i < 20'000; ++i) {
    std::string text(stems[random() % std::size(stems)]);
    const std::size_t extra = random() % 24;
    for (std::size_t j = 0; j < extra; ++j) text.push_back(alphabet[random() % alphabet.size()]);
    texts.push_back(std::move(text));
  }
  // The reference must itself be right, or agreeing with it proves nothing.
  const std::vector<std::pair<std::string, std::string>> decided = {
      {"https://m.media-amazon.com/images/M/MV5BMTc5@._V1_SX300.jpg",
       "https://m.media-amazon.com/images/M/MV5BMTc5@._V1_SX300.jpg"},
      {"https://host.example/a:b@c", "https://host.example/a:b@c"},
      {"https://user@host.example/x", ""},
      {"https://user:pw@host.example/x", ""},
  };
  for (const auto& [text, expected] : decided) {
    nlohmann::json wrapped = {{"u", text}};
    const JSONObjectReply reply = jsonObject(wrapped.dump());
    EXPECT_EQ(detail::panelArtworkURL(field(reply.object, "u")), expected) << text;
  }
  for (const std::string& text : texts) {
    nlohmann::json wrapped = {{"u", text}};
    const JSONObjectReply reply = jsonObject(wrapped.dump());
    const JSONField value = field(reply.object, "u");
    ASSERT_EQ(detail::panelArtworkURL(value), httpsURLString(value)) << text;
  }
  const JSONObjectReply other = jsonObject(R"({"n":5,"z":null})");
  EXPECT_EQ(detail::panelArtworkURL(field(other.object, "n")), "");
  EXPECT_EQ(detail::panelArtworkURL(field(other.object, "z")), "");
  EXPECT_EQ(detail::panelArtworkURL(std::nullopt), "");
}

}  // namespace
}  // namespace velmora
