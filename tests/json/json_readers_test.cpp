#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/error_testing.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

// Parses `{"v": <valueJSON>}` and hands the value of "v" (or absent for an empty text).
class FieldFixture {
 public:
  explicit FieldFixture(const std::string& valueJSON)
      : reply_(jsonObject(valueJSON.empty() ? "{}" : "{\"v\":" + valueJSON + "}")) {}
  JSONField value() const { return field(reply_.object, "v"); }

 private:
  JSONObjectReply reply_;
};

using testing::errorOf;

TEST(BodyReadersTest, ByteCapComesFirst) {
  // Exactly the cap is parsed: an array padded with spaces to 20,971,520 bytes.
  std::string body = "[{}]";
  body.resize(JSONDocument::kReplyByteCap, ' ');
  EXPECT_EQ(jsonArray(body, 10).objects.size(), 1u);
  body.push_back(' ');
  EXPECT_EQ(errorOf([&] { jsonArray(body, 10); }), VelmoraError::limit);
  // Over the cap is refused even when the bytes are not JSON at all.
  std::string garbage(JSONDocument::kReplyByteCap + 1, '{');
  EXPECT_EQ(errorOf([&] { jsonObject(garbage); }), VelmoraError::limit);
}

TEST(BodyReadersTest, RefusedBodies) {
  const std::vector<std::string> objectBodies = {
      "[]",
      "42",
      "\"text\"",
      "true",
      "null",
      "",
      "{",
      "{\"a\":1,}",
      "{\"a\":1}}",
      "{\"a\":18446744073709551616}",  // beyond 64 bits
      "{\"a\":\"\xC3\x28\"}",          // invalid UTF-8
      "{\"a\":\"tab\there\"}",         // raw control character in a string
      std::string("{\"a\":1}\0", 8),   // trailing NUL
  };
  for (const std::string& body : objectBodies) {
    EXPECT_EQ(errorOf([&] { jsonObject(body); }), VelmoraError::invalidData) << body;
  }
  EXPECT_EQ(errorOf([&] { jsonArray("{}", 10); }), VelmoraError::invalidData);
  EXPECT_EQ(errorOf([&] { jsonArray(std::string(65, '[') + std::string(65, ']'), 10); }),
            VelmoraError::invalidData);
}

TEST(BodyReadersTest, OneLeadingByteOrderMarkIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(boundedInteger(field(jsonObject(bom + R"({"a":1})").object, "a"), 10), 1);
  EXPECT_EQ(jsonArray(bom + "[{},{}]", 10).objects.size(), 2u);
  // Parsed in place: the spare room past the end is unchanged by skipping the mark.
  std::string roomy = bom + R"({"a":2})";
  roomy.reserve(roomy.size() + 128);
  EXPECT_EQ(boundedInteger(field(jsonObject(roomy).object, "a"), 10), 2);
  const QByteArray received = QByteArray::fromStdString(bom + R"([{"a":3}])");
  EXPECT_EQ(boundedInteger(field(jsonArray(received, 10).objects.at(0), "a"), 10), 3);

  const std::vector<std::string> refused = {
      bom,                       // nothing after the mark
      bom + bom + "{}",          // a second mark
      " " + bom + "{}",          // a mark after white space
      "{}" + bom,                // a mark at the end
      "{" + bom + "}",           // a mark between tokens
      "\xEF\xBB{}",              // part of a mark
      "\xEF\xBB\xBF\xEF\xBB{}",  // a mark and part of another
  };
  for (const std::string& body : refused) {
    EXPECT_EQ(errorOf([&] { jsonObject(body); }), VelmoraError::invalidData) << body;
  }
  // A mark inside a string is text like any other.
  EXPECT_EQ(jsonString(field(jsonObject("{\"a\":\"" + bom + "\"}").object, "a")), bom);
}

