/*
 * Builds HTML replies for the billing pages and looks up plans in the package list. htmlPage wraps
 * a caller's body markup in one fixed layout, while escaped and amountText prepare the values that
 * go into such markup. Only the title is escaped here, so text placed in a body has to go through
 * escaped first.
 */
#include "tools/fake-service/billing_pages.h"

#include "tools/fake-service/model_json.h"

namespace velmora::fake::billing_pages {

using nlohmann::json;

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// The sign is written separately because -50 / 100 is 0 and would lose it. For -9950 the magnitude
// is 9950, giving "-99,50 TRY"; the zero padding turns 5 into "0,05".
QString amountText(qint64 minor, const QString& currency) {
  const qint64 magnitude = minor < 0 ? -minor : minor;
  return QStringLiteral("%1%2,%3 %4")
      .arg(minor < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 100)
      .arg(magnitude % 100, 2, 10, QLatin1Char('0'))
      .arg(currency);
}

ScriptedReply htmlPage(const QString& title, const QString& body, int status) {
  ScriptedReply reply;
  reply.status = status;
  // Both values go into one arg call, so a "%2" inside the title stays text and is not replaced by
  // the body.
  reply.body = QStringLiteral(
                   "<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\">"
                   "<title>%1</title><style>"
                   "body{font-family:sans-serif;background:#f6f7f9;color:#1d232b;margin:0}"
                   "main{max-width:420px;margin:48px auto;background:#fff;border-radius:8px;"
                   "padding:28px 32px;box-shadow:0 1px 4px rgba(0,0,0,.12)}"
                   "h1{font-size:20px;margin:0 0 16px}p{margin:8px 0}"
                   ".amount{font-size:28px;font-weight:600;margin:16px 0 24px}"
                   "button{width:100%;padding:12px;font:inherit;font-size:16px;border:0;border-radius:6px;"
                   "background:#3d5afe;color:#fff;cursor:pointer}"
                   "a.button{display:block;box-sizing:border-box;width:100%;padding:12px;"
                   "margin-top:24px;border-radius:6px;background:#3d5afe;color:#fff;"
                   "text-align:center;text-decoration:none;font-size:16px}"
                   ".plan{font-size:17px;font-weight:600;margin-top:16px}"
                   ".note{color:#5f6b7a;font-size:13px;margin-top:16px}"
                   "</style></head><body><main>%2</main></body></html>")
                   .arg(escaped(title), body)
                   .toUtf8();
  // The policy blocks everything by default, so the inline style block needs its own allowance.
  // form-action does not fall back to default-src and is therefore named as well.
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"},
                   {"Cache-Control", "no-store"},
                   {"Referrer-Policy", "no-referrer"},
                   {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; "
                                               "form-action 'self'"}};
  return reply;
}

nlohmann::json planWithSlug(const QByteArray& plansText, const QString& slug) {
  // A text that does not hold an array gives null, and entries that are not objects are skipped.
  // If two plans share a slug, the first wins.
  const json plans = model_json::parsed(plansText);
  if (!plans.is_array()) return nullptr;
  for (const json& plan : plans) {
    if (plan.is_object() && plan.value("slug", "") == model_json::text(slug)) return plan;
  }
  return nullptr;
}

}  // namespace velmora::fake::billing_pages
