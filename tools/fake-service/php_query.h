#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace velmora::fake {

/// A query string decoded the way PHP fills `$_GET`: pairs split at "&", name and value split
/// at the first "=", "+" read as a space, "%XY" decoded (a "%" without two hex digits stays as
/// it is), pairs with an empty name dropped, and a repeated name keeping its last value.
/// PHP's further renaming of names ("." and " " to "_", "[]" arrays) is not applied.
struct PhpQuery {
  /// Every pair in the order sent, repeats included.
  QList<std::pair<QString, QString>> items;
  /// Name to value, the last one winning.
  QHash<QString, QString> values;

  static PhpQuery decode(QByteArrayView raw);

  bool contains(const QString& name) const { return values.contains(name); }
  std::optional<QString> value(const QString& name) const;
  /// Names in the order of their first appearance.
  QList<QString> names() const;
};

/// PHP's urldecode(): "+" becomes a space, "%XY" becomes the byte 0xXY.
QByteArray phpUrlDecode(QByteArrayView text);

}  // namespace velmora::fake