TEST(BodyReadersTest, ByteOrderMarkCountsTowardsTheByteCap) {
  // The cap is on the bytes received, mark included; past 4 MiB the body takes its own buffers.
  std::string body = "\xEF\xBB\xBF[{}]";
  body.resize(JSONDocument::kReplyByteCap, ' ');
  EXPECT_EQ(jsonArray(body, 10).objects.size(), 1u);
  body.push_back(' ');
  EXPECT_EQ(errorOf([&] { jsonArray(body, 10); }), VelmoraError::limit);
}

TEST(BodyReadersTest, SpareRoomOfAByteArrayIsWhatLiesAfterItsData) {
  // A fresh array holds its data at the start of its block: what capacity() adds lies after it.
  const std::string json = R"({"a":1})";
  const qsizetype front = 4000;
  QByteArray bytes(front + static_cast<qsizetype>(json.size()), ' ');
  std::copy(json.begin(), json.end(), bytes.data() + front);
  const qsizetype roomAfter = bytes.capacity() - bytes.size();
  ASSERT_LT(roomAfter, static_cast<qsizetype>(simdjson::SIMDJSON_PADDING));
  const char* end = bytes.constData() + bytes.size();
  // Removing the front moves the start of the data forward and leaves the room before it.
  bytes.remove(0, front);
  ASSERT_EQ(bytes.constData() + bytes.size(), end) << "the array moved its data";
  ASSERT_GE(bytes.capacity() - bytes.size(), front);
  EXPECT_EQ(JSONBytes(bytes).spareCapacity(), static_cast<std::size_t>(roomAfter));
  EXPECT_EQ(boundedInteger(field(jsonObject(bytes).object, "a"), 10), 1);

  QByteArray roomy;
  roomy.reserve(1024);
  roomy.append(json.data(), static_cast<qsizetype>(json.size()));
  EXPECT_EQ(JSONBytes(roomy).spareCapacity(),
            static_cast<std::size_t>(roomy.capacity() - roomy.size()));
  EXPECT_GE(JSONBytes(roomy).spareCapacity(), simdjson::SIMDJSON_PADDING);
  // Bytes the array does not own have no room of their own at all.
  EXPECT_EQ(JSONBytes(QByteArray::fromRawData(json.data(), 3)).spareCapacity(), 0u);
}

TEST(BodyReadersTest, ArrayKeepsObjectsInOrderAndCountsEveryElement) {
  const JSONArrayReply reply = jsonArray(R"([{"n":1},"x",null,{"n":2},[1],{"n":3}])", 6);
  ASSERT_EQ(reply.objects.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(boundedInteger(field(reply.objects[i], "n"), 10), static_cast<std::int64_t>(i + 1));
  }
  // The maximum counts every element, objects or not.
  EXPECT_EQ(errorOf([] { jsonArray(R"([{},"x",1])", 2); }), VelmoraError::limit);
}

