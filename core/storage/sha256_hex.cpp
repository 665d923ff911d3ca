/*
 * Hashes a string with Qt's SHA-256 and returns the digest as hexadecimal text.
 */
#include "core/storage/sha256_hex.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace velmora {

std::string sha256Hex(std::string_view text) {
  // The explicit length means embedded null bytes are hashed too.
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Sha256);
  const QByteArray hex = digest.toHex();  // lower case, no separator
  return std::string(hex.constData(), static_cast<std::size_t>(hex.size()));
}

}  // namespace velmora
