#include "core/text/folding.h"

#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/text/icu_support.h"
#include "core/text/regex_cache.h"

namespace velmora {

namespace {

constexpr char16_t dotlessI = u'\u0131';

constexpr std::string_view adultPattern =
    R"re((?:^|[^\p{L}\p{N}])(?:xxx|adults?|yetiskin(?:ler)?|erotik|\+18|18\+)(?=$|[^\p{L}\p{N}]))re";

struct Normalizers {
  const icu::Normalizer2* nfkc;
  const icu::Normalizer2* nfd;
  const icu::Normalizer2* nfc;
};

const Normalizers& normalizers() {
  static const Normalizers instances = [] {
    UErrorCode status = U_ZERO_ERROR;
    Normalizers n{icu::Normalizer2::getNFKCInstance(status),
                  icu::Normalizer2::getNFDInstance(status),
                  icu::Normalizer2::getNFCInstance(status)};
    if (U_FAILURE(status)) throw std::runtime_error("ICU normaliser data");
    return n;
  }();
  return instances;
}

// Folds in place. `scratch` is a second buffer so that each step reuses memory.
void fold(icu::UnicodeString& text, icu::UnicodeString& scratch) {
  const Normalizers& n = normalizers();
  UErrorCode status = U_ZERO_ERROR;
  n.nfkc->normalize(text, scratch, status);
  scratch.foldCase(U_FOLD_CASE_DEFAULT);  // full folding, root rules: "İ" → "i" + U+0307
  n.nfd->normalize(scratch, text, status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU normalisation");

  // Drop non-spacing marks: the diacritics, and the dot that folding leaves on "İ".
  scratch.remove();
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) != U_NON_SPACING_MARK) scratch.append(c);
  }
  n.nfc->normalize(scratch, text, status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU normalisation");

  for (int32_t i = 0; i < text.length(); ++i) {
    if (text.charAt(i) == dotlessI) text.setCharAt(i, u'i');
  }
  text.toLower(icu::Locale::getRoot());
}

struct FoldBuffers {
  icu::UnicodeString text;
  icu::UnicodeString scratch;
};

// Per-thread buffers: the folding runs for every name of a catalogue.
FoldBuffers& foldBuffers() {
  thread_local FoldBuffers buffers;
  return buffers;
}

// ASCII is NFKC-stable and has no marks, so folding only lower-cases it.
char asciiLower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool isASCIIAlphanumeric(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLetterOrNumber(UChar32 c) noexcept {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// Every keyword of the pattern holds one of these, so text without them cannot match.
bool mayHoldAdultKeyword(std::string_view folded) noexcept {
  for (std::string_view part : {"xxx", "adult", "yetiskin", "erotik", "18"}) {
    if (folded.find(part) != std::string_view::npos) return true;
  }
  return false;
}

// Texts of ASCII and the Latin letters up to U+024F (Turkish, Western European and most other
// Latin-script names) fold character by character: no such character composes with a
// neighbour under NFKC or NFC, none is a mark, and case folding and lower-casing need no context
// for them. Their folds and keys are taken once from the Unicode path, one character at a time.
constexpr char32_t kFirstTabled = 0x80;
constexpr char32_t kEndTabled = 0x250;

struct LatinForms {
  std::string folded[kEndTabled - kFirstTabled];
  std::string key[kEndTabled - kFirstTabled];
};

const LatinForms& latinForms();

// Folds `utf8` by the table, as `keyOnly` decides (foldText or foldedKey); false, with `out`
// unspecified, when the text holds anything the table does not cover.
bool foldLatin(std::string_view utf8, bool keyOnly, std::string& out) {
  const LatinForms& forms = latinForms();
  out.clear();
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      if (!keyOnly || isASCIIAlphanumeric(static_cast<char>(c))) {
        out.push_back(asciiLower(static_cast<char>(c)));
      }
      ++i;
      continue;
    }
    if (c < 0xC2 || c > 0xC9 || i + 1 >= utf8.size()) return false;
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if ((next & 0xC0) != 0x80) return false;
    const char32_t scalar = (static_cast<char32_t>(c & 0x1F) << 6) | (next & 0x3F);
    if (scalar >= kEndTabled) return false;
    out.append(keyOnly ? forms.key[scalar - kFirstTabled] : forms.folded[scalar - kFirstTabled]);
    i += 2;
  }
  return true;
}

}  // namespace

