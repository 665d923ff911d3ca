#pragma once

#include <unicode/coll.h>

namespace velmora::text {

// The Turkish ("tr") collator that compares digit runs by value, at primary strength (case and
// accents aside) or the default tertiary one. Collators are not safe to share between threads:
// each thread gets its own clone of one shared prototype. Null only when ICU has no data.
icu::Collator* turkishNumericCollator(icu::Collator::ECollationStrength strength);

}  // namespace velmora::text
