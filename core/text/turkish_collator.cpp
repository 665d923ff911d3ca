/*
 * Gives each thread its own Turkish collators, which order digit runs by value. Two shared
 * prototypes, one primary and one tertiary, are built on the first call. A thread's first request
 * for a strength clones the matching prototype, and later requests return that same clone.
 */
#include "core/text/turkish_collator.h"

#include <memory>
#include <mutex>

#include <unicode/locid.h>

namespace velmora::text {

namespace {

std::unique_ptr<icu::Collator> makePrototype(icu::Collator::ECollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("tr"), status));
  if (U_FAILURE(status) || !collator) return nullptr;
  collator->setStrength(strength);
  collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  if (U_FAILURE(status)) return nullptr;
  return collator;
}

}  // namespace

icu::Collator* turkishNumericCollator(icu::Collator::ECollationStrength strength) {
  static const std::unique_ptr<icu::Collator> primary = makePrototype(icu::Collator::PRIMARY);
  static const std::unique_ptr<icu::Collator> tertiary = makePrototype(icu::Collator::TERTIARY);
  static std::mutex cloneMutex;
  thread_local std::unique_ptr<icu::Collator> primaryClone;
  thread_local std::unique_ptr<icu::Collator> tertiaryClone;
  // Strengths other than PRIMARY, SECONDARY included, get the tertiary collator.
  const bool isPrimary = strength == icu::Collator::PRIMARY;
  const std::unique_ptr<icu::Collator>& prototype = isPrimary ? primary : tertiary;
  std::unique_ptr<icu::Collator>& clone = isPrimary ? primaryClone : tertiaryClone;
  if (!clone && prototype) {
    std::lock_guard lock(cloneMutex);
    clone.reset(prototype->clone());
  }
  // The thread's storage keeps ownership, so callers must not delete the pointer or pass it to
  // another thread.
  return clone.get();
}

}  // namespace velmora::text
