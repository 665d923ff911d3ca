#include "core/browse/formatted_count.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace velmora {

std::string formattedCount(std::int64_t value) {
  // A localized formatter is immutable once made, so one serves every thread.
  static const icu::number::LocalizedNumberFormatter formatter =
      icu::number::NumberFormatter::withLocale(icu::Locale("tr", "TR"))
          .grouping(UNUM_GROUPING_ON_ALIGNED)
          .precision(icu::number::Precision::integer());
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatter.formatInt(value, status).toString(status);
  if (U_FAILURE(status)) return std::to_string(value);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace velmora
