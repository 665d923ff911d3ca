/*
 * Addresses shared by the payment tests, built on one test host and a filler token.
 */
#pragma once

#include <QString>
#include <QUrl>

namespace velmora::payment_test {

inline const char* const kAPIBase = "https://api.velmora.test";

inline QString token() { return QString(43, QLatin1Char('A')); }

// Passing another token gives a different checkout on the same host.
inline QUrl embedURL(const QString& token = payment_test::token()) {
  return QUrl(QStringLiteral("https://api.velmora.test/me/billing/stripe/embed/") + token);
}

inline QUrl portalURL() { return QUrl(QStringLiteral("https://billing.stripe.com/p/session/live_1")); }

inline QUrl returnURL() { return QUrl(QStringLiteral("https://api.velmora.test/me/billing/stripe/return")); }

// Returned as text so that a caller can append a query before making the QUrl.
inline QString portalReturnText() {
  return QStringLiteral("https://api.velmora.test/me/billing/stripe/management/return");
}

}  // namespace velmora::payment_test
