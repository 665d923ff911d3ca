// The artwork pipeline: a 2000 × 3000 poster decoded to the poster size class (against
// libjpeg-turbo's own scaled decode at the nearest scale plus the same final resize), the
// synchronous memory lookup the view makes on the main thread (against a bare QCache lookup
// under a mutex), and the resident memory that 2,000 distinct posters loaded through the cache
// add (against the memory cap).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <turbojpeg.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "app/artwork/artwork_cache.h"
#include "app/artwork/artwork_decoder.h"
#include "app/artwork/artwork_disk_cache.h"
#include "bench/support/report.h"
#include "bench/support/resident_memory.h"
#include "core/async/wall_clock.h"

namespace {

using velmora::ArtworkVariant;
using velmora::bench::Figure;

// A poster with some detail, so the entropy decoder has real work.
QByteArray posterJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, QColor(109, 42, 74));
  gradient.setColorAt(1, QColor(22, 20, 24));
  painter.fillRect(image.rect(), gradient);
  for (int i = 0; i < 400; ++i) {
    painter.setPen(QColor::fromHsv((i * 37) % 360, 180, 220));
    painter.drawEllipse((i * 97) % width, (i * 53) % height, 20 + i % 120, 20 + i % 90);
  }
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(85);
  writer.write(image);
  return bytes;
}

const QByteArray& bigPoster() {
  static const QByteArray bytes = posterJpeg(2000, 3000);
  return bytes;
}

void decodePoster(benchmark::State& state) {
  for (auto _ : state) {
    QImage image = velmora::decodeArtwork(bigPoster(), ArtworkVariant::poster);
    if (image.width() != 341) state.SkipWithError("wrong size");
    benchmark::DoNotOptimize(image);
  }
}

// libjpeg-turbo at the smallest of its scales that still covers the target, then the same
// smooth resize to the final size.
void turboPoster(benchmark::State& state) {
  tjhandle handle = tjInitDecompress();
  const auto* data = reinterpret_cast<const unsigned char*>(bigPoster().constData());
  const auto size = static_cast<unsigned long>(bigPoster().size());
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace);
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  int scaledWidth = width, scaledHeight = height;
  for (int i = 0; i < count; ++i) {
    const int w = TJSCALED(width, factors[i]);
    const int h = TJSCALED(height, factors[i]);
    if (std::max(w, h) >= 512 && w * h < scaledWidth * scaledHeight) {
      scaledWidth = w;
      scaledHeight = h;
    }
  }
  const QSize target = QSize(width, height).scaled(512, 512, Qt::KeepAspectRatio);
  for (auto _ : state) {
    QImage decoded(scaledWidth, scaledHeight, QImage::Format_RGB32);
    if (tjDecompress2(handle, data, size, decoded.bits(), scaledWidth, int(decoded.bytesPerLine()),
                      scaledHeight, TJPF_BGRX, 0) != 0) {
      state.SkipWithError("tjDecompress2 failed");
    }
    QImage image = decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(image);
  }
  tjDestroy(handle);
}

// A cache holding 500 posters; the lookup is the view's, by a key it made once.
struct Lookups {
  std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
  std::unique_ptr<velmora::ArtworkCache> cache;
  std::vector<QString> keys;
  QCache<QString, QImage> bare{velmora::ThumbnailMemory::kCostLimit};
  std::mutex mutex;
};

Lookups& lookups() {
  static Lookups* made = [] {
    auto* l = new Lookups;
    velmora::ArtworkCacheSettings settings;
    settings.directory = l->folder->path().toStdString();
    l->cache = std::make_unique<velmora::ArtworkCache>(settings);
    velmora::ArtworkDiskCache disk(settings.directory);
    const QByteArray poster = posterJpeg(342, 513);
    const double now = velmora::WallClock().now();
    std::vector<QFuture<QImage>> loads;
    for (int i = 0; i < 500; ++i) {
      const QString url = QStringLiteral("https://image.example/posters/%1.jpg").arg(i);
      disk.store(url.toStdString(), poster, now);
      loads.push_back(l->cache->loadImage(url, ArtworkVariant::poster));
      l->keys.push_back(velmora::ArtworkCache::key(url, ArtworkVariant::poster));
    }
    for (auto& load : loads) {
      load.waitForFinished();
      const QImage image = load.result();
      l->bare.insert(l->keys[&load - loads.data()], new QImage(image),
                     velmora::ThumbnailMemory::cost(image));
    }
    return l;
  }();
  return *made;
}

