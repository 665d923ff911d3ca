#include "core/lineup/turkish_name_key.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include "core/text/icu_support.h"
#include "core/text/turkish_collator.h"

namespace velmora::LiveLineup::detail {

namespace {

constexpr UChar32 kCombiningDotAbove = 0x0307;
constexpr UChar32 kCapitalDottedI = 0x0130;

// The Turkish collator: primary strength (case aside), digit runs by value, one per thread.
icu::Collator* turkishCollator() {
  return text::turkishNumericCollator(icu::Collator::PRIMARY);
}

bool isNonSpacingMark(UChar32 c) {
  return u_charType(c) == U_NON_SPACING_MARK;
}

// Decomposes `text` and drops its non-spacing marks, except that a capital I carrying the dot
// above comes back as "İ".
void removeMarks(icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || nfd == nullptr) return;
  thread_local icu::UnicodeString decomposed;
  nfd->normalize(text, decomposed, status);
  if (U_FAILURE(status)) return;
  text.remove();
  const int32_t length = decomposed.length();
  for (int32_t i = 0; i < length;) {
    UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (isNonSpacingMark(c)) continue;
    if (c == u'I') {
      // Canonical order puts marks below before the dot above, so look through the whole run.
      for (int32_t j = i; j < length;) {
        const UChar32 mark = decomposed.char32At(j);
        if (!isNonSpacingMark(mark)) break;
        if (mark == kCombiningDotAbove) {
          c = kCapitalDottedI;
          break;
        }
        j += U16_LENGTH(mark);
      }
    }
    text.append(c);
  }
}

}  // namespace

std::string turkishNameKey(std::string_view name) {
  icu::Collator* collator = turkishCollator();
  if (!collator) return std::string(name);
  thread_local icu::UnicodeString text;
  text::assignUTF8(text, name);
  // ASCII has no marks and decomposes to itself.
  if (!text::isASCII(name)) removeMarks(text);
  std::string key(64, '\0');
  int32_t length = collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()),
                                        static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(length));
    length = collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  key.resize(static_cast<std::size_t>(std::max(length, 0)));
  return key;
}

}  // namespace velmora::LiveLineup::detail
