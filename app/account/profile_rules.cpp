/*
 * Turns account names into display text with stateless functions. Empty input is replaced by a
 * fallback text, left out of a join or returned as empty, depending on the function.
 */
#include "app/account/profile_rules.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QStringList>

#include "app/account/account_texts.h"

namespace velmora {

QString nameRowValue(const QString& firstName, const QString& lastName) {
  // Joining only the filled parts avoids a stray space: "" and "Kaya" give "Kaya", not " Kaya".
  QStringList parts;
  if (!firstName.isEmpty()) parts.append(firstName);
  if (!lastName.isEmpty()) parts.append(lastName);
  return parts.join(QLatin1Char(' '));
}

QString ownerRowName(const QString& firstName) {
  return !firstName.isEmpty() ? firstName : QString::fromUtf8(account_texts::ownerFallbackName);
}

QString detailValue(const QString& value) {
  return !value.isEmpty() ? value : QString::fromUtf8(account_texts::emptyValue);
}

QString avatarLetter(const QString& name) {
  if (name.isEmpty()) return {};
  const icu::UnicodeString text(reinterpret_cast<const char16_t*>(name.utf16()),
                                static_cast<int32_t>(name.size()));
  static const icu::Locale turkish("tr", "TR");
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(turkish, status));
  // The whole text is the fallback when ICU can't create the iterator or finds no boundary after
  // the start.
  int32_t end = text.length();
  if (U_SUCCESS(status)) {
    characters->setText(text);
    characters->first();
    const int32_t next = characters->next();
    if (next != icu::BreakIterator::DONE) end = next;
  }
  // Cutting at a character boundary keeps surrogate pairs and combining marks whole. Upper-casing
  // comes after the cut and may lengthen the text: "ß" becomes "SS".
  icu::UnicodeString first(text, 0, end);
  first.toUpper(turkish);
  return QString(reinterpret_cast<const QChar*>(first.getBuffer()), first.length());
}

}  // namespace velmora