namespace detail {

std::string foldTextUnicode(std::string_view utf8) {
  FoldBuffers& buffers = foldBuffers();
  text::assignUTF8(buffers.text, utf8);
  fold(buffers.text, buffers.scratch);
  std::string out;
  text::appendUTF8(out, buffers.text);
  return out;
}

std::string foldedKeyUnicode(std::string_view utf8) {
  FoldBuffers& buffers = foldBuffers();
  text::assignUTF8(buffers.text, utf8);
  fold(buffers.text, buffers.scratch);
  // Same as removing every match of "[^\p{L}\p{N}]", without a regex pass.
  std::string out;
  out.reserve(static_cast<std::size_t>(buffers.text.length()));
  const icu::UnicodeString& folded = buffers.text;
  for (int32_t i = 0; i < folded.length();) {
    const UChar32 c = folded.char32At(i);
    i += U16_LENGTH(c);
    if (isLetterOrNumber(c)) text::appendScalar(out, c);
  }
  return out;
}

std::string turkishFoldUnicode(std::string_view utf8) {
  static const icu::Locale turkish("tr");
  FoldBuffers& buffers = foldBuffers();
  text::assignUTF8(buffers.scratch, utf8);
  buffers.scratch.toLower(turkish);
  UErrorCode status = U_ZERO_ERROR;
  normalizers().nfd->normalize(buffers.scratch, buffers.text, status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU normalisation");
  std::string out;
  out.reserve(utf8.size());
  const icu::UnicodeString& decomposed = buffers.text;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) != U_NON_SPACING_MARK) text::appendScalar(out, c);
  }
  return out;
}

}  // namespace detail

namespace {

const LatinForms& latinForms() {
  static const LatinForms forms = [] {
    LatinForms made;
    for (char32_t c = kFirstTabled; c < kEndTabled; ++c) {
      std::string character;
      text::appendScalar(character, static_cast<UChar32>(c));
      made.folded[c - kFirstTabled] = detail::foldTextUnicode(character);
      made.key[c - kFirstTabled] = detail::foldedKeyUnicode(character);
    }
    return made;
  }();
  return forms;
}

}  // namespace

std::string turkishFold(std::string_view utf8) {
  if (!text::isASCII(utf8)) return detail::turkishFoldUnicode(utf8);
  // ASCII has no marks and decomposes to itself; only the capital I leaves ASCII ("ı").
  std::string out;
  out.reserve(utf8.size() + 2);
  for (char c : utf8) {
    if (c == 'I') {
      out.append("\xC4\xB1");
    } else {
      out.push_back(asciiLower(c));
    }
  }
  return out;
}

bool turkishFoldContains(std::string_view haystack, std::string_view foldedNeedle) {
  if (foldedNeedle.empty()) return false;
  return turkishFold(haystack).find(foldedNeedle) != std::string::npos;
}

std::string foldText(std::string_view utf8) {
  if (!text::isASCII(utf8)) {
    std::string out;
    if (foldLatin(utf8, false, out)) return out;
    return detail::foldTextUnicode(utf8);
  }
  std::string out(utf8);
  for (char& c : out) c = asciiLower(c);
  return out;
}

std::string foldedKey(std::string_view utf8) {
  if (!text::isASCII(utf8)) {
    std::string out;
    if (foldLatin(utf8, true, out)) return out;
    return detail::foldedKeyUnicode(utf8);
  }
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    if (isASCIIAlphanumeric(c)) out.push_back(asciiLower(c));
  }
  return out;
}

bool containsAdultKeyword(std::string_view utf8) {
  const std::string folded = foldText(utf8);
  if (!mayHoldAdultKeyword(folded)) return false;
  return regexSearch(folded, adultPattern);
}

}  // namespace velmora
