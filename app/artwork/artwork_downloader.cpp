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
  Transfer(ArtworkDownloader* owner, std::function<void(std::optional<DownloadedArtwork>)> done)
      : QObject(owner), owner_(owner), done_(std::move(done)) {
    whole_.setSingleShot(true);
    connect(&whole_, &QTimer::timeout, this, [this] { fail(); });
    whole_.start(owner_->settings_.wholeTimeout);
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
    if (auto done = std::move(done_)) done(std::move(result));
    deleteLater();
  }

  ArtworkDownloader* owner_;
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
  for (Transfer* transfer : findChildren<Transfer*>(Qt::FindDirectChildrenOnly)) transfer->drop();
}

void ArtworkDownloader::download(const QUrl& url,
                                 std::function<void(std::optional<DownloadedArtwork>)> done) {
  auto* transfer = new Transfer(this, std::move(done));
  transfer->request(url);
}

}  // namespace velmora
