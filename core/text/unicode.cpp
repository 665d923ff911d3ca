/*
 * Converts between UTF-8 and ICU strings, and counts, cuts, normalises, compares, trims and splits
 * UTF-8 text. Several functions first try a cheap test on the bytes, such as all ASCII or already
 * in NFC, and turn to ICU when it fails. Ill-formed bytes read as U+FFFD wherever text is decoded
 * or converted. The cluster functions share one break iterator per thread: each points it at its
 * own buffer and must leave it on a static empty string before returning.
 */
#include "core/text/unicode.h"

#include <climits>
#include <memory>
#include <stdexcept>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "core/model/velmora_error.h"
#include "core/text/icu_support.h"

namespace velmora::text {

void assignUTF8(icu::UnicodeString& out, std::string_view utf8) {
  if (utf8.empty()) {
    out.remove();
    return;
  }
  // ICU lengths are int32_t, so the size is checked before the cast below could change it.
  if (utf8.size() >= static_cast<std::size_t>(INT32_MAX)) throw VelmoraError(VelmoraError::limit);
  const auto length = static_cast<int32_t>(utf8.size());
  // UTF-16 never needs more code units than UTF-8 has bytes, substitutions included.
  char16_t* buffer = out.getBuffer(length);
  if (buffer == nullptr) throw VelmoraError(VelmoraError::limit);
  int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(buffer, out.getCapacity(), &written, utf8.data(), length, 0xFFFD, nullptr,
                       &status);
  // The string stays unusable between getBuffer and releaseBuffer, so the release must come before
  // the throw. On failure, length 0 leaves `out` empty.
  out.releaseBuffer(U_SUCCESS(status) ? written : 0);
  if (U_FAILURE(status)) throw VelmoraError(VelmoraError::limit);
}

void appendUTF8(std::string& out, const icu::UnicodeString& text) {
  text.toUTF8String(out);
}

void appendScalar(std::string& out, UChar32 c) {
  char bytes[U8_MAX_LENGTH];
  std::size_t length = 0;
  // The macro checks neither range nor room: `c` must be a code point up to U+10FFFF, whose
  // longest form fills the four bytes.
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(bytes, length);
}

namespace {

bool isWhiteSpace(UChar32 c) noexcept {
  return u_isUWhiteSpace(c) != 0;
}

// One character iterator per thread: creating one loads rules and costs far more than a count.
icu::BreakIterator* characterIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> created(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // A failed creation stays null for the life of the thread, so callers must be ready to count
    // code points instead.
    if (U_FAILURE(status)) created.reset();
    return created;
  }();
  return iterator.get();
}

// Counts clusters, stopping once the count exceeds `stopAbove`.
std::size_t countGraphemes(std::string_view utf8, std::size_t stopAbove) {
  if (utf8.empty()) return 0;
  if (isASCII(utf8)) {
    // In ASCII only CR LF forms a cluster of more than one character.
    std::size_t count = 0;
    // Stops at stopAbove + 1, enough to show that the limit is passed: with 3, "abcdef" gives 4.
    // "a\r\nb" counts 3, as the LF adds nothing after its CR.
    for (std::size_t i = 0; i < utf8.size() && count <= stopAbove; ++i) {
      if (utf8[i] == '\n' && i > 0 && utf8[i - 1] == '\r') continue;
      ++count;
    }
    return count;
  }
  return detail::graphemeCountICU(utf8, stopAbove);
}

const icu::Normalizer2& normalizer(const icu::Normalizer2* (*get)(UErrorCode&)) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* instance = get(status);
  if (U_FAILURE(status) || instance == nullptr) throw std::runtime_error("ICU normaliser data");
  return *instance;
}

std::string normalized(const icu::Normalizer2& form, std::string_view utf8) {
  if (utf8.size() >= static_cast<std::size_t>(INT32_MAX)) throw VelmoraError(VelmoraError::limit);
  if (isValidUTF8(utf8)) {
    // Work on the bytes directly: most texts are already normalised.
    const icu::StringPiece piece(utf8.data(), static_cast<int32_t>(utf8.size()));
    UErrorCode status = U_ZERO_ERROR;
    if (form.isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return std::string(utf8);
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(utf8.size()));
    // ICU calls return at once when handed a failed status, so an error from the check above must
    // be cleared first.
    status = U_ZERO_ERROR;
    form.normalizeUTF8(0, piece, sink, nullptr, status);
    if (U_SUCCESS(status)) return out;
  }
  // Ill-formed bytes: through UTF-16, where they have become U+FFFD.
  icu::UnicodeString source;
  assignUTF8(source, utf8);
  icu::UnicodeString result;
  UErrorCode status = U_ZERO_ERROR;
  form.normalize(source, result, status);
  // If this fails too, the text comes back converted but not normalised.
  if (U_FAILURE(status)) result = source;
  std::string out;
  appendUTF8(out, result);
  return out;
}

}  // namespace

