/*
 * Formats money and dates for the Turkish locale through ICU. Amounts go from minor units to an
 * exact decimal string that ICU reads directly, so no `double` rounds them on the way. ICU reports
 * errors through a status value; a failure ends in plainer text for money and in an empty string
 * for dates.
 */
#include "app/billing/payment_formatting.h"

#include <cmath>
#include <memory>
#include <string>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>

namespace velmora {

namespace {

const icu::Locale& turkish() {
  static const icu::Locale locale("tr", "TR");
  return locale;
}

QString fromICU(const icu::UnicodeString& text) {
  // Both types hold UTF-16 units, so the buffer needs no conversion. The length is passed because
  // `getBuffer` does not promise a terminating null.
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The exact decimal text of minor ÷ 100, without going through a binary fraction.
std::string decimalText(std::int64_t minor) {
  const bool negative = minor < 0;
  // Negating as unsigned keeps the smallest int64 defined, where `-minor` would overflow. For
  // -1205 the magnitude is 1205, which splits into 12 and 5 and gives "-12.05".
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(minor) : static_cast<std::uint64_t>(minor);
  const std::uint64_t cents = magnitude % 100;
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on `"-" + std::string`.
  std::string text;
  if (negative) text += '-';
  text += std::to_string(magnitude / 100);
  text += '.';
  if (cents < 10) text += '0';
  text += std::to_string(cents);
  return text;
}

}  // namespace

QString formatMoney(std::int64_t minor, std::string_view currency) {
  std::string code(currency);
  for (char& c : code) {
    // Only ASCII letters change, whatever the locale: Turkish rules would turn `i` into a dotted
    // capital.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const std::string decimal = decimalText(minor);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString isoCode = icu::UnicodeString::fromUTF8(code);
  const icu::CurrencyUnit unit(isoCode.getTerminatedBuffer(), status);
  if (U_SUCCESS(status) && code.size() == 3) {
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(turkish())
                                        .unit(unit)
                                        .formatDecimal(decimal, status)
                                        .toString(status);
    if (U_SUCCESS(status)) return fromICU(text);
  }
  // The status is cleared first, because ICU calls do nothing when handed one that already holds
  // an error.
  status = U_ZERO_ERROR;
  const icu::UnicodeString number = icu::number::NumberFormatter::withLocale(turkish())
                                        .precision(icu::number::Precision::fixedFraction(2))
                                        .formatDecimal(decimal, status)
                                        .toString(status);
  const QString amount = U_SUCCESS(status) ? fromICU(number) : QString::fromStdString(decimal);
  return code.empty() ? amount : amount + QLatin1Char(' ') + QString::fromStdString(code);
}

QString formatMembershipDate(double secondsSince1970) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(turkish(), status));
  if (U_FAILURE(status) || !std::isfinite(secondsSince1970)) return {};
  const icu::UnicodeString pattern = generator->getBestPattern(u"dMMMMy", status);
  icu::SimpleDateFormat format(pattern, turkish(), status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString text;
  // ICU dates count milliseconds.
  format.format(static_cast<UDate>(secondsSince1970 * 1000.0), text);
  return fromICU(text);
}

}  // namespace velmora
