#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <zlib.h>

#include <cstdint>

// Image files made in memory for the artwork tests.
namespace velmora::testing_images {

// A picture whose top-left quarter is red and the rest blue, so that a turn shows.
inline QImage marked(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
  return image;
}

inline QByteArray encoded(const QImage& image, const char* format,
                          QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setTransformation(turn);
  writer.setQuality(90);
  writer.write(image);
  return bytes;
}

inline QByteArray jpeg(int width, int height) {
  return encoded(marked(width, height), "jpeg");
}

inline QByteArray png(int width, int height) {
  return encoded(marked(width, height), "png");
}

inline void appendBigEndian(QByteArray& out, std::uint32_t value) {
  out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

inline void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
  appendBigEndian(out, std::uint32_t(data.size()));
  QByteArray body = QByteArray(type, 4) + data;
  out += body;
  appendBigEndian(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()),
                                           uInt(body.size()))));
}

// A PNG that declares `width` × `height` RGBA pixels and carries one tiny data chunk: a few
// dozen bytes that a careless decoder would expand to the whole declared image.
inline QByteArray pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
  appendChunk(out, "IHDR", header);
  const QByteArray row(16, '\0');
  QByteArray compressed(64, '\0');
  uLongf size = uLongf(compressed.size());
  compress(reinterpret_cast<Bytef*>(compressed.data()), &size,
           reinterpret_cast<const Bytef*>(row.constData()), uLong(row.size()));
  compressed.resize(qsizetype(size));
  appendChunk(out, "IDAT", compressed);
  appendChunk(out, "IEND", {});
  return out;
}

// A whole PNG followed by filler up to exactly `size` bytes (decoders stop at its end chunk).
inline QByteArray paddedPng(qsizetype size) {
  QByteArray bytes = png(40, 60);
  bytes.append(QByteArray(size - bytes.size(), 'x'));
  return bytes;
}

}  // namespace velmora::testing_images