namespace detail {

std::size_t graphemeCountICU(std::string_view utf8, std::size_t stopAbove) {
  thread_local icu::UnicodeString buffer;
  assignUTF8(buffer, utf8);
  icu::BreakIterator* iterator = characterIterator();
  // `stopAbove` is not applied on this path, so the result may be well above stopAbove + 1.
  if (iterator == nullptr) {
    // Without break rules the best count left is one per code point.
    return static_cast<std::size_t>(buffer.countChar32());
  }
  iterator->setText(buffer);
  std::size_t count = 0;
  iterator->first();
  while (iterator->next() != icu::BreakIterator::DONE) {
    // Each boundary after the first closes one cluster, so counting boundaries counts clusters.
    if (++count > stopAbove) break;
  }
  // The iterator keeps a pointer to the buffer; leave it on an empty text.
  static const icu::UnicodeString empty;
  iterator->setText(empty);
  return count;
}

}  // namespace detail

bool isValidUTF8(std::string_view utf8) noexcept {
  if (isASCII(utf8)) return true;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::size_t length = utf8.size();
  std::size_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for a truncated, overlong or surrogate sequence.
    if (c < 0) return false;
  }
  return true;
}

std::size_t graphemeCount(std::string_view utf8) {
  return countGraphemes(utf8, SIZE_MAX);
}

bool hasAtMostGraphemes(std::string_view utf8, std::size_t maximum) {
  // A cluster takes at least one byte, so a text of no more than `maximum` bytes needs no count.
  if (utf8.size() <= maximum) return true;
  return countGraphemes(utf8, maximum) <= maximum;
}

// Scalars above U+FFFF take two units and others one: "a" followed by U+1F600 gives 1 + 2 = 3.
std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < utf8.size()) units += static_cast<std::size_t>(U16_LENGTH(nextScalar(utf8, i)));
  return units;
}

std::string nfc(std::string_view utf8) {
  return normalized(normalizer(&icu::Normalizer2::getNFCInstance), utf8);
}

namespace {

// NFC without a copy when the text is ASCII or already normalised.
bool isNFC(std::string_view utf8) {
  if (isASCII(utf8)) return true;
  // False means only that NFC is not established. Callers then go through nfc(), which replaces
  // ill-formed bytes and throws on texts that are too long.
  if (utf8.size() >= static_cast<std::size_t>(INT32_MAX) || !isValidUTF8(utf8)) return false;
  const icu::StringPiece piece(utf8.data(), static_cast<int32_t>(utf8.size()));
  UErrorCode status = U_ZERO_ERROR;
  const bool normalised =
      normalizer(&icu::Normalizer2::getNFCInstance).isNormalizedUTF8(piece, status);
  return U_SUCCESS(status) && normalised;
}

}  // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // Distinct texts that are both already in NFC are distinct spellings of distinct texts.
  if (isNFC(a) && isNFC(b)) return false;
  // "e" followed by U+0301 composes to "é" here and so equals the single-character spelling.
  // Different ill-formed bytes can also compare equal, since both become U+FFFD.
  return nfc(a) == nfc(b);
}

std::string canonicalKey(std::string_view utf8) {
  if (isNFC(utf8)) return std::string(utf8);
  return nfc(utf8);
}

bool CanonicalLess::operator()(std::string_view a, std::string_view b) const {
  // A text already in NFC is its own NFC form, so both branches compare the same bytes. That keeps
  // one consistent order, as sorted containers need, when only some of the texts are normalised.
  if (isNFC(a) && isNFC(b)) return a < b;
  return nfc(a) < nfc(b);
}