void memoryHit(benchmark::State& state) {
  Lookups& l = lookups();
  std::size_t i = 0;
  for (auto _ : state) {
    QImage image = l.cache->cachedImage(l.keys[i++ % l.keys.size()]);
    benchmark::DoNotOptimize(image);
  }
}

void bareLookup(benchmark::State& state) {
  Lookups& l = lookups();
  std::size_t i = 0;
  for (auto _ : state) {
    std::lock_guard lock(l.mutex);
    const QImage* image = l.bare.object(l.keys[i++ % l.keys.size()]);
    benchmark::DoNotOptimize(image);
  }
}

// 2,000 distinct posters from the disk cache through decoding into memory, 40 at a time as a
// scrolling grid asks for them; the growth of resident memory in MiB.
double posterGrowthMiB() {
  QTemporaryDir folder;
  velmora::ArtworkCacheSettings settings;
  settings.directory = folder.path().toStdString();
  settings.diskCapacity = std::int64_t(1) << 30;  // every poster stays on disk: no network
  const QByteArray poster = posterJpeg(342, 513);
  const double now = velmora::WallClock().now();
  const auto url = [](int i) { return QStringLiteral("https://image.example/rss/%1.jpg").arg(i); };
  {
    velmora::ArtworkDiskCache disk(settings.directory, settings.diskCapacity);
    for (int i = 0; i < 2'000; ++i) disk.store(url(i).toStdString(), poster, now);
  }
  velmora::ArtworkCache cache(settings);
  // Warm-up at the logo size: threads, decoder plugin and disk index exist before the baseline.
  for (int i = 0; i < 8; ++i) cache.loadImage(url(i), ArtworkVariant::logo).waitForFinished();
  const long before = velmora::bench::residentKiB();
  for (int start = 0; start < 2'000; start += 40) {
    std::vector<QFuture<QImage>> batch;
    for (int i = start; i < start + 40; ++i) batch.push_back(cache.loadImage(url(i), ArtworkVariant::poster));
    for (auto& load : batch) load.waitForFinished();
  }
  const long after = velmora::bench::residentKiB();
  std::fprintf(stderr, "memory cost held %lld bytes, poster file %lld bytes\n",
               static_cast<long long>(cache.memory().totalCost()),
               static_cast<long long>(poster.size()));
  return double(after - before) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The resident-memory figure first, before the other benchmarks' caches exist.
  const double growth = posterGrowthMiB();

  benchmark::RegisterBenchmark("artwork-decode-poster", decodePoster)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("turbojpeg-scaled-decode", turboPoster)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("artwork-memory-hit", memoryHit);
  benchmark::RegisterBenchmark("qcache-lookup-under-mutex", bareLookup);
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);

  velmora::bench::printFigure(
      {"artwork-decode-poster", times.seconds("artwork-decode-poster") * 1e3, "ms"},
      Figure{"turbojpeg-scaled-decode", times.seconds("turbojpeg-scaled-decode") * 1e3, "ms"});
  velmora::bench::printFigure(
      {"artwork-memory-hit", times.seconds("artwork-memory-hit") * 1e9, "ns"},
      Figure{"qcache-lookup-under-mutex", times.seconds("qcache-lookup-under-mutex") * 1e9, "ns"});
  velmora::bench::printFigure({"artwork-rss", growth, "MiB"},
                              Figure{"memory-cap", 72, "MiB"});
  return 0;
}
