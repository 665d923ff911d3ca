// update-verify-sha256: the size and SHA-256 check of a 512 MiB downloaded image through the
// update policy, against `openssl dgst -sha256` of the same file in the same run. The file is
// written once into a fresh temporary folder; a first run of each warms the page cache, then
// the two alternate and the medians are compared.
#include <stdlib.h>

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/report.h"
#include "core/update/native_update_policy.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kImageBytes = velmora::NativeUpdatePolicy::maximumDownloadBytes;
constexpr int kRuns = 5;

bool writeImage(const fs::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::int64_t written = 0; written < kImageBytes;
       written += static_cast<std::int64_t>(chunk.size() * 8)) {
    for (std::uint64_t& word : chunk) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    out.write(reinterpret_cast<const char*>(chunk.data()),
              static_cast<std::streamsize>(chunk.size() * 8));
  }
  return out.good();
}

// Seconds of one `openssl dgst -sha256 -r`, and the digest it printed.
double opensslDigest(const fs::path& path, std::string& digest) {
  QProcess process;
  const auto started = Clock::now();
  process.start("openssl", {"dgst", "-sha256", "-r", QString::fromStdString(path.string())});
  if (!process.waitForFinished(-1) || process.exitCode() != 0) {
    std::fprintf(stderr, "openssl dgst failed: %s\n", process.readAllStandardError().constData());
    std::exit(1);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  digest = process.readAllStandardOutput().left(64).toStdString();
  return seconds;
}

double verify(const fs::path& path, const velmora::NativeUpdateDescriptor& descriptor) {
  const auto started = Clock::now();
  velmora::NativeUpdatePolicy::verifyFile(path, descriptor);
  return std::chrono::duration<double>(Clock::now() - started).count();
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "bench-update-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path folder = pattern;
  const fs::path image = folder / "Velmora-Pro-9.9.9-macos-universal.dmg";
  if (!writeImage(image)) {
    std::fprintf(stderr, "could not write the image\n");
    fs::remove_all(folder);
    return 1;
  }

  velmora::NativeUpdateDescriptor descriptor;
  descriptor.sizeBytes = kImageBytes;
  std::vector<double> ours;
  std::vector<double> baseline;
  try {
    opensslDigest(image, descriptor.sha256);  // warms the page cache too
    verify(image, descriptor);
    std::string digest;
    for (int run = 0; run < kRuns; ++run) {
      baseline.push_back(opensslDigest(image, digest));
      ours.push_back(verify(image, descriptor));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the verifier refused the image: %s\n", error.what());
    fs::remove_all(folder);
    return 1;
  }
  fs::remove_all(folder);

  velmora::bench::printFigure(
      {"update-verify-sha256", velmora::bench::median(ours) * 1e3, "ms"},
      velmora::bench::Figure{"openssl-dgst-sha256", velmora::bench::median(baseline) * 1e3, "ms"});
  return 0;
}
