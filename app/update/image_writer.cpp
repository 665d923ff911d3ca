/*
 * Regroups body pieces of arbitrary size into fixed blocks for one descriptor: take() writes full
 * blocks and keeps the rest in the buffer, and finish() must follow the last take() to write that
 * rest.
 */
#include "app/update/image_writer.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include "app/update/mac_updater.h"
#include "core/model/velmora_error.h"
#include "core/platform/files.h"

namespace velmora {

ImageWriter::ImageWriter(int fd, std::int64_t sizeBytes, Progress progress)
    : fd_(fd), size_(sizeBytes), progress_(std::move(progress)) {
  buffer_.reserve(MacUpdater::writeBlockBytes);
}

void ImageWriter::take(QByteArrayView piece) {
  // Buffered bytes count too, and the test precedes any write of this piece.
  if (written_ + buffer_.size() + piece.size() > size_) throw VelmoraError(VelmoraError::limit);
  constexpr qsizetype block = MacUpdater::writeBlockBytes;
  while (!piece.isEmpty()) {
    if (buffer_.isEmpty() && piece.size() >= block) {
      // A whole block straight from the piece, without a copy.
      write(piece.first(block));
      piece = piece.sliced(block);
    } else {
      // With 65,536-byte blocks, a first piece of 100,000 writes one block and buffers 34,464
      // bytes; the next piece tops that up with 31,072.
      const qsizetype n = std::min(block - buffer_.size(), piece.size());
      buffer_.append(piece.first(n));
      piece = piece.sliced(n);
      if (buffer_.size() < block) continue;
      write(buffer_);
      buffer_.clear();
    }
    progress_(static_cast<double>(written_) / static_cast<double>(size_));
  }
}

void ImageWriter::finish() {
  if (buffer_.isEmpty()) return;
  write(buffer_);
  buffer_.clear();
}

void ImageWriter::write(QByteArrayView block) {
  if (!writeAll(fd_, std::string_view(block.data(), static_cast<std::size_t>(block.size())))) {
    // EIO stands in when errno is 0, which would otherwise mean success.
    throw std::system_error(errno ? errno : EIO, std::generic_category(), "update image");
  }
  written_ += block.size();
}

}  // namespace velmora
