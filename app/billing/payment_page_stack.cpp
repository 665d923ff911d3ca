/*
 * Keeps payment pages as a stack of integer ids: the first is the root that shows the checkout or
 * portal, later ones are windows opened from the page on top, and the last is the visible one. A
 * caller loads an address, asks for a decision on navigations and responses, and reports progress,
 * commits and failures by id. `updateChrome` derives the notice, toolbar and buttons from the
 * stack, the recorded failures and the current addresses. Portal mode must be set before loading,
 * since it picks the check for the first address.
 */
#include "app/billing/payment_page_stack.h"

#include <algorithm>

#include <QTimer>

namespace velmora {

PaymentPageStack::PaymentPageStack(PaymentNavigationPolicy policy, QObject* parent)
    : QObject(parent), policy_(std::move(policy)) {}

QString PaymentPageStack::pageFailureText() {
  return QStringLiteral("Ödeme sayfası yüklenemedi.");
}

QString PaymentPageStack::linkFailureText() {
  return QStringLiteral("Ödeme bağlantısı doğrulanamadı.");
}

void PaymentPageStack::setPortalMode(bool portalMode) {
  if (portalMode_ == portalMode) return;
  portalMode_ = portalMode;
  Q_EMIT portalModeChanged();
}

int PaymentPageStack::load(const QUrl& url) {
  // The owner hands the URL over on every refresh: the same one keeps what is shown.
  if (checkoutURL_ && *checkoutURL_ == url) return kNoPage;
  teardownPages();
  // Set after the teardown, which clears it, and before the check, so a rejected address handed
  // over again returns at the top and keeps its notice.
  checkoutURL_ = url;
  const bool valid = portalMode_ ? policy_.isValidPortalURL(url) : policy_.isValidCheckoutURL(url);
  if (!valid) {
    setChrome(linkFailureText(), true, false, false);
    return kNoPage;
  }
  return makePage();
}

void PaymentPageStack::teardownPages() {
  // Copied first because the signals go out after the clearing: a slot that looks at the stack
  // then finds it already empty.
  const QList<int> removed(pages_.begin(), pages_.end());
  pages_.clear();
  errors_.clear();
  currentURLs_.clear();
  for (const int page : removed) forgetWatchdog(page);
  checkoutURL_.reset();
  if (!removed.isEmpty()) {
    Q_EMIT pagesRemoved(removed);
    Q_EMIT pagesChanged();
  }
  setChrome(notice_, false, retryVisible_, backVisible_);
}

int PaymentPageStack::makePage() {
  // Ids only count upwards, so a late report about a removed page cannot hit a newer one.
  const int page = nextPage_++;
  pages_.push_back(page);
  Q_EMIT pagesChanged();
  updateChrome();
  return page;
}

bool PaymentPageStack::contains(int page) const {
  return std::find(pages_.begin(), pages_.end(), page) != pages_.end();
}

int PaymentPageStack::openWindow(int opener, const QUrl& url, bool newWindow, bool download) {
  // Only the visible page may open windows, and only for an address a payment page may show.
  if (pages_.empty() || pages_.back() != opener) return kNoPage;
  if (!newWindow || download || !policy_.isAllowedPaymentURL(url)) return kNoPage;
  const int page = makePage();
  currentURLs_[page] = url;
  // `makePage` built the notice without an address; this second pass can add the host.
  updateChrome();
  return page;
}

void PaymentPageStack::removeFrom(std::size_t position) {
  // All pages from `position` up go: closing the second of three removes the third as well.
  const QList<int> removed(pages_.begin() + static_cast<std::ptrdiff_t>(position), pages_.end());
  for (const int page : removed) {
    errors_.erase(page);
    currentURLs_.erase(page);
    forgetWatchdog(page);
  }
  pages_.resize(position);
  Q_EMIT pagesRemoved(removed);
  Q_EMIT pagesChanged();
  updateChrome();
}

void PaymentPageStack::closePage(int page) {
  const auto found = std::find(pages_.begin(), pages_.end(), page);
  // The root page stays for the whole life of its URL.
  if (found == pages_.end() || found == pages_.begin()) return;
  removeFrom(static_cast<std::size_t>(found - pages_.begin()));
}

void PaymentPageStack::retryCheckout() {
  if (pages_.size() == 1) Q_EMIT retryRequested();
}

void PaymentPageStack::closeActivePopup() {
  if (pages_.size() > 1) closePage(pages_.back());
}

void PaymentPageStack::recordFailure(int page) {
  if (!contains(page)) return;
  errors_[page] = pageFailureText();
  updateChrome();
}

PaymentPageStack::Decision PaymentPageStack::decideNavigation(int page, const QUrl& url,
                                                              bool mainFrame, bool download) {
  // Both return checks come before the root check, so an opened window can end the flow too.
  if (mainFrame && portalMode_ && url.toString(QUrl::FullyEncoded) == policy_.portalReturnText()) {
    Q_EMIT returnRequested();
    return CancelAndReturn;
  }
  if (mainFrame && policy_.returnURLRewrite(url)) return CancelAndLoadReturn;
  if (isRoot(page)) {
    if (download) {
      if (mainFrame) recordFailure(page);
      return Cancel;
    }
    const bool permitted = policy_.isPermittedNavigation(url, checkoutURL_, mainFrame);
    // A refused inner frame is only cancelled; recording it would mark the whole page as failed.
    if (mainFrame && !permitted) recordFailure(page);
    return permitted ? Allow : Cancel;
  }
  if (download) return Cancel;
  // Passing false even for a window's main frame holds it to the general rule, not to the root's
  // short list.
  return policy_.isPermittedNavigation(url, checkoutURL_, false) ? Allow : Cancel;
}

PaymentPageStack::Decision PaymentPageStack::decideResponse(int page, const QUrl& url,
                                                            bool mainFrame, int httpStatus,
                                                            const QString& contentDisposition,
                                                            bool displayable) {
  if (mainFrame && policy_.returnURLRewrite(url)) return CancelAndLoadReturn;
  const bool attachment =
      httpStatus > 0 && contentDisposition.toLower().startsWith(QLatin1String("attachment"));
  if (!displayable || attachment) {
    if (mainFrame) recordFailure(page);
    return Cancel;
  }
  const bool permitted =
      policy_.isPermittedNavigation(url, checkoutURL_, isRoot(page) && mainFrame);
  if (mainFrame) {
    // Only the main frame is judged by its HTTP status: a 404 there is a failure, while a
    // permitted inner frame with a 404 still loads.
    if (!permitted || httpStatus >= 400) {
      recordFailure(page);
      return Cancel;
    }
    return Allow;
  }
  return permitted ? Allow : Cancel;
}

void PaymentPageStack::pageLoadStarted(int page) {
  if (!contains(page)) return;
  // The reference points into the map, so a first start finds null and stores its timer in place,
  // and a later one restarts the same timer.
  QTimer*& timer = loadWatchdogs_[page];
  if (timer == nullptr) {
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, page] { loadTimedOut(page); });
  }
  timer->start(loadTimeout_);
}

