/*
 * Converts sign-in modes to the strings QML uses and back; parsing compares against rawValue, so
 * each spelling lives in one place and a match must be exact, including case.
 */
#include "app/access/email_access_mode.h"

namespace velmora {

QString rawValue(EmailAccessMode mode) {
  switch (mode) {
    case EmailAccessMode::code: return QStringLiteral("code");
    case EmailAccessMode::password: return QStringLiteral("password");
    case EmailAccessMode::register_: break;
  }
  return QStringLiteral("register");
}

std::optional<EmailAccessMode> emailAccessModeFromRawValue(const QString& text) {
  for (const EmailAccessMode mode :
       {EmailAccessMode::code, EmailAccessMode::password, EmailAccessMode::register_}) {
    if (rawValue(mode) == text) return mode;
  }
  return std::nullopt;
}

}  // namespace velmora