std::string lastGraphemes(std::string_view utf8, std::size_t count) {
  if (count == 0) return {};
  if (isASCII(utf8)) {
    // ASCII clusters are single bytes except CR LF, which is one.
    std::size_t begin = utf8.size();
    std::size_t taken = 0;
    while (begin > 0 && taken < count) {
      --begin;
      // Steps over the CR as well, so the pair is never split: for "ab\r\n" and a count of 1,
      // begin goes 4, 3, 2 and the result is "\r\n".
      if (utf8[begin] == '\n' && begin > 0 && utf8[begin - 1] == '\r') --begin;
      ++taken;
    }
    return std::string(utf8.substr(begin));
  }
  icu::UnicodeString buffer;
  assignUTF8(buffer, utf8);
  icu::BreakIterator* iterator = characterIterator();
  int32_t begin = 0;
  if (iterator == nullptr) {
    // The count is capped so that it fits int32_t and can be negated.
    begin = buffer.moveIndex32(buffer.length(),
                               -static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX)));
  } else {
    iterator->setText(buffer);
    begin = iterator->last();
    for (std::size_t taken = 0; taken < count; ++taken) {
      const int32_t previous = iterator->previous();
      // The start has been reached: begin is already 0, so a text with fewer clusters than `count`
      // comes back whole.
      if (previous == icu::BreakIterator::DONE) break;
      begin = previous;
    }
    static const icu::UnicodeString empty;
    iterator->setText(empty);
  }
  std::string out;
  // tempSubString only aliases the buffer, so it is converted while the buffer still lives.
  appendUTF8(out, buffer.tempSubString(begin));
  return out;
}

std::string droppingGraphemes(std::string_view utf8, std::size_t count) {
  if (count == 0) return std::string(utf8);
  // ASCII clusters are single bytes except CR LF, which is one.
  const std::string_view head = utf8.substr(0, count + 1);
  // The head reaches one byte past the cut because a combining mark there would belong to the last
  // dropped cluster. "abcdé" with count 2 has the head "abc" and is cut by bytes, while "e" plus
  // U+0301 with count 1 goes to ICU, which drops both. For SIZE_MAX the head wraps to empty, and
  // the size test below still returns an empty string.
  if (isASCII(head) && head.find('\r') == std::string_view::npos) {
    return count >= utf8.size() ? std::string() : std::string(utf8.substr(count));
  }
  icu::UnicodeString buffer;
  assignUTF8(buffer, utf8);
  int32_t begin = 0;
  if (icu::BreakIterator* iterator = characterIterator()) {
    iterator->setText(buffer);
    int32_t at = iterator->first();
    for (std::size_t dropped = 0; dropped < count && at != icu::BreakIterator::DONE; ++dropped) {
      at = iterator->next();
    }
    // DONE means the text ran out before `count` clusters, so nothing is left to return.
    begin = at == icu::BreakIterator::DONE ? buffer.length() : at;
    static const icu::UnicodeString empty;
    iterator->setText(empty);
  } else {
    // Without break rules, whole code points at least.
    begin = buffer.moveIndex32(0, static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX)));
  }
  std::string out;
  appendUTF8(out, buffer.tempSubString(begin));
  return out;
}

std::string nfkc(std::string_view utf8) {
  return normalized(normalizer(&icu::Normalizer2::getNFKCInstance), utf8);
}

std::string_view trimmed(std::string_view utf8) {
  // Nearly every name starts and ends with a visible ASCII character, which is no white space
  // and a whole character in any reading of the bytes around it.
  const auto visible = [](char c) { return c > ' ' && c < '\x7F'; };
  if (!utf8.empty() && visible(utf8.front()) && visible(utf8.back())) return utf8;
  // The size serves as "nothing visible yet", since no scalar can start there.
  std::size_t begin = utf8.size();
  std::size_t end = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    if (!isWhiteSpace(nextScalar(utf8, i))) {
      if (begin == utf8.size()) begin = start;
      // `i` is already past this scalar, so `end` is exclusive and inner spaces stay: " a b "
      // gives begin 1, end 4 and "a b".
      end = i;
    }
  }
  if (begin == utf8.size()) return utf8.substr(utf8.size());
  return utf8.substr(begin, end - begin);
}

// The pieces are views into `utf8`, so its bytes must outlive them. Runs of white space yield no
// empty pieces: " a  bc" gives "a" and "bc".
std::vector<std::string_view> whitespaceSeparated(std::string_view utf8) {
  std::vector<std::string_view> pieces;
  std::size_t pieceStart = 0;
  bool inPiece = false;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const bool space = isWhiteSpace(nextScalar(utf8, i));
    if (space && inPiece) {
      pieces.push_back(utf8.substr(pieceStart, start - pieceStart));
      inPiece = false;
    } else if (!space && !inPiece) {
      pieceStart = start;
      inPiece = true;
    }
  }
  // A piece that runs to the end of the text has no following space to close it.
  if (inPiece) pieces.push_back(utf8.substr(pieceStart));
  return pieces;
}

bool containsControlCharacter(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) return true;
      ++i;
      continue;
    }
    const int8_t type = u_charType(nextScalar(utf8, i));
    // Format characters count too, so a text with a zero width joiner (U+200D), as in joined
    // emoji, returns true.
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
  }
  return false;
}

}  // namespace velmora::text
