#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/json/json_readers.h"
#include "core/replies/panel_readers.h"
#include "core/replies/service_readers.h"

namespace velmora {
namespace {

// The built-in panel's categories: films with Turkish names, a category that is not a film
// category, one without the "TR |" prefix, and a Turkish and a foreign adult category.
const char* const kCategories = R"([
  {"category_id":"10","category_name":"TR | Yabancı Aksiyon"},
  {"category_id":11,"category_name":"TR | Yerli Komedi"},
  {"category_id":"16","category_name":"TR | Animasyon"},
  {"category_id":"17","category_name":"TR | Yeşilçam"},
  {"category_id":"12","category_name":"TR | Canlı Maç Tekrarları"},
  {"category_id":"13","category_name":"Yabancı Aksiyon"},
  {"category_id":"14","category_name":"XXX | Yabancı"},
  {"category_id":"15","category_name":"TR | Yetişkin"}])";

// A film reply whose streams repeat one another the ways a panel does: the same film under new
// ids, in other categories, with and without a TMDB id, dubbed and subtitled, with years in the
// title or in the metadata, the same id more than once.
std::string seededFilms(std::uint64_t seed, std::size_t count) {
  std::mt19937_64 random(seed);
  const auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
  const char* const titles[] = {"Yüzüklerin Efendisi", "Yes\u0327ilc\u0327am Klasig\u0306i",
                                "Karanlık Şövalye",    "Film",
                                "Başka Film",          "KELVIN \u212A",
                                "Aşk-ı Memnu",         "!!!",
                                "Film: Bölüm 2"};
  const char* const tails[] = {"",
                               " (2019)",
                               " - 2008",
                               " [2010] [4K] [Türkçe Dublaj]",
                               " (2019) | TR Dublaj",
                               " [TR]",
                               " Türkçe Dublaj",
                               " (Altyazılı)",
                               " Orijinal Ses",
                               " (EN)",
                               " [Multi]",
                               " TR Ses",
                               " 2020",
                               "  (1999) "};
  const char* const categories[] = {"10", "11", "16", "17", "12", "13", "14", "15", "99"};
  const char* const extensions[] = {"mp4", "MKV", "avi", "ts", "m3u8", "flv", ""};
  const nlohmann::json languages[] = {
      nullptr, "tr",      "Türkçe",          nlohmann::json::array({"EN", "TR Altyazı"}),
      "en",    "turkish", {{"lang", "TUR"}}, nlohmann::json::array({"en", "tr-TR"})};

  // Panels repeat a key now and then, and the last one counts: some streams get a second
  // value for a key the film road reads, before their own (which wins) or after it.
  const char* const repeats[] = {R"x("name":"Başka Film (2001)")x",
                                 R"x("year":"1987")x",
                                 R"x("release_date":"2003-02-01")x",
                                 R"x("tmdb_id":"120")x",
                                 R"x("tmdb":77)x",
                                 R"x("audio_language":"en")x",
                                 R"x("language":"tr")x",
                                 R"x("rating":"7,5")x",
                                 R"x("rating_5based":4)x",
                                 R"x("stream_icon":"https://img.example.net/d.jpg")x",
                                 R"x("cover":"https://img.example.net/e.jpg")x",
                                 R"x("plot":"Başka")x",
                                 R"x("category_id":"11")x",
                                 R"x("container_extension":"mkv")x",
                                 R"x("is_adult":"1")x",
                                 R"x("stream_id":"5")x"};

  std::string streams = "[";
  for (std::size_t i = 0; i < count; ++i) {
    nlohmann::json s;
    // Few enough ids that many repeat, sometimes as numbers.
    const std::uint64_t id = 1 + random() % (count * 2 / 3);
    if (random() % 5 == 0) {
      s["stream_id"] = id;
    } else {
      s["stream_id"] = std::to_string(id);
    }
    s["name"] = std::string(pick(titles)) + pick(tails);
    s["category_id"] = pick(categories);
    s["container_extension"] = pick(extensions);
    switch (random() % 4) {
      case 0: s["tmdb_id"] = std::to_string(100 + random() % 40); break;
      case 1: s["tmdb"] = 100 + random() % 40; break;
      default: break;
    }
    if (random() % 3 == 0) s["audio_language"] = pick(languages);
    if (random() % 6 == 0) s["language"] = pick(languages);
    if (random() % 2 == 0) {
      s["stream_icon"] = "https://img.example.net/p" + std::to_string(random() % 5) + ".jpg";
    } else if (random() % 2 == 0) {
      s["cover"] = "http://img.example.net/c.jpg";
    }
    if (random() % 3 == 0) s["year"] = std::to_string(1990 + random() % 35);
    if (random() % 4 == 0) s["release_date"] = "20" + std::to_string(10 + random() % 15) + "-05-01";
    if (random() % 2 == 0) s["plot"] = "Bir  film \t" + std::to_string(random() % 1000);
    if (random() % 2 == 0) s["rating"] = std::to_string(random() % 11) + ",5";
    if (random() % 9 == 0)
      s["is_adult"] = random() % 2 == 0 ? nlohmann::json("1") : nlohmann::json(true);
    std::string object = s.dump();
    if (random() % 8 == 0) {
      const std::string repeat = pick(repeats);
      if (random() % 2 == 0) {
        object.insert(1, repeat + ",");
      } else {
        object.insert(object.size() - 1, "," + repeat);
      }
    }
    if (i > 0) streams += ',';
    streams += object;
  }
  return streams + "]";
}

Catalog readWith(decltype(&parseStreams) reader, const std::string& streams, bool includesAdult) {
  const JSONArrayReply s = jsonArray(streams, kMaximumCatalogEntries);
  const JSONArrayReply c = jsonArray(kCategories, kMaximumCatalogEntries);
  return reader(MediaKind::movie, s.objects, c.objects, "acct-1:v7", builtInPanelOrigin(),
                includesAdult);
}

// The film road builds the full item only for each film's representative; the outcome must be
// the one of reading every stream in full before the merge. Long replies run in parallel, short
// ones in one pass: both sizes are read.
TEST(BuiltInFilmsTest, RepresentativesAloneAgreeWithReadingEveryStream) {
  for (const std::size_t count : {300u, 9000u}) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      const std::string streams = seededFilms(seed * 7717 + count, count);
      for (const bool adult : {false, true}) {
        SCOPED_TRACE("count " + std::to_string(count) + " seed " + std::to_string(seed) +
                     " adult " + std::to_string(adult));
        const Catalog fast = readWith(parseStreams, streams, adult);
        const Catalog plain = readWith(detail::parseStreamsInFull, streams, adult);
        ASSERT_EQ(fast.items().size(), plain.items().size());
        ASSERT_GT(plain.items().size(), count / 20);  // the seeds do yield a catalogue
        bool merged = false;
        for (std::size_t i = 0; i < plain.items().size(); ++i) {
          const CatalogItem& a = fast.items()[i];
          const CatalogItem& b = plain.items()[i];
          ASSERT_EQ(a, b) << "item " << i << " id " << b.id;
          // Byte for byte as well: equality of items compares texts up to canonical equivalence.
          ASSERT_EQ(a.title, b.title);
          ASSERT_EQ(a.releaseYear, b.releaseYear);
          merged = merged || b.movieAliases.has_value();
        }
        EXPECT_TRUE(merged);  // the seeds do merge listings
        EXPECT_EQ(fast.categories(), plain.categories());
      }
    }
  }
}

}  // namespace
}  // namespace velmora
