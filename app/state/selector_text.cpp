#include "app/state/selector_text.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "core/text/icu_support.h"

namespace velmora {

namespace {

icu::BreakIterator* characterIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> created(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) created.reset();
    return created;
  }();
  return iterator.get();
}

}  // namespace

std::string droppingCharacters(std::string_view utf8, std::size_t count) {
  if (count == 0) return std::string(utf8);
  // The selectors are ASCII: there a cluster is one byte, except CR LF.
  const std::string_view head = utf8.substr(0, count + 1);
  if (text::isASCII(head) && head.find('\r') == std::string_view::npos) {
    return count >= utf8.size() ? std::string() : std::string(utf8.substr(count));
  }
  icu::UnicodeString buffer;
  text::assignUTF8(buffer, utf8);
  int32_t begin = 0;
  if (icu::BreakIterator* iterator = characterIterator()) {
    iterator->setText(buffer);
    int32_t at = iterator->first();
    for (std::size_t dropped = 0; dropped < count && at != icu::BreakIterator::DONE; ++dropped) {
      at = iterator->next();
    }
    begin = at == icu::BreakIterator::DONE ? buffer.length() : at;
    static const icu::UnicodeString empty;
    iterator->setText(empty);
  } else {
    // Without break rules, whole code points at least.
    begin = buffer.moveIndex32(0, static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX)));
  }
  std::string out;
  text::appendUTF8(out, icu::UnicodeString(buffer, begin));
  return out;
}

}  // namespace velmora
