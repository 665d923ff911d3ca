/*
 * Checks the text folding functions against tables of expected results and against a second way of
 * computing the same thing. The detail functions ending in Unicode act as the reference: the
 * public functions take shortcuts for ASCII and Latin text, and both paths must agree on every
 * input tried. The later tests cover the adult keyword check and turkishFold, which keeps ı and i
 * apart where foldText merges them.
 */
#include "core/text/folding.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/icu_support.h"
#include "core/text/regex_cache.h"

namespace velmora {
namespace {

// Here folded is the expected foldText result and key the expected foldedKey result, which is the
// folded text reduced to letters and numbers.
struct FoldCase {
  std::string input;
  std::string folded;
  std::string key;
};

// Names as they come from panels: Turkish letters, compatibility forms, decorations.
const std::vector<FoldCase>& foldCases() {
  // Built once, on first use, and shared by the tests that walk it. In "½ Saat" the fraction
  // unfolds to 1, a fraction slash and 2; the folded text keeps the slash, while the key drops it
  // together with the space and becomes "12saat".
  static const std::vector<FoldCase> cases = {
      {"Yeşilçam Filmleri!", "yesilcam filmleri!", "yesilcamfilmleri"},
      {"İSTANBUL", "istanbul", "istanbul"},
      {"ısparta", "isparta", "isparta"},
      {"IŞIK", "isik", "isik"},
      {"ŞÇĞÖÜ şçğöü", "scgou scgou", "scgouscgou"},
      {"İz TV", "iz tv", "iztv"},
      {"ＴＲＴ　１ ＨＤ", "trt 1 hd", "trt1hd"},     // full-width letters, digits and space
      {"\xF0\x9D\x95\x8F Spor", "x spor", "xspor"},  // 𝕏
      {"ᴛʀᴛ", "ᴛʀᴛ", "ᴛʀᴛ"},                         // small capitals have no decomposition
      {"Straße", "strasse", "strasse"},              // full case folding
      {"ﬁlm", "film", "film"},
      {"Ⅻ. Kanal", "xii. kanal", "xiikanal"},
      {"½ Saat", "1⁄2 saat", "12saat"},
      {"Kanal²", "kanal2", "kanal2"},
      {"Café", "cafe", "cafe"},          // precomposed é
      {"Cafe\xCC\x81", "cafe", "cafe"},  // e + combining acute
      {"١٢٣ TV", "١٢٣ tv", "١٢٣tv"},     // Arabic-Indic digits are numbers
      {"⚽ Spor 😀", "⚽ spor 😀", "spor"},
      {"A\u200BB\u200DC", "a\u200Bb\u200Dc", "abc"},  // format characters kept, then dropped
      {"TRT-1 HD (Yedek)", "trt-1 hd (yedek)", "trt1hdyedek"},
      {"", "", ""},
  };
  return cases;
}

TEST(FoldingTest, FoldTextAndKey) {
  for (const auto& c : foldCases()) {
    EXPECT_EQ(foldText(c.input), c.folded) << c.input;
    EXPECT_EQ(foldedKey(c.input), c.key) << c.input;
  }
}

TEST(FoldingTest, KeyFilterEqualsRemovingNonLettersByPattern) {
  for (const auto& c : foldCases()) {
    // Ties the key to the folded text: foldedKey must equal foldText with everything outside the
    // Unicode letter and number categories removed. A change to one of the two functions alone
    // shows up here.
    EXPECT_EQ(foldedKey(c.input), regexReplaceAll(foldText(c.input), "[^\\p{L}\\p{N}]", ""))
        << c.input;
  }
}

TEST(FoldingTest, ASCIIShortcutAgreesWithUnicodePath) {
  // The string with the NUL needs its explicit length of 8, since a plain literal would end after
  // "nul".
  std::vector<std::string> inputs = {"",
                                     "TRT 1 HD",
                                     "Kanal-D",
                                     "  spaces\tand\ttabs\r\n",
                                     "UPPER lower 0123456789",
                                     "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
                                     "XXX +18 18+",
                                     std::string("nul\0byte", 8),
                                     "\x01\x1f\x7f"};
  std::string all;
  // Each of the 128 ASCII characters is tried alone and then all of them in one string, so control
  // characters and the borders of the letter ranges are covered too.
  for (int c = 0; c < 128; ++c) {
    inputs.emplace_back(1, static_cast<char>(c));
    all.push_back(static_cast<char>(c));
  }
  inputs.push_back(all);
  for (const auto& input : inputs) {
    EXPECT_EQ(foldText(input), detail::foldTextUnicode(input)) << testing::PrintToString(input);
    EXPECT_EQ(foldedKey(input), detail::foldedKeyUnicode(input)) << testing::PrintToString(input);
  }
}

// Latin texts fold by a table of single-character folds: every pair of the tabled characters
// and ASCII, seeded mixed texts and texts that leave the table must all agree with the
// Unicode path.
TEST(FoldingTest, LatinTableAgreesWithUnicodePath) {
  std::vector<std::string> alphabet;
  // Covers U+0080 to U+024F, which is 464 characters. With the 11 ASCII strings added below there
  // are 475 neighbours, and both orders of each pair make 464 * 475 * 2 = 440800 inputs.
  for (char32_t c = 0x80; c < 0x250; ++c) {
    std::string character;
    text::appendScalar(character, static_cast<UChar32>(c));
    alphabet.push_back(character);
  }
  std::vector<std::string> neighbours = alphabet;
  for (const char* ascii : {"a", "I", "i", "e", "s", "D", "z", " ", "-", "1", "\t"}) {
    neighbours.emplace_back(ascii);
  }
  // Both functions have to match their reference, as a text may fold correctly and still yield a
  // wrong key.
  const auto agrees = [](const std::string& input) {
    return foldText(input) == detail::foldTextUnicode(input) &&
           foldedKey(input) == detail::foldedKeyUnicode(input);
  };
  std::size_t disagreements = 0;
  for (const std::string& a : alphabet) {
    for (const std::string& b : neighbours) {
      for (const std::string& input : {a + b, b + a}) {
        if (!agrees(input)) {
          ++disagreements;
          ADD_FAILURE() << testing::PrintToString(input);
        }
        // Leaves the whole test after the eleventh disagreement, so that a broken table does not
        // flood the output.
        if (disagreements > 10) return;
      }
    }
  }

  // The fixed seed lets a failure be repeated with the same build.
  std::mt19937 random(20270101);
  // Contains combining marks, characters beyond the tabled range and two ill-formed sequences: a
  // lone lead byte C3, and C4 followed by a byte that cannot continue it.
  const std::vector<std::string> outside = {"\u0301", "\u0345", "\u03A3", "\u0250", "\u1E9E",
                                            "\uFB01", "\xC3", "\xC4\x28"};
  for (int n = 0; n < 2000; ++n) {
    std::string input;
    const int length = static_cast<int>(random() % 12);
    for (int k = 0; k < length; ++k) input += neighbours[random() % neighbours.size()];
    // One text in four, 500 in all, gets such an insert. The position counts bytes, so it may also
    // split a two-byte character and make the text around it ill-formed.
    if (n % 4 == 0) input.insert(random() % (input.size() + 1), outside[random() % outside.size()]);
    EXPECT_TRUE(agrees(input)) << testing::PrintToString(input);
  }
}

TEST(FoldingTest, AdultKeywords) {
  struct Case {
    std::string name;
    bool adult;
  };
  // A keyword touching another letter or digit does not count: "Film18+" and "Sexxx" fail on the
  // left, "+180" and "xxxl" on the right. The plurals "ADULTS" and "YETİŞKİNLER" do count, but
  // "Yetişkinlik" does not.
  const std::vector<Case> cases = {
      {"Yetişkin", true},
      {"YETİŞKİNLER", true},
      {"+18 Filmler", true},
      {"Filmler 18+", true},
      {"XXX", true},
      {"[xxx] Gece", true},
      {"ＸＸＸ", true},                                            // full-width
      {"\xF0\x9D\x95\x8F\xF0\x9D\x95\x8F\xF0\x9D\x95\x8F", true},  // 𝕏𝕏𝕏
      {"Adult", true},
      {"ADULTS only", true},
      {"Erotik Sinema", true},
      {"EROTİK", true},
      {"xxx\xE2\x80\x8B", true},  // a format character is not a letter
      {"Adultery", false},        // "adult" followed by more letters
      {"Kanal 18", false},        // a word ending in the digits 18
      {"Kanal18", false},
      {"Film18+", false},
      {"+180", false},
      {"xxxl Beden", false},
      {"Yetişkinlik", false},
      {"Sexxx", false},
      {"Haber", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(containsAdultKeyword(c.name), c.adult) << c.name;
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(TurkishFoldTest, TurkishCaseThenMarksDropped) {
  struct Case {
    const char* input;
    const char* folded;
  };
  // Case mapping has to come before the marks are dropped. Dropping first would turn İ into I, and
  // that into ı instead of i. ı itself carries no mark to drop, so "IŞIK" becomes "ısık", where
  // foldText gives "isik".
  const std::vector<Case> cases = {
      {"İ", "i"}, {"I", "ı"}, {"ı", "ı"}, {"i", "i"},  // the four i's, both cases
      {"İSTANBUL", "istanbul"},
      {"ILIK", "ılık"},
      {"IŞIK Yılı", "ısık yılı"},
      {"Şeker Çölü Ğ Ö Ü", "seker colu g o u"},
      {"Café", "cafe"},
      {"Cafe\xCC\x81", "cafe"},  // decomposed accent
      {"Ñandú", "nandu"},
      {"I\xCC\x87", "i"},  // I with a combining dot above, as "İ" decomposes
      {"!?.", "!?."},       // punctuation stays
      {"   ", "   "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(turkishFold(c.input), c.folded) << c.input;
}

TEST(TurkishFoldTest, ASCIIShortcutAgreesWithUnicodePath) {
  std::string all;
  for (int c = 1; c < 128; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(turkishFold(all), detail::turkishFoldUnicode(all));
  for (const char* text : {"ISTANBUL", "Ii Iı", "TRT 1 HD", ""}) {
    EXPECT_EQ(turkishFold(text), detail::turkishFoldUnicode(text)) << text;
  }
}

TEST(TurkishFoldTest, ContainmentComparesCanonicalEquivalents) {
  // The text goes in unfolded, but the needle is folded by the caller: "ŞEHİR" becomes "sehir",
  // which is found in "kayıp sehir".
  EXPECT_TRUE(turkishFoldContains("Kayıp Şehir", turkishFold("ŞEHİR")));
  EXPECT_TRUE(turkishFoldContains("Se\xCC\xA7hir", turkishFold("şehir")));  // s + cedilla
  EXPECT_FALSE(turkishFoldContains("Kayıp", turkishFold("kayip")));  // ı and i stay apart
  EXPECT_FALSE(turkishFoldContains("anything", ""));                 // an empty needle
}

}  // namespace
}  // namespace velmora