TEST(BodyReadersTest, FiftyThousandElementsAtTheMaximum) {
  std::string body = "[";
  for (int i = 0; i < 50'001; ++i) body += i ? ",{}" : "{}";
  body += "]";
  EXPECT_EQ(errorOf([&] { jsonArray(body, 50'000); }), VelmoraError::limit);
  body.erase(body.size() - 4, 3);  // drop one ",{}"
  EXPECT_EQ(jsonArray(body, 50'000).objects.size(), 50'000u);
}

TEST(BodyReadersTest, DuplicateKeyLastOccurrenceWins) {
  const JSONObjectReply reply = jsonObject(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(boundedInteger(field(reply.object, "a"), 10), 3);
  EXPECT_FALSE(field(reply.object, "c").has_value());
}

TEST(BodyReadersTest, DocumentsStayValidWhileOthersAreParsed) {
  const JSONObjectReply first = jsonObject(R"({"name":"first"})");
  std::vector<JSONObjectReply> others;
  for (int i = 0; i < 5; ++i) others.push_back(jsonObject(R"({"name":"other"})"));
  EXPECT_EQ(jsonString(field(first.object, "name")), "first");
}

TEST(FieldReadersTest, StrictBool) {
  EXPECT_EQ(strictBool(FieldFixture("true").value()), true);
  EXPECT_EQ(strictBool(FieldFixture("false").value()), false);
  for (const char* other : {"1", "0", "\"true\"", "null", "[]", ""}) {
    EXPECT_EQ(strictBool(FieldFixture(other).value()), std::nullopt) << other;
  }
}

TEST(FieldReadersTest, BoundedInteger) {
  struct Case {
    const char* json;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {"12", 12},
      {"12.0", 12},
      {"0", 0},
      {"-0.0", 0},
      {"13", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"true", std::nullopt},
      {"\"1\"", std::nullopt},
      {"null", std::nullopt},
      {"1e300", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(boundedInteger(FieldFixture(c.json).value(), 12), c.expected) << c.json;
  }
  EXPECT_EQ(boundedInteger(FieldFixture("9223372036854775807").value(), INT64_MAX), INT64_MAX);
  EXPECT_EQ(boundedInteger(FieldFixture("9.3e18").value(), INT64_MAX), std::nullopt);
}

TEST(FieldReadersTest, PanelIdentifier) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {"\"42\"", "42"},
      {"42", "42"},
      {"42.0", "42"},
      {"\"042\"", ""},
      {"\"0\"", ""},
      {"\"4a\"", ""},
      {"\" 42\"", ""},
      {"\"42\\n\"", ""},
      {"\"42\\u2028\"", ""},
      {"\"42\\r\\n\"", ""},
      {"\"\uFF14\uFF12\"", ""},
      {"0", ""},
      {"-5", ""},
      {"4.5", ""},
      {"999999999999999", "999999999999999"},
      {"1000000000000000", ""},
      {"\"999999999999999\"", "999999999999999"},
      {"\"1000000000000000\"", ""},
      {"true", ""},
      {"null", ""},
      {"\"\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panelIdentifier(FieldFixture(c.json).value()), c.expected) << c.json;
  }
}

TEST(FieldReadersTest, HTTPSURLString) {
  const std::string long2049 = "\"https://a.example/" + std::string(2049 - 18, 'a') + "\"";
  const std::string long2048 = "\"https://a.example/" + std::string(2048 - 18, 'a') + "\"";
  struct Case {
    std::string json;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"\"https://img.example/posters/1.jpg\"", "https://img.example/posters/1.jpg"},
      {"\"https:\\/\\/img.example\\/a.png\"", "https://img.example/a.png"},
      {"\"https://img.example:8443/a\"", "https://img.example:8443/a"},
      {"\"HTTPS://img.example/a\"", ""},
      {"\"http://img.example/a\"", ""},
      {"\"https://img.example/a?x=1\"", ""},
      {"\"https://img.example/a?\"", ""},
      {"\"https://img.example/a#top\"", ""},
      // "@" is a plain path character; only in the authority does it name a user.
      {"\"https://m.media-amazon.com/images/M/MV5BMTc5@._V1_SX300.jpg\"",
       "https://m.media-amazon.com/images/M/MV5BMTc5@._V1_SX300.jpg"},
      {"\"https://img.example/a:b@c/d.jpg\"", "https://img.example/a:b@c/d.jpg"},
      {"\"https://img.example:8443/@\"", "https://img.example:8443/@"},
      {"\"https://user@img.example/a\"", ""},
      {"\"https://user:pw@img.example/a\"", ""},
      {"\"https://@img.example/a\"", ""},  // an empty user is still a user
      {"\"https://:pw@img.example/a\"", ""},
      {"\"https://img.example:8443@evil.example/a\"", ""},
      {"\"https://a@b@img.example/a\"", ""},
      {"\"https://user@img.example\"", ""},
      {"\"https://img.example/a\\\\b\"", ""},
      {"\"https:///a\"", ""},
      {"\"https://img.example/a b\"", ""},
      {"\"https://img.example/a\\n\"", ""},
      {"\"https://görsel.example/a\"", ""},
      {"\"javascript:alert(1)\"", ""},
      {"42", ""},
      {long2048, long2048.substr(1, long2048.size() - 2)},
      {long2049, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(httpsURLString(FieldFixture(c.json).value()), c.expected) << c.json;
  }
}

TEST(FieldReadersTest, RequiredText) {
  EXPECT_EQ(requiredText(FieldFixture("\"Ana Sayfa\"").value(), 9), "Ana Sayfa");
  // A C1 control passes; only C0 and DEL are refused.
  EXPECT_EQ(requiredText(FieldFixture("\"a\\u0085b\"").value(), 9),
            "a\xC2\x85"
            "b");
  // Characters, not bytes: "İş" is two characters in four bytes.
  EXPECT_EQ(requiredText(FieldFixture("\"İş\"").value(), 2), "İş");
  for (const char* bad :
       {"\"\"", "\"a\\tb\"", "\"a\\nb\"", "\"a\\u007fb\"", "\"0123456789\"", "5", "null", ""}) {
    EXPECT_EQ(errorOf([&] { requiredText(FieldFixture(bad).value(), 9); }),
              VelmoraError::invalidData)
        << bad;
  }
}

TEST(FieldReadersTest, DisplayText) {
  struct Case {
    const char* json;
    std::size_t maximum;
    const char* expected;
  };
  const Case cases[] = {
      {"\"  Ana\\tSayfa  ve   dahası \"", 64, "Ana Sayfa ve dahası"},
      {"\"   \"", 64, ""},
      {"\"a\\u0000b\\u0085c\\u009fd\\u007fe\"", 64, "a b c d e"},
      {"\"satır\\nbir\\r\\niki\\u2028üç\\u00a0dört\"", 64, "satır bir iki üç dört"},
      {"\"a  b\"", 3, ""},  // counted before cleaning
      {"\"e\\u0301\\u0301x\"", 2, "e\xCC\x81\xCC\x81x"},
      {"5", 64, ""},
      {"null", 64, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(displayText(FieldFixture(c.json).value(), c.maximum), c.expected) << c.json;
  }
}

TEST(FieldReadersTest, ISO8601Dates) {
  const double hour = 3600;
  // 2024-01-01T00:00:00Z is 1704067200 seconds after 1970.
  const Date base = dateFromUnixSeconds(1704067200);
  struct Case {
    const char* text;
    std::optional<Date> expected;
  };
  const Case cases[] = {
      {"2024-01-01T00:00:00Z", base},
      {"2024-01-01T00:00:00.250Z", base + 0.25},
      {"2024-01-01T03:00:00+03:00", base},
      {"2023-12-31T22:30:00-01:30", base},
      {"2024-02-29T00:00:00Z", base + 59 * 24 * hour},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2024-01-01", std::nullopt},
      {"2024-01-01 00:00:00Z", std::nullopt},
      {"2024-01-01T00:00:00", std::nullopt},
      {"2024-01-01T00:00Z", std::nullopt},
      {"2024-01-01T24:00:00Z", std::nullopt},
      {"2024-01-01T00:00:00+0300", std::nullopt},
      {"2024-01-01T00:00:00.Z", std::nullopt},
      {"2024-01-01T00:00:00Z ", std::nullopt},
      {"２０２４-01-01T00:00:00Z", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = parseISO8601Date(std::string_view(c.text));
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
      EXPECT_DOUBLE_EQ(*parsed, *c.expected) << c.text;
    }
  }
  // The field form caps the text at 64 characters.
  const std::string padded = "\"2024-01-01T00:00:00." + std::string(64 - 21, '0') + "Z\"";
  EXPECT_TRUE(parseISO8601Date(FieldFixture(padded).value()).has_value());
  const std::string over = "\"2024-01-01T00:00:00." + std::string(65 - 21, '0') + "Z\"";
  EXPECT_FALSE(parseISO8601Date(FieldFixture(over).value()).has_value());
  EXPECT_FALSE(parseISO8601Date(FieldFixture("1704067200").value()).has_value());
}

}  // namespace
}  // namespace velmora