void PaymentPageStack::stopWatching(int page) {
  const auto watched = loadWatchdogs_.find(page);
  if (watched != loadWatchdogs_.end()) watched->second->stop();
}

void PaymentPageStack::forgetWatchdog(int page) {
  const auto watched = loadWatchdogs_.find(page);
  if (watched == loadWatchdogs_.end()) return;
  // Deleted later: this may run inside the timer's own signal.
  watched->second->stop();
  watched->second->deleteLater();
  loadWatchdogs_.erase(watched);
}

void PaymentPageStack::pageLoadProgressed(int page) {
  const auto watched = loadWatchdogs_.find(page);
  // Progress extends the wait only while the timer runs, so a report after a commit or timeout
  // does not arm it again.
  if (watched != loadWatchdogs_.end() && watched->second->isActive()) {
    watched->second->start(loadTimeout_);
  }
}

void PaymentPageStack::loadTimedOut(int page) {
  // Recorded before the stop: if that comes back as a cancelled load, `pageFailed` leaves this
  // failure in place.
  recordFailure(page);
  Q_EMIT stopRequested(page);
}

void PaymentPageStack::pageCommitted(int page) {
  if (!contains(page)) return;
  stopWatching(page);
  errors_.erase(page);
  updateChrome();
}

void PaymentPageStack::pageURLChanged(int page, const QUrl& url) {
  if (!contains(page)) return;
  currentURLs_[page] = url;
  updateChrome();
}

void PaymentPageStack::pageFailed(int page, bool cancelled) {
  stopWatching(page);
  if (!cancelled) recordFailure(page);
}

void PaymentPageStack::pageTerminated(int page) {
  stopWatching(page);
  recordFailure(page);
}

void PaymentPageStack::updateChrome() {
  // With no pages, the notice of a rejected link must stay as `load` set it.
  if (pages_.empty()) return;
  const int top = pages_.back();
  const std::size_t count = pages_.size();
  const auto error = errors_.find(top);
  const bool failed = error != errors_.end();
  QString notice;
  if (failed) {
    notice = error->second;
  } else {
    const auto current = currentURLs_.find(top);
    const QString host = current == currentURLs_.end() ? QString() : current->second.host();
    notice = count > 1 && !host.isEmpty() ? QStringLiteral("Ödeme doğrulaması · ") + host
                                          : QStringLiteral("Ödeme doğrulaması");
  }
  // One working page shows no toolbar; one failed page shows it with retry; two or more show it
  // with back and never retry, failed or not.
  setChrome(notice, count > 1 || failed, failed && count < 2, count >= 2);
}

void PaymentPageStack::setChrome(QString notice, bool toolbar, bool retry, bool back) {
  // Callers may run this freely, since unchanged values emit no signal.
  if (notice == notice_ && toolbar == toolbarVisible_ && retry == retryVisible_ &&
      back == backVisible_) {
    return;
  }
  notice_ = std::move(notice);
  toolbarVisible_ = toolbar;
  retryVisible_ = retry;
  backVisible_ = back;
  Q_EMIT chromeChanged();
}

}  // namespace velmora
