#include "core/text/unicode.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::text {
namespace {

using namespace std::string_literals;

TEST(UnicodeTest, ValidUTF8) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"plain ascii", true},
      {"Yeşilçam İ ı", true},
      {"\xF0\x9D\x95\x8F 😀", true},  // astral
      {"nul\0inside"s, true},
      {"\xEF\xBF\xBF", true},       // a noncharacter is still well-formed
      {"\xC0\x80", false},          // overlong NUL
      {"\xE0\x80\x80", false},      // overlong three-byte
      {"\xED\xA0\x80", false},      // surrogate U+D800
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xE2\x82", false},         // truncated
      {"abc\xF0\x9F\x98", false},  // truncated at the end
      {"\x80", false},             // lone continuation byte
      {"\xFF\xFE", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(UnicodeTest, GraphemeCount) {
  struct Case {
    std::string text;
    std::size_t count;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"abc", 3},
      {"\r\n", 1},
      {"\n\r", 2},
      {"a\r\nb", 3},
      {"e\xCC\x81", 1},  // e + combining acute
      {"Yeşilçam", 8},
      {"\xF0\x9D\x95\x8F", 1},    // 𝕏
      {"🇹🇷", 1},                  // flag: two regional indicators
      {"👨‍👩‍👧", 1},  // ZWJ sequence
      {"👍🏽", 1},            // emoji with skin tone
      {"ᴛʀᴛ", 3},
      {"\xFF\xFE", 2},    // each ill-formed byte is one U+FFFD
      {"a\xE2\x82z", 3},  // truncated sequence is one U+FFFD
      {"\x01\x02", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(graphemeCount(c.text), c.count) << testing::PrintToString(c.text);
  }
}

TEST(UnicodeTest, ASCIIGraphemeShortcutAgreesWithBreakRules) {
  std::vector<std::string> inputs = {
      "",         "a",        "\r",           "\n",           "\r\n",
      "\r\r\n\n", "\n\r\n\r", "a\r\nb\rc\nd", "\t\x1b\x7f x", "Kanal 18 HD"};
  std::string all;
  for (int c = 0; c < 128; ++c) {
    inputs.emplace_back(1, static_cast<char>(c));
    all.push_back(static_cast<char>(c));
  }
  inputs.push_back(all);
  for (const auto& input : inputs) {
    EXPECT_EQ(graphemeCount(input), detail::graphemeCountICU(input))
        << testing::PrintToString(input);
  }
}

TEST(UnicodeTest, HasAtMostGraphemes) {
  const std::string accented = "e\xCC\x81";  // 3 bytes, 1 cluster
  std::string five;
  for (int i = 0; i < 5; ++i) five += accented;
  struct Case {
    std::string text;
    std::size_t maximum;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"", 0, true},      {"a", 0, false},       {"ab", 1, false},       {"ab", 2, true},
      {five, 5, true},    {five, 4, false},      {five, 15, true},       {"🇹🇷🇹🇷", 2, true},
      {"🇹🇷🇹🇷", 1, false}, {"\r\n\r\n", 2, true}, {"\r\n\r\n", 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hasAtMostGraphemes(c.text, c.maximum), c.expected)
        << testing::PrintToString(c.text) << " max " << c.maximum;
  }
}

TEST(UnicodeTest, UTF16Length) {
  struct Case {
    std::string text;
    std::size_t units;
  };
  const std::vector<Case> cases = {
      {"", 0},         {"abc", 3},          {"ş", 1}, {"😀", 2}, {"a😀b", 4},
      {"\xFF", 1},     {"\xF0\x9F\x98", 1},  // truncated: one U+FFFD
      {"\xC0\x80", 2},                       // overlong: two U+FFFD
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf16Length(c.text), c.units) << testing::PrintToString(c.text);
}

TEST(UnicodeTest, NormalForms) {
  EXPECT_EQ(nfc("e\xCC\x81"), "é");
  EXPECT_EQ(nfc("é"), "é");
  EXPECT_EQ(nfc("ﬁ"), "ﬁ");  // NFC keeps compatibility characters
  EXPECT_EQ(nfkc("ﬁ"), "fi");
  EXPECT_EQ(nfkc("１２３"), "123");
  EXPECT_EQ(nfkc("\xF0\x9D\x95\x8F"), "X");
  EXPECT_EQ(nfkc("I\xCC\x87"), "İ");
  EXPECT_EQ(nfc("a\xFF"), "a\xEF\xBF\xBD");
  EXPECT_EQ(nfkc("\xE2\x82"), "\xEF\xBF\xBD");
  EXPECT_EQ(nfc(""), "");
}

