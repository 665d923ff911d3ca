/*
 * Looks up headers by a linear scan in arrival order: header() stops at the first match, while
 * headerValues() collects each match and gives an empty list when there is none.
 */
#include "tools/fake-service/recorded_request.h"

namespace velmora::fake {

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers) {
    if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

QList<QByteArray> RecordedRequest::headerValues(QByteArrayView name) const {
  QList<QByteArray> out;
  for (const auto& [key, value] : headers) {
    if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) out.append(value);
  }
  return out;
}

}  // namespace velmora::fake
