/*
 * Turns an account into the finished strings of its access card and builds the version line.
 * accessCardTexts chooses each text and passes an end date, when there is one, to formatAccessEnd,
 * which gives an empty string for a date it can't format.
 */
#include "app/account/account_card_rules.h"

#include <cmath>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include "app/account/account_texts.h"

namespace velmora {

namespace {

// ICU and Qt both hold UTF-16, so the units are copied without conversion, and the explicit length
// means no terminator is needed.
QString fromICU(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

AccessCardTexts accessCardTexts(const Account& account) {
  AccessCardTexts texts;
  texts.packageName = !account.packageTitle.empty() ? QString::fromStdString(account.packageTitle)
                      : account.canPlay             ? QStringLiteral("Aktif paket")
                                                    : QString::fromUtf8("İzleme erişimi");
  // canPlay is tested first: a trial account that can't play reads as closed, not as a running
  // trial.
  texts.access = !account.canPlay ? QString::fromUtf8("İzleme erişimin kapalı")
                 : account.trial  ? QString::fromUtf8("Deneme süren aktif")
                                  : QStringLiteral("Paketin aktif");
  if (account.expiresAt) texts.accessEnd = formatAccessEnd(*account.expiresAt);
  texts.message = QString::fromStdString(account.message);
  return texts;
}

QString formatAccessEnd(Date date) {
  if (!std::isfinite(date)) return {};
  static const icu::Locale turkish("tr", "TR");
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(turkish, status));
  if (U_FAILURE(status)) return {};
  // "j": the locale's hour, with a day-period marker where the locale uses one.
  const icu::UnicodeString pattern = generator->getBestPattern(u"dMMMMyjm", status);
  icu::SimpleDateFormat format(pattern, turkish, status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString text;
  format.format(static_cast<UDate>(unixSecondsFromDate(date) * 1000.0), text);
  return fromICU(text);
}

QString versionLine(std::optional<std::string_view> version) {
  // An empty version counts as none, so the line doesn't end after the prefix.
  const bool known = version && !version->empty();
  return QString::fromUtf8(account_texts::versionPrefix) +
         (known ? QString::fromUtf8(version->data(), static_cast<qsizetype>(version->size()))
                : QString::fromUtf8(account_texts::noVersion));
}

}  // namespace velmora