TEST(UnicodeTest, CanonicalEquivalence) {
  const std::string composed = "\xC3\x87" "ay TV";       // "Çay TV", precomposed
  const std::string decomposed = "C\xCC\xA7" "ay TV";    // C + combining cedilla
  struct Case {
    std::string a, b;
    bool equal;
  };
  const Case cases[] = {
      {"Spor", "Spor", true},
      {"Spor", "spor", false},
      {composed, decomposed, true},
      {composed, "Cay TV", false},
      {"", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::canonicallyEqual(c.a, c.b), c.equal) << c.a << " | " << c.b;
    EXPECT_EQ(text::canonicalKey(c.a) == text::canonicalKey(c.b), c.equal) << c.a;
    const text::CanonicalLess less;
    EXPECT_EQ(!less(c.a, c.b) && !less(c.b, c.a), c.equal) << c.a;
  }
  EXPECT_EQ(text::canonicalKey(decomposed), composed);
}

TEST(UnicodeTest, LastGraphemes) {
  struct Case {
    std::string text;
    std::size_t count;
    std::string expected;
  };
  const Case cases[] = {
      {"ABCD1234", 4, "1234"},
      {"12", 4, "12"},
      {"", 4, ""},
      {"abc", 0, ""},
      {"x\r\n", 1, "\r\n"},                          // CR LF is one character
      {"AB\xC3\xA7" "e\xCC\x81", 2, "\xC3\xA7" "e\xCC\x81"},  // ç and e + combining acute
      {"\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7" "1", 2,
       "\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7" "1"},  // a flag is one character
  };
  for (const auto& c : cases) EXPECT_EQ(text::lastGraphemes(c.text, c.count), c.expected) << c.text;
}

TEST(UnicodeTest, Trimmed) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"   ", ""},
      {"  a b  ", "a b"},
      {"\t\r\n x \n", "x"},
      {"\xC2\xA0x\xE3\x80\x80", "x"},        // no-break space, ideographic space
      {"\xE2\x80\xA8x\xE2\x80\xA9", "x"},    // line and paragraph separators
      {"\xC2\x85x\x0B\x0C", "x"},            // NEL, vertical tab, form feed
      {"\xE2\x80\x8B x", "\xE2\x80\x8B x"},  // zero-width space is not white space
      {"\xFF ", "\xFF"},                     // an ill-formed byte is not white space
      {" \xE2\x80", "\xE2\x80"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trimmed(c.text), c.expected) << testing::PrintToString(c.text);
}

TEST(UnicodeTest, WhitespaceSeparated) {
  struct Case {
    std::string text;
    std::vector<std::string_view> pieces;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" \t\n", {}},
      {"one", {"one"}},
      {"a  b\tc\xC2\xA0"
       "d\xE2\x80\xA8"
       "e\xE3\x80\x80"
       "f\r\n",
       {"a", "b", "c", "d", "e", "f"}},
      {"\xFF x\xFF", {"\xFF", "x\xFF"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(whitespaceSeparated(c.text), c.pieces) << testing::PrintToString(c.text);
  }
}

TEST(UnicodeTest, ContainsControlCharacter) {
  struct Case {
    std::string text;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"", false},
      {"Yeşilçam 😀", false},
      {"a\tb", true},
      {"nul\0"s, true},
      {"\x7F", true},
      {"\xC2\x85", true},          // C1 control NEL (Cc)
      {"\xE2\x80\x8B", true},      // zero-width space (Cf)
      {"\xE2\x80\x8D", true},      // zero-width joiner (Cf)
      {"\xEF\xBB\xBF", true},      // byte-order mark (Cf)
      {"\xC2\xAD", true},          // soft hyphen (Cf)
      {"\xE2\x80\xAE", true},      // right-to-left override (Cf)
      {"\xF3\xA0\x80\x81", true},  // language tag (Cf, astral)
      {"e\xCC\x81", false},        // a combining mark is not a control
      {"\xFF\xFE", false},         // U+FFFD is not a control
  };
  for (const auto& c : cases) {
    EXPECT_EQ(containsControlCharacter(c.text), c.expected) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace velmora::text
