#include "app/artwork/artwork_downloader.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <string>

#include "core/artwork/artwork_variant.h"
#include "core/transport/private_request.h"
#include "core/transport/refusing_cookie_jar.h"

namespace velmora {

// One download from its first request to its end, across the redirects it follows.
class ArtworkDownloader::Transfer : public QObject {
 public:
  Transfer(ArtworkDownloader* owner, QString host,
           std::function<void(std::optional<DownloadedArtwork>)> done)
      : QObject(owner), owner_(owner), host_(std::move(host)), done_(std::move(done)) {
    whole_.setSingleShot(true);
    connect(&whole_, &QTimer::timeout, this, [this] { fail(); });
  }

  // Its turn has come: the whole bound counts from here.
  void start(const QUrl& url) {
    started_ = true;
    whole_.start(owner_->settings_.wholeTimeout);
    request(url);
  }

  void request(const QUrl& url) {
    QNetworkRequest request(url);
    makePrivate(request);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(int(owner_->settings_.idleTimeout.count()));
    request.setSslConfiguration(owner_->settings_.ssl);
    data_.clear();
    reply_ = owner_->manager_.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { onMetaData(); });
    connect(reply_, &QNetworkReply::readyRead, this, [this] { take(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { onFinished(); });
  }

  // Ends without calling back (the downloader is going away).
  void drop() {
    done_ = nullptr;
    fail();
  }

 private:
  void onMetaData() {
    const QVariant declared = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() && declared.toLongLong() > kMaxBytes) fail();
  }

  bool take() {
    const qint64 available = reply_->bytesAvailable();
    if (available <= 0) return true;
    if (data_.size() + available > kMaxBytes) {
      fail();
      return false;
    }
    data_ += reply_->read(available);
    return true;
  }

  void onFinished() {
    if (!take()) return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400 && followRedirect()) return;
    if (reply_->error() != QNetworkReply::NoError || status != 200 ||
        reply_->url().scheme() != QLatin1String("https") || data_.isEmpty()) {
      fail();
      return;
    }
    DownloadedArtwork artwork;
    artwork.bytes = std::move(data_);
    artwork.noStore = reply_->rawHeader("Cache-Control").toLower().contains("no-store");
    finish(std::move(artwork));
  }

  // Follows the redirect when its target passes the address rules as they stand (no poster
  // rewrite); otherwise the redirect itself is the final answer, which then fails.
  bool followRedirect() {
    const QByteArray location = reply_->rawHeader("Location");
    if (location.isEmpty() || redirects_ >= kMaxRedirects) return false;
    const QUrl target = reply_->url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    if (!target.isValid()) return false;
    const QByteArray text = target.toEncoded();
    if (!source(ArtworkVariant::feature, std::string_view(text.constData(), text.size()))) {
      return false;
    }
    ++redirects_;
    release();
    request(target);
    return true;
  }

  void release() {
    if (!reply_) return;
    disconnect(reply_, nullptr, this, nullptr);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
  }

  void fail() { finish(std::nullopt); }

  void finish(std::optional<DownloadedArtwork> result) {
    if (finished_) return;
    finished_ = true;
    whole_.stop();
    release();
    if (started_) owner_->ended(host_);
    if (auto done = std::move(done_)) done(std::move(result));
    deleteLater();
  }

  ArtworkDownloader* owner_;
  QString host_;
  bool started_ = false;
  std::function<void(std::optional<DownloadedArtwork>)> done_;
  QNetworkReply* reply_ = nullptr;
  QByteArray data_;
  QTimer whole_;
  int redirects_ = 0;
  bool finished_ = false;
};

ArtworkDownloader::ArtworkDownloader(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
  manager_.setCookieJar(new RefusingCookieJar(&manager_));
  manager_.setCache(nullptr);
  manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  manager_.setAutoDeleteReplies(false);
  // No handler for authenticationRequired or proxyAuthenticationRequired: a host that asks for
  // credentials gets none, and the answer is a failure like any other.
}

ArtworkDownloader::~ArtworkDownloader() {
  closing_ = true;  // nothing waiting starts any more
  for (Transfer* transfer : findChildren<Transfer*>(Qt::FindDirectChildrenOnly)) transfer->drop();
}

void ArtworkDownloader::download(const QUrl& url,
                                 std::function<void(std::optional<DownloadedArtwork>)> done) {
  // Queued in the network access manager instead, a download's time-outs would run while it
  // waits for a connection: behind a slow host the later posters of a screen would all fail.
  const QString host = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                    QUrl::RemoveUserInfo)
                           .toString();
  auto* transfer = new Transfer(this, host, std::move(done));
  if (running_[host] < kConnectionsPerHost) {
    ++running_[host];
    transfer->start(url);
  } else {
    waiting_[host].push_back({transfer, url});
  }
}

void ArtworkDownloader::ended(const QString& host) {
  std::deque<Waiting>& queue = waiting_[host];
  if (closing_ || queue.empty()) {
    if (--running_[host] <= 0) running_.erase(host);
    if (queue.empty()) waiting_.erase(host);
    return;
  }
  // The slot passes to the next one.
  const Waiting next = queue.front();
  queue.pop_front();
  next.transfer->start(next.url);
}

}  // namespace velmora
