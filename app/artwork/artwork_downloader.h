#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace velmora {

// What an artwork download delivered: the whole body of a 200 answer over https.
struct DownloadedArtwork {
  QByteArray bytes;
  bool noStore = false;  // "Cache-Control" asked that the file not be stored
};

// Downloads artwork files with a network access manager of its own, apart from the service's
// HTTP client: no cookies, no credentials, no cache, redirects checked one by one against the
// artwork address rules, the body capped at 8 MiB, an idle time-out and a bound for the whole
// download. Lives on one thread with an event loop; used only from there.
class ArtworkDownloader : public QObject {
 public:
  static constexpr qint64 kMaxBytes = 8'388'608;
  static constexpr int kMaxRedirects = 10;
  // Downloads running at once to one host (the network access manager's connections to it);
  // the others wait their turn, their time-outs not yet running.
  static constexpr int kConnectionsPerHost = 6;

  struct Settings {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    std::chrono::milliseconds idleTimeout{12'000};
    std::chrono::milliseconds wholeTimeout{25'000};
  };

  explicit ArtworkDownloader(Settings settings, QObject* parent = nullptr);
  ~ArtworkDownloader() override;

  // Starts the download of `url` (already passed by the address rules), or queues it behind
  // the ones running to its host; `done` runs once on this thread, with nothing for every
  // failure. Destroying the downloader aborts what runs or waits without calling `done`.
  void download(const QUrl& url, std::function<void(std::optional<DownloadedArtwork>)> done);

 private:
  class Transfer;
  struct Waiting {
    Transfer* transfer;
    QUrl url;
  };

  // A transfer to `host` ended: the next one waiting for it starts.
  void ended(const QString& host);

  Settings settings_;
  QNetworkAccessManager manager_;
  std::map<QString, int> running_;
  std::map<QString, std::deque<Waiting>> waiting_;
  bool closing_ = false;
};

}  // namespace velmora
