/*
 * Drops leading characters by whole grapheme clusters, not by bytes.
 */
#include "app/state/selector_text.h"

#include "core/text/unicode.h"

namespace velmora {

std::string droppingCharacters(std::string_view utf8, std::size_t count) {
  return text::droppingGraphemes(utf8, count);
}

}  // namespace velmora
