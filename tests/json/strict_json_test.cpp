/*
 * Compares StrictJSON::validate, run with and without duplicate-key rejection, against fixed
 * tables and against a simple reference scan. Both sides are reduced to a bool, by passes and
 * referencePasses, so that one comparison serves tables, truncated replies, shifted texts and
 * random texts. The reference judges only nesting depth and closed strings, so it can speak for
 * the key-rejecting mode only where keys cannot change the answer. Tests that switch to the
 * portable block scan change a setting that outlives the call, and they set it back at their end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/strict_json.h"
#include "core/model/velmora_error.h"

namespace velmora {
namespace {

using namespace std::string_literals;

// True when the text passes; false when it fails with invalidData. Any other error escapes
// and fails the test.
bool passes(std::string_view text, bool rejectDuplicateKeys) {
  try {
    StrictJSON::validate(text, rejectDuplicateKeys);
    return true;
  } catch (const VelmoraError& error) {
    // A VelmoraError of another kind is recorded as a failure here without leaving the function,
    // so the caller still gets false and goes on with its own comparison.
    EXPECT_EQ(error, VelmoraError::invalidData);
    return false;
  }
}

// The scan written the plain way, one byte at a time, without key comparison. The real scan
// works on whole blocks, so this is what it must agree with.
bool referencePasses(std::string_view text) {
  // The depth is unsigned, so a closing bracket at depth 0 has to be refused before the decrement,
  // which would otherwise wrap to a huge value.
  std::size_t depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '{':
      case '[':
        // The increment comes before the comparison: the 64th open bracket passes and the 65th
        // fails at once, whatever closes it later.
        if (++depth > 64) return false;
        break;
      case '}':
      case ']':
        if (depth == 0) return false;
        --depth;
        break;
      case '"': {
        std::size_t j = i + 1;
        while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
        if (j >= text.size()) return false;
        // Leaves i on the closing quote, which the loop's ++i then steps over. Stopping earlier
        // would make that quote open a new string.
        i = j;
        break;
      }
      // A backslash outside a string escapes nothing, so a quote right after it still opens a
      // string.
      default: break;
    }
  }
  // Only the count matters, not the bracket type: [} returns to 0 and passes, and so does empty
  // text.
  return depth == 0;
}

std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// The text is a std::string, not a char pointer, because some rows hold NUL bytes that would cut a
// C string short.
struct Case {
  const char* name;
  std::string text;
  bool passesWithDuplicates;       // rejectDuplicateKeys false
  bool passesRejectingDuplicates;  // rejectDuplicateKeys true
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the object.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Both modes agree on each row here, since no object repeats a key: in the nested objects "a"
// occurs once per level. The row with depth 64 twice opens 128 brackets, which shows that the
// limit is on depth and not on the total. Literals with a NUL need the s suffix to keep their full
// length.
std::vector<Case> structureCases() {
  return {
      {"empty text", "", true, true},
      {"bare number", "42", true, true},
      {"bare literal", "true", true, true},
      {"one closed string", "\"abc\"", true, true},
      {"white space only", " \n\t ", true, true},
      {"brace opened once closed twice", "{}}", false, false},
      {"lone closing brace", "}", false, false},
      {"lone closing square bracket", "]", false, false},
      {"lone opening brace", "{", false, false},
      {"two opened one closed", "[[]", false, false},
      {"square bracket closed by brace", "[}", true, true},
      {"brace closed by square bracket", "{]", true, true},
      {"depth 64", repeated("[", 64) + repeated("]", 64), true, true},
      {"depth 65", repeated("[", 65) + repeated("]", 65), false, false},
      {"depth 64 of objects", repeated("{\"a\":", 64) + "1" + repeated("}", 64), true, true},
      {"depth 65 of objects", repeated("{\"a\":", 65) + "1" + repeated("}", 65), false, false},
      {"depth 64 twice in a row", repeated(repeated("[", 64) + repeated("]", 64), 2), true, true},
      {"10,000 opening brackets", repeated("[", 10'000), false, false},
      {"10,000 brackets each way", repeated("[", 10'000) + repeated("]", 10'000), false, false},
      {"brackets in a string", R"({"a":"[{\"}"})", true, true},
      {"string never closed", R"({"a":"b)", false, false},
      {"quote as last byte", R"({"a":")", false, false},
      {"only a quote", "\"", false, false},
      {"escaped quote does not close", R"("a\")", false, false},
      {"escaped backslash then quote closes", R"(["a\\"])", true, true},
      {"three backslashes then quote", R"(["a\\\"b"])", true, true},
      {"backslash as last byte in a string", "[\"a\\", false, false},
      {"backslash as last byte outside strings", "[1]\\", true, true},
      {"backslash outside before a quote", R"(\"a")", true, true},
      {"backslash outside then bracket in string", R"([\"]"])", true, true},
      {"escaped slashes", R"({"u":"http:\/\/img.example\/a.png"})", true, true},
      {"NUL bytes outside strings", "[\0,\0]"s, true, true},
      {"NUL byte in a value", "{\"a\":\"x\0y\"}"s, true, true},
      {"bytes above 0x7F outside strings", "[\xFF\x80]", true, true},
  };
}

std::vector<Case> keyCases() {
  return {
      {"key twice", R"({"a":1,"a":2})", true, false},
      {"same key in an inner object", R"({"a":1,"b":{"a":2}})", true, true},
      {"value equal to its key", R"({"a":"a"})", true, true},
      {"string twice in an array", R"(["a","a"])", true, true},
      {"unicode escape and plain letter", R"({"\u0061":1,"a":2})", true, false},
      {"same key in sibling objects", R"({"k":[{"k":1},{"k":2}]})", true, true},
      {"value after key is not a key", R"({"a":"b","b":1})", true, true},
      {"key again after an inner object", R"({"a":{"b":1},"a":2})", true, false},
      {"key again after an array", R"({"a":[1,2],"a":3})", true, false},
      {"keys differ in case", R"({"a":1,"A":2})", true, true},
      {"precomposed and combining", "{\"\xC3\xA9\":1,\"e\xCC\x81\":2}", true, false},
      {"escaped precomposed and plain", "{\"\\u00e9\":1,\"\xC3\xA9\":2}", true, false},
      {"escaped combining and precomposed", "{\"e\\u0301\":1,\"\xC3\xA9\":2}", true, false},
      {"dotted capital I is not I", "{\"\xC4\xB0\":1,\"I\":2}", true, true},
      {"surrogate pair and plain", "{\"\\ud83d\\ude00\":1,\"\xF0\x9F\x98\x80\":2}", true, false},
      {"upper-case hex digits", R"({"\u00E9":1,"\u00e9":2})", true, false},
      {"escaped quote in keys", R"({"a\"b":1,"a\u0022b":2})", true, false},
      {"escaped solidus and plain", R"({"a\/b":1,"a/b":2})", true, false},
      {"escaped NUL twice", R"({"\u0000":1,"\u0000":2})", true, false},
      {"lone high surrogate", R"({"\ud83d":1})", true, false},
      {"high surrogate then letter", R"({"\ud83dx":1})", true, false},
      {"high surrogate then high", R"({"\ud83d\ud83d":1})", true, false},
      {"lone low surrogate", R"({"\ude00":1})", true, false},
      {"short unicode escape", R"({"\u00e":1})", true, false},
      {"non-hex unicode escape", R"({"\u00g9":1})", true, false},
      {"unknown escape", R"({"\x":1})", true, false},
      {"raw tab in a key", "{\"a\tb\":1}", true, false},
      {"raw NUL in a key", "{\"a\0b\":1}"s, true, false},
      {"raw tab in a value", "{\"a\":\"x\ty\"}", true, true},
      {"invalid UTF-8 in a key", "{\"\xFF\":1}", true, false},
      {"overlong UTF-8 in a key", "{\"\xC0\xAF\":1}", true, false},
      {"encoded surrogate in a key", "{\"\xED\xA0\x80\":1}", true, false},
      {"truncated UTF-8 in a key", "{\"\xC3\":1}", true, false},
      {"invalid UTF-8 in a value", "{\"a\":\"\xFF\"}", true, true},
      {"bad escape in a value", R"({"a":"\x"})", true, true},
      {"key of an unclosed string", R"({"a)", false, false},
  };
}

class StrictJSONTable : public ::testing::TestWithParam<Case> {};

TEST_P(StrictJSONTable, PassesOrFailsAsExpected) {
  const Case& c = GetParam();
  EXPECT_EQ(passes(c.text, false), c.passesWithDuplicates);
  EXPECT_EQ(passes(c.text, true), c.passesRejectingDuplicates);
  // The reference knows nothing of keys, so it must agree with the lenient mode.
  EXPECT_EQ(referencePasses(c.text), c.passesWithDuplicates);
}

// GoogleTest accepts only letters, digits and underscores here, and names must be unique within a
// suite. "10,000 opening brackets" becomes 10_000_opening_brackets, so two rows must differ in
// more than punctuation.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char ch : std::string_view(info.param.name)) {
    name +=
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Structure, StrictJSONTable, ::testing::ValuesIn(structureCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Keys, StrictJSONTable, ::testing::ValuesIn(keyCases()), caseName);

// A realistic reply with escapes, nesting and non-ASCII text, cut at every length.
TEST(StrictJSONTest, EveryTruncationOfAReplyAgreesWithTheReference) {
  const std::string reply =
      R"([{"num":1,"name":"TR: TRT 1 \u1d34\u1d30","stream_icon":"http:\/\/img.example\/a.png",)"
      R"("epg_channel_id":null,"category_ids":[12,40],"nested":{"deep":[[{"x":"\\\"]}"}]]}},)"
      "{\"num\":2,\"name\":\"DE | \xC4\xB0stanbul "
      "\xC5\x9F\xC3\xA7\",\"quote\":\"\\\"\",\"e\":\"\\\\\"}]";
  // The whole reply must pass first; otherwise the cuts below could agree merely because the text
  // was bad from the start.
  ASSERT_TRUE(passes(reply, false));
  ASSERT_TRUE(passes(reply, true));
  for (std::size_t length = 0; length < reply.size(); ++length) {
    // A view into the longer reply: a scan that read beyond its length would meet real bytes
    // there, not a terminator. Only the empty prefix is expected to pass, because the first
    // bracket stays open until the last byte.
    const std::string_view prefix(reply.data(), length);
    const bool expected = referencePasses(prefix);
    EXPECT_EQ(passes(prefix, false), expected) << "length " << length;
    EXPECT_EQ(passes(prefix, true), expected) << "length " << length;
  }
}

// Strings, escape runs and bracket runs that straddle the scan's 64-byte blocks.
TEST(StrictJSONTest, BlockBoundariesDoNotMatter) {
  // Runs longer than a block test the state carried from one block to the next. Seventy
  // backslashes outside a string leave the following quote free to open one, so that text fails.
  // Inside a string, 80 backslashes form 40 pairs and the next quote closes it; one more backslash
  // escapes that quote and the string stays open.
  const std::vector<std::string> bodies = {
      R"(["\\\\\"]"])",
      R"({"a":"\\"})",
      R"(["\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\""])",
      repeated("\\", 70) + "\"",
      "\"" + repeated("\\\\", 40) + "\"",
      "\"" + repeated("\\\\", 40) + "\\\"",
      repeated("[", 64) + repeated("]", 64),
      repeated("[", 65),
      "[" + repeated("\"x\",", 40) + "\"y\"]",
  };
  for (const bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "portable blocks" : "widest blocks");
    StrictJSON::usePortableBlockScan(portable);
    for (const std::string& body : bodies) {
      // Leading spaces change neither depth nor strings, and 131 shifts move each byte of a body
      // through all 64 offsets of a block at least twice.
      for (std::size_t pad = 0; pad <= 130; ++pad) {
        const std::string text = std::string(pad, ' ') + body;
        EXPECT_EQ(passes(text, false), referencePasses(text)) << "pad " << pad << ": " << body;
      }
    }
  }
  StrictJSON::usePortableBlockScan(false);
}

// Random texts over the meaningful bytes, lengths across several blocks.
TEST(StrictJSONTest, RandomTextsAgreeWithTheReference) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937_64 engine(20240611);
  // A byte's share of the alphabet sets how often it is drawn: three of the last one's eight are
  // backslashes. Neither the second nor the third holds an opening brace, so their texts all reach
  // the key-rejecting check too.
  const std::string_view alphabets[] = {
      "[]{}\",\\ a",      // everything
      "[[[]]]\"\\\\ ,a",  // deep, escape-heavy
      "[]\",\\\\\\ ",     // no objects: the key-comparing mode must agree too
  };
  for (const bool portable : {false, true}) {
    for (const std::string_view alphabet : alphabets) {
      SCOPED_TRACE(portable ? "portable blocks" : "widest blocks");
      StrictJSON::usePortableBlockScan(portable);
      for (int round = 0; round < 20'000; ++round) {
        // Lengths run from 0 to 299, up to four full 64-byte blocks and a partial fifth.
        const std::size_t length = engine() % 300;
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[engine() % alphabet.size()];
        const bool expected = referencePasses(text);
        ASSERT_EQ(passes(text, false), expected) << text;
        // With no opening brace there is no object and hence no key, so both modes must give the
        // reference's answer. Other texts may fail the rejecting mode for their keys alone.
        if (text.find('{') == std::string::npos) {
          ASSERT_EQ(passes(text, true), expected) << text;
        }
      }
    }
  }
  StrictJSON::usePortableBlockScan(false);
}

TEST(StrictJSONTest, ByteArrayCopiesEveryByte) {
  EXPECT_TRUE(StrictJSON::byteArray("").empty());
  // The NUL would end a C string, and the last two bytes are negative where char is signed; they
  // must arrive as 255 and 128.
  const std::string bytes = "a\0\xFF\x80"s;
  EXPECT_EQ(StrictJSON::byteArray(bytes), (std::vector<std::uint8_t>{0x61, 0x00, 0xFF, 0x80}));
}

}  // namespace
}  // namespace velmora
