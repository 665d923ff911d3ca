/*
 * Decodes a raw query string into names and values by PHP's rules. decode() splits on the
 * separators first and unescapes each piece afterwards, so an escaped "&" or "=" stays part of its
 * text. It fills an ordered list that keeps repeats and a lookup by name.
 */
#include "tools/fake-service/php_query.h"

namespace velmora::fake {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

QByteArray phpUrlDecode(QByteArrayView text) {
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      // "a+b%2Bc" becomes "a b+c". A percent sign without two hex digits after it is kept as it
      // stands, so "100%" is unchanged.
      out.append(' ');
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.append(c);
    }
  }
  return out;
}

PhpQuery PhpQuery::decode(QByteArrayView raw) {
  PhpQuery query;
  qsizetype start = 0;
  while (start <= raw.size()) {
    qsizetype end = raw.indexOf('&', start);
    if (end < 0) end = raw.size();
    const QByteArrayView pair = raw.sliced(start, end - start);
    // Advanced before the checks below, so that their continue cannot loop on the same pair.
    start = end + 1;
    if (pair.isEmpty()) continue;
    // Only the first "=" separates: "a=b=c" gives "a" the value "b=c", and "a" alone gets an empty
    // value.
    const qsizetype eq = pair.indexOf('=');
    const QByteArrayView rawName = eq < 0 ? pair : pair.first(eq);
    const QByteArrayView rawValue = eq < 0 ? QByteArrayView() : pair.sliced(eq + 1);
    const QString name = QString::fromUtf8(phpUrlDecode(rawName));
    if (name.isEmpty()) continue;
    const QString value = QString::fromUtf8(phpUrlDecode(rawValue));
    query.items.append({name, value});
    // For a repeated name the last value is the one value() finds: "a=1&a=2" reads as "2".
    query.values.insert(name, value);
  }
  return query;
}

std::optional<QString> PhpQuery::value(const QString& name) const {
  const auto it = values.constFind(name);
  if (it == values.constEnd()) return std::nullopt;
  return *it;
}

QList<QString> PhpQuery::names() const {
  QList<QString> out;
  for (const auto& [name, value] : items) {
    // Keeps the order in which names first appear.
    if (!out.contains(name)) out.append(name);
  }
  return out;
}

}  // namespace velmora::fake
