// The helper of the app-start-filled benchmark, run in the benchmark's private home with the
// application's own configuration (secret store, defaults, caches) and the demo options:
//   seed       signs the demo account in and answers its welcome offer, so the application
//              starts with a restored session on the discovery screen;
//   disk-load  restores that session, then times the repository's load of the movie, series
//              and live catalogues (concurrently, as the store asks for them) from the disk
//              caches a warm-up start of the application left; prints "disk-load-ms=N".

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <QCoro/QCoroTask>

#include "app/demo_options.h"
#include "core/model/media_kind.h"
#include "core/repository/velmora_repository.h"

namespace {

using velmora::MediaKind;

QCoro::Task<int> seed(velmora::VelmoraRepository& repository) {
  co_await repository.login("demo@example.com", "demo-password");
  co_await repository.chooseWelcome(false);
  std::printf("seeded\n");
  co_return 0;
}

QCoro::Task<int> diskLoad(velmora::VelmoraRepository& repository) {
  const auto restored = co_await repository.restore();
  if (!restored) {
    std::fprintf(stderr, "app-start-filled: no saved session to restore\n");
    co_return 1;
  }
  QElapsedTimer timer;
  timer.start();
  auto movies = repository.catalog(MediaKind::movie, false);
  auto series = repository.catalog(MediaKind::series, false);
  auto live = repository.catalog(MediaKind::live, false);
  const std::size_t items = (co_await movies).items().size() + (co_await series).items().size() +
                            (co_await live).items().size();
  std::printf("disk-load-ms=%.1f items=%zu\n", double(timer.nsecsElapsed()) / 1e6, items);
  co_return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  const QString mode = arguments.size() > 1 ? arguments.takeAt(1) : QString();
  std::string error;
  const velmora::DemoOptions options = velmora::DemoOptions::parse(arguments, &error);
  velmora::RepositoryConfiguration configuration = velmora::RepositoryConfiguration::application();
  if (error.empty()) options.apply(configuration, &error);
  if (!error.empty() || (mode != "seed" && mode != "disk-load")) {
    std::fprintf(stderr, "usage: app_start_catalogues seed|disk-load DEMO-OPTIONS (%s)\n",
                 error.c_str());
    return 2;
  }
  velmora::VelmoraRepository repository(std::move(configuration));
  auto run = [&]() -> QCoro::Task<int> {
    try {
      if (mode == "seed") co_return co_await seed(repository);
      co_return co_await diskLoad(repository);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "app-start-filled: %s failed: %s\n", qPrintable(mode), e.what());
      co_return 1;
    }
  };
  const int result = QCoro::waitFor(run());
  std::fflush(stdout);
  return result;
}
