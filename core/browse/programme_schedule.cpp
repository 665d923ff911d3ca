/*
 * Formats programme times and dates in Turkish for one time zone and tells whether two moments
 * share a calendar day there. The constructor resolves the zone first, then builds two formatters
 * and a calendar from it, which the other methods reuse. A formatter that could not be made yields
 * empty text, and a missing calendar makes any two dates count as the same day.
 */
#include "core/browse/programme_schedule.h"

#include <cmath>
#include <tuple>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "core/text/icu_support.h"

namespace velmora {

namespace {

// ICU counts milliseconds since 1970.
UDate icuDate(Date date) {
  return unixSecondsFromDate(date) * 1000.0;
}

std::unique_ptr<icu::DateFormat> formatFor(const char* skeleton, const icu::Locale& locale,
                                           const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  icu::UnicodeString pattern;
  if (U_SUCCESS(status)) pattern = generator->getBestPattern(skeleton, status);
  if (U_FAILURE(status)) {
    // ICU calls do nothing when handed a failed status, so it is cleared before the formatter is
    // made.
    status = U_ZERO_ERROR;
    pattern = skeleton;  // the skeleton is itself a usable pattern
  }
  auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) return nullptr;
  format->setTimeZone(zone);
  return format;
}

std::string formatted(const icu::DateFormat* format, Date date) {
  std::string out;
  // Infinite and NaN dates give empty text instead of reaching ICU.
  if (format == nullptr || !std::isfinite(date)) return out;
  icu::UnicodeString text;
  format->format(icuDate(date), text);
  text::appendUTF8(out, text);
  return out;
}

}  // namespace

ProgrammeClock::ProgrammeClock(std::string_view zoneID) {
  if (zoneID.empty()) {
    zone_.reset(icu::TimeZone::createDefault());
  } else {
    icu::UnicodeString id;
    text::assignUTF8(id, zoneID);
    // ICU answers an unknown ID with a zone that behaves as GMT, not with null.
    zone_.reset(icu::TimeZone::createTimeZone(id));
  }
  const icu::Locale locale("tr", "TR");
  time_ = formatFor("Hm", locale, *zone_);
  date_ = formatFor("dMMM", locale, *zone_);
  UErrorCode status = U_ZERO_ERROR;
  // The calendar takes ownership of the zone it is given, hence the clone.
  calendar_.reset(icu::Calendar::createInstance(zone_->clone(), locale, status));
  if (U_FAILURE(status)) calendar_.reset();
}

ProgrammeClock::~ProgrammeClock() = default;

std::string ProgrammeClock::timeText(Date date) const {
  return formatted(time_.get(), date);
}

std::string ProgrammeClock::dateText(Date date) const {
  return formatted(date_.get(), date);
}

bool ProgrammeClock::sameDay(Date a, Date b) const {
  if (calendar_ == nullptr || !std::isfinite(a) || !std::isfinite(b)) return true;
  UErrorCode status = U_ZERO_ERROR;
  // Setting the time changes the shared calendar, so each date's fields are copied out before the
  // next is set. The year and era are compared as well, since day 40 comes round every year.
  const auto dayOf = [&](Date date) {
    calendar_->setTime(icuDate(date), status);
    return std::make_tuple(calendar_->get(UCAL_ERA, status), calendar_->get(UCAL_YEAR, status),
                           calendar_->get(UCAL_DAY_OF_YEAR, status));
  };
  const auto first = dayOf(a);
  const auto second = dayOf(b);
  // A failed reading counts as the same day, like the missing calendar above.
  return U_FAILURE(status) || first == second;
}

}  // namespace velmora
