#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/json/json_coding.h"
#include "core/json/json_writer.h"

namespace velmora {
namespace {

using nlohmann::json;

template <class Write>
std::string written(Write write) {
  std::string out;
  JSONWriter writer(out);
  write(writer);
  return out;
}

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(JSONWriter, DoublesAreNlohmannsDigits) {
  const double cases[] = {
      0.0,
      -0.0,
      1.0,
      -1.0,
      0.1,
      0.3,
      1.0 / 3.0,
      1e21,
      1e22,
      123456789012345680000.0,
      1e-7,
      1e-5,
      0.001,
      5e-324,
      2.2250738585072014e-308,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::lowest(),
      9007199254740993.0,
      740000000.0,
      740086400.5,
      1.72e12,
      7.25,
      100.0,
      1e16,
      1e17,
  };
  for (double value : cases) {
    EXPECT_EQ(written([&](JSONWriter& w) { w.number(value); }), json(value).dump()) << value;
  }
}

TEST(JSONWriter, IntegersBooleansAndNull) {
  for (std::int64_t value :
       {std::int64_t{0}, std::int64_t{-1}, std::int64_t{2024},
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    EXPECT_EQ(written([&](JSONWriter& w) { w.integer(value); }), json(value).dump());
  }
  EXPECT_EQ(written([](JSONWriter& w) { w.boolean(true); }), "true");
  EXPECT_EQ(written([](JSONWriter& w) { w.boolean(false); }), "false");
  EXPECT_EQ(written([](JSONWriter& w) { w.null(); }), "null");
}

TEST(JSONWriter, StringsEscapeAsNlohmannDoes) {
  std::vector<std::string> cases = {
      "",
      "plain",
      "\"quoted\" and \\back\\slashed\\",
      "\b\f\n\r\t",
      std::string("\0\x01\x1f\x7f", 4),
      "/slash/ stays",
      "Çağrı Şöleni İğdır ı",
      utf8(0x2028) + utf8(0x2029) + utf8(0xFEFF) + utf8(0xFFFF),
      utf8(0x1F600) + utf8(0x10FFFF) + utf8(0x10000),
      std::string(70'000, 'x') + "\n" + utf8(0x1F3AC),
  };
  for (char c = 0; c < 0x20; ++c) cases.push_back(std::string(1, c) + "a" + std::string(1, c));
  for (const std::string& text : cases) {
    EXPECT_EQ(written([&](JSONWriter& w) { w.string(text); }), json(text).dump()) << text;
  }
}

TEST(JSONWriter, RefusesWhatHasNoJSONForm) {
  const std::string brokenTexts[] = {
      "\x80",              // lone continuation byte
      "ab\xC3",            // truncated sequence at the end
      "\xC0\xAF",          // overlong
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xFF",
      "ok \xC3(",
  };
  for (const std::string& text : brokenTexts) {
    EXPECT_THROW(written([&](JSONWriter& w) { w.string(text); }), JSONEncodingError) << text;
    EXPECT_THROW(written([&](JSONWriter& w) {
                   w.beginObject();
                   w.key(text);
                 }),
                 JSONEncodingError)
        << text;
    // The same texts nlohmann refuses at dump time.
    EXPECT_THROW(json(text).dump(), json::type_error) << text;
  }
  for (double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(written([&](JSONWriter& w) { w.number(value); }), JSONEncodingError);
  }
}

TEST(JSONWriter, NestingAndSeparators) {
  const std::string text = written([](JSONWriter& w) {
    w.beginObject();
    w.key("a");
    w.beginArray();
    w.endArray();
    w.key("b");
    w.beginObject();
    w.endObject();
    w.key("c");
    w.beginArray();
    w.integer(1);
    w.beginArray();
    w.null();
    w.boolean(false);
    w.endArray();
    w.beginObject();
    w.key("x");
    w.string("y");
    w.endObject();
    w.raw(R"({"r":[1,2]})");
    w.number(2.5);
    w.endArray();
    w.key("d");
    w.raw("[]");
    w.endObject();
  });
  const json expected = {{"a", json::array()},
                         {"b", json::object()},
                         {"c", {1, {nullptr, false}, {{"x", "y"}}, {{"r", {1, 2}}}, 2.5}},
                         {"d", json::array()}};
  EXPECT_EQ(text, expected.dump());
}

// Seeded random values for the differential check of the coded forms.
class Values {
 public:
  explicit Values(std::uint64_t seed) : random_(seed) {}

  std::size_t below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

  // Texts that stress escaping: controls, quotes, backslashes, every UTF-8 length, sometimes long.
  std::string text() {
    static const std::vector<char32_t> special = {
        0,     1,      0x08,   0x09,   0x0A,   0x0C,    0x0D,    0x1F,
        '"',   '\\',   '/',    0x7F,   0x80,   0xE7,    0x131,   0x7FF,
        0x800, 0x2028, 0xFEFF, 0xFFFD, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    const std::size_t length = chance(0.02) ? 2000 + below(6000) : below(24);
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
      if (chance(0.7)) {
        out += static_cast<char>(' ' + below(95));
      } else if (chance(0.6)) {
        out += utf8(special[below(special.size())]);
      } else {
        char32_t c = static_cast<char32_t>(1 + below(0x10FFFF));
        if (c >= 0xD800 && c < 0xE000) c = 0xE000;
        out += utf8(c);
      }
    }
    return out;
  }

  double number() {
    switch (below(6)) {
      case 0: return static_cast<double>(static_cast<std::int64_t>(random_() >> below(64)));
      case 1: return static_cast<double>(below(100000)) / std::pow(10.0, below(8));
      case 2:
        return std::pow(10.0, static_cast<double>(below(617)) - 308.0) * (chance(0.5) ? 1 : -1);
      case 3: return chance(0.5) ? 0.0 : -0.0;
      case 4: return std::bit_cast<double>(random_() & 0x000FFFFFFFFFFFFFULL);  // subnormal
      default: {
        double value;
        do value = std::bit_cast<double>(random_());
        while (!std::isfinite(value));
        return value;
      }
    }
  }

  std::int64_t integer() {
    return chance(0.8) ? static_cast<std::int64_t>(below(3000))
                       : static_cast<std::int64_t>(random_());
  }

  Category category() { return {text(), text()}; }

  CatalogItem item() {
    CatalogItem item;
    item.id = text();
    item.kind = allMediaKinds[below(allMediaKinds.size())];
    item.title = text();
    item.categoryID = text();
    item.categoryName = text();
    item.artworkURL = text();
    item.extension = text();
    item.scope = text();
    item.seriesID = text();
    item.season = integer();
    item.episode = integer();
    item.description = text();
    item.sourceTitle = text();
    if (chance(0.5)) item.rating = ContentRating{number(), chance(0.5)};
    item.releaseYear = integer();
    if (chance(0.4)) {
      std::vector<Category> categories(below(4));
      for (Category& c : categories) c = category();
      item.otherMovieCategories = std::move(categories);
    }
    if (chance(0.4)) {
      std::map<std::string, std::string> aliases;
      for (std::size_t n = below(4); n > 0; --n) aliases[text()] = text();
      item.movieAliases = std::move(aliases);
    }
    return item;
  }

  std::vector<CatalogItem> items(std::size_t most) {
    std::vector<CatalogItem> out(below(most + 1));
    for (CatalogItem& i : out) i = item();
    return out;
  }

 private:
  std::mt19937_64 random_;
};

template <class T>
T parsedBack(const std::string& bytes) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(bytes);
  return decodeJSON<T>(parser.parse(padded).value());
}

// The direct bytes are nlohmann's dump() of the tree, and they decode to the value again.
template <class T>
void expectSameBytes(const T& value) {
  const std::string bytes = encodeJSONText(value);
  ASSERT_EQ(bytes, encodeJSON(value).dump());
  EXPECT_TRUE(parsedBack<T>(bytes) == value);
}

TEST(JSONWriter, CodedFormsMatchTheTreeEncoding) {
  Values values(20240611);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    expectSameBytes(values.category());
    expectSameBytes(ContentRating{values.number(), values.chance(0.5)});
    expectSameBytes(values.item());
    expectSameBytes(Season{values.integer(), values.items(3)});
    if (round % 10 == 0) {
      std::vector<Category> categories(values.below(5));
      for (Category& c : categories) c = values.category();
      expectSameBytes(Catalog(allMediaKinds[values.below(4)], values.items(20), categories));
      std::vector<Season> seasons(values.below(4));
      for (Season& s : seasons) s = Season{values.integer(), values.items(4)};
      expectSameBytes(SeriesDetail{values.item(), std::move(seasons)});
    }
  }
  expectSameBytes(Catalog(MediaKind::movie));
  expectSameBytes(UUID::parse("0f8fad5b-d9cb-469f-a165-70867728950e").value());
}

TEST(JSONWriter, CodedFormsRefuseWhatTheTreeEncodingRefuses) {
  CatalogItem item;
  item.title = "bad \xC3";
  EXPECT_THROW(encodeJSONText(item), JSONEncodingError);
  EXPECT_THROW(encodeJSON(item), JSONEncodingError);

  CatalogItem alias;
  alias.movieAliases = std::map<std::string, std::string>{{"\xFF", "x"}};
  EXPECT_THROW(encodeJSONText(alias), JSONEncodingError);
  EXPECT_THROW(encodeJSON(alias), JSONEncodingError);

  CatalogItem rated;
  rated.rating = ContentRating{std::nan(""), false};
  EXPECT_THROW(encodeJSONText(Catalog(MediaKind::movie, {rated})), JSONEncodingError);
  EXPECT_THROW(encodeJSON(Catalog(MediaKind::movie, {rated})), JSONEncodingError);
}

}  // namespace
}  // namespace velmora
