#pragma once

#include <QByteArray>

namespace velmora::fake {

/// `text` as a QR code (libqrencode, error correction M), written as a grey PNG with libpng:
/// `scale` pixels per module and a quiet zone of four modules. Empty when it cannot be made.
QByteArray qrCodePNG(const QByteArray& text, int scale = 4);

}  // namespace velmora::fake
