// Every text function over ill-formed, truncated, odd and long input: no crash, no undefined
// behaviour (the sanitizer build runs this), and results that keep their basic promises.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include "core/text/folding.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora {
namespace {

using text::isValidUTF8;

std::vector<std::string> hostileInputs() {
  // Besides plain text, these include line separators, combining marks, a joiner, a direction
  // override and a byte order mark. The ill-formed ones cover an overlong form (C0 80), encoded
  // surrogates (ED A0 80), a value above U+10FFFF (F4 90 80 80), stray continuation bytes and
  // cut-off sequences.
  const std::vector<std::string> fragments = {
      "a",
      "Z",
      " ",
      "\t",
      "\r\n",
      std::string(1, '\0'),
      "\x7F",
      "\xC2\x85",
      "\xC2\xA0",
      "\xE2\x80\xA8",
      "\xE3\x80\x80",
      "İ",
      "ı",
      "Ş",
      "ç",
      "Ğ",
      "Ö",
      "ü",
      "ᴛʀᴛ",
      "１",
      "Ｘ",
      "\xCC\x81",
      "\xCC\x87",
      "\xE2\x80\x8D",
      "\xE2\x80\xAE",
      "\xEF\xBB\xBF",
      "😀",
      "🇹🇷",
      "\xF0\x9D\x95\x8F",
      "+18",
      "xxx",
      "\xFF",
      "\xFE",
      "\x80",
      "\xBF",
      "\xC0\x80",
      "\xC2",
      "\xE2\x82",
      "\xED\xA0\x80",
      "\xED\xBF\xBF",
      "\xF0\x9F\x98",
      "\xF4\x90\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "\xEF\xBF\xBD",
      "ﬁ",
      "½",
      "١",
  };
  std::vector<std::string> inputs = fragments;

  // Every cut of a text full of multi-byte sequences.
  const std::string mixed =
      "İş😀ı\xF0\x9D\x95\x8F"
      "e\xCC\x81🇹🇷ᴛ";
  // The bound is inclusive, so the empty string and the complete text both occur. Most cuts fall
  // inside a character and leave a broken end in one half and a broken start in the other.
  for (std::size_t cut = 0; cut <= mixed.size(); ++cut) {
    inputs.push_back(mixed.substr(0, cut));
    inputs.push_back(mixed.substr(cut));
  }

  // Random mixes, reproducible.
  std::mt19937 random(20240101);
  std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 400; ++i) {
    std::string s;
    // Joining can also repair fragments: C2 followed by 80 is a valid U+0080. A length of 0 gives
    // an empty string.
    for (int n = length(random); n > 0; --n) s += fragments[pick(random)];
    inputs.push_back(s);
    std::string raw;
    for (int n = length(random); n > 0; --n) raw.push_back(static_cast<char>(byte(random)));
    inputs.push_back(raw);
  }

  // Long inputs: one base with 200,000 marks, many clusters, ill-formed bytes throughout.
  std::string marks = "a";
  // Comes to 400001 bytes that form a single grapheme cluster, so work that grows with the square
  // of the cluster length would show as a very slow test.
  for (int i = 0; i < 200000; ++i) marks += "\xCC\x81";
  inputs.push_back(marks);
  std::string longMixed;
  while (longMixed.size() < 1'000'000) longMixed += "İŞ \xFF😀x\xE2\x82 +18 ";
  inputs.push_back(longMixed);
  inputs.push_back(std::string(1'000'000, 'A'));
  return inputs;
}

TEST(HostileInputTest, EveryFunctionCopes) {
  for (const std::string& input : hostileInputs()) {
    // The label is cut to 40 bytes because some inputs are about a million bytes long; the size
    // tells them apart.
    SCOPED_TRACE(testing::PrintToString(input.substr(0, 40)) + " size " +
                 std::to_string(input.size()));

    const std::size_t clusters = text::graphemeCount(input);
    const std::size_t units = text::utf16Length(input);
    // Every cluster holds at least one code point, and a code point takes one or two UTF-16 units.
    EXPECT_LE(clusters, units);
    // ICU replaces ill-formed bytes with U+FFFD, so utf16Length has to count those replacements in
    // the same way.
    EXPECT_EQ(units, static_cast<std::size_t>(icu::UnicodeString::fromUTF8(input).length()));
    EXPECT_TRUE(text::hasAtMostGraphemes(input, clusters));
    // The exact count must pass and one less must fail. The guard keeps 0 - 1 from wrapping around
    // to the largest size.
    if (clusters > 0) {
      EXPECT_FALSE(text::hasAtMostGraphemes(input, clusters - 1));
    }

    EXPECT_TRUE(isValidUTF8(text::nfc(input)));
    EXPECT_TRUE(isValidUTF8(text::nfkc(input)));
    if (isValidUTF8(input)) {
      EXPECT_EQ(text::nfc(text::nfc(input)), text::nfc(input));
    }

    const std::string_view trimmed = text::trimmed(input);
    // The results are views into the input, not copies, so comparing pointers shows that they stay
    // inside it. They are valid only while the input lives.
    EXPECT_GE(trimmed.data(), input.data());
    EXPECT_LE(trimmed.data() + trimmed.size(), input.data() + input.size());
    for (std::string_view piece : text::whitespaceSeparated(input)) {
      EXPECT_FALSE(piece.empty());
      EXPECT_GE(piece.data(), trimmed.data());
      EXPECT_LE(piece.data() + piece.size(), trimmed.data() + trimmed.size());
    }
    (void)text::containsControlCharacter(input);

    const std::string folded = foldText(input);
    const std::string key = foldedKey(input);
    EXPECT_TRUE(isValidUTF8(folded));
    EXPECT_TRUE(isValidUTF8(key));
    (void)containsAdultKeyword(input);

    EXPECT_TRUE(isValidUTF8(regexReplaceAll(input, "[^\\p{L}\\p{N}]+", " ")));
    // Input without a letter gives no capture. If there is one, its ends must not split a
    // character.
    if (auto captured = regexCapture(input, "(\\p{L}+)", 1)) {
      EXPECT_TRUE(isValidUTF8(*captured));
    }
    (void)regexSearch(input, "(\\w+\\s?)+$", RegexOptions{5});
    (void)regexMatchesWhole(input, "^.*$");
  }
}

}  // namespace
}  // namespace velmora
