#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>

namespace velmora {

// Streams an image's body into its open file in whole blocks of MacUpdater::writeBlockBytes,
// refusing the first byte beyond the announced size, and reports the written share of that size
// after each block. The last partial block is written by finish().
class ImageWriter {
 public:
  using Progress = std::function<void(double share)>;

  ImageWriter(int fd, std::int64_t sizeBytes, Progress progress);

  // VelmoraError(limit) when the body grows past the size; std::system_error for a failed write.
  void take(QByteArrayView piece);
  void finish();

  std::int64_t written() const { return written_; }

 private:
  void write(QByteArrayView block);

  int fd_;
  std::int64_t size_;
  Progress progress_;
  QByteArray buffer_;
  std::int64_t written_ = 0;
};

}  // namespace velmora
