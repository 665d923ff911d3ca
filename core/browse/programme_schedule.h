#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/model/date.h"
#include "core/model/programme.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
class DateFormat;
class TimeZone;
U_NAMESPACE_END

namespace velmora {

// A programme is on air from its start (included) to its end (excluded).
inline bool isOnAir(const Programme& programme, Date now) noexcept {
  return programme.startsAt <= now && now < programme.endsAt;
}

// The guide's clock texts in one time zone: the start time ("21:30", ICU skeleton "Hm" in
// tr_TR), the short date of another day ("5 Oca", skeleton "dMMM"), and whether two instants
// fall on the same calendar day. Not safe to share between threads (ICU formatters are not).
class ProgrammeClock {
 public:
  // `zoneID` "" is the machine's current time zone.
  explicit ProgrammeClock(std::string_view zoneID = {});
  ~ProgrammeClock();
  ProgrammeClock(const ProgrammeClock&) = delete;
  ProgrammeClock& operator=(const ProgrammeClock&) = delete;

  std::string timeText(Date date) const;
  std::string dateText(Date date) const;
  bool sameDay(Date a, Date b) const;
  // The date line under a start time: empty on the day of `now`.
  std::string dateLine(Date startsAt, Date now) const {
    return sameDay(startsAt, now) ? std::string() : dateText(startsAt);
  }

 private:
  std::unique_ptr<icu::TimeZone> zone_;
  std::unique_ptr<icu::DateFormat> time_;
  std::unique_ptr<icu::DateFormat> date_;
  std::unique_ptr<icu::Calendar> calendar_;
};

}  // namespace velmora
