#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include "app/billing/payment_navigation_policy.h"

class QTimer;

namespace velmora {

// The pages of the payment browser: the root page (the checkout or the customer portal) and the
// windows its pages open, stacked over it; only the top page is visible. It decides every
// navigation and keeps the toolbar's notice and buttons. It knows pages only by number, so the
// web view that shows them asks it and does what it answers.
class PaymentPageStack : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString notice READ notice NOTIFY chromeChanged)
  Q_PROPERTY(bool toolbarVisible READ toolbarVisible NOTIFY chromeChanged)
  Q_PROPERTY(bool retryVisible READ retryVisible NOTIFY chromeChanged)
  Q_PROPERTY(bool backVisible READ backVisible NOTIFY chromeChanged)
  Q_PROPERTY(int topPage READ topPage NOTIFY pagesChanged)
  Q_PROPERTY(bool portalMode READ portalMode WRITE setPortalMode NOTIFY portalModeChanged)
  Q_PROPERTY(QUrl checkoutReturnURL READ checkoutReturnURL CONSTANT)

 public:
  enum Decision {
    Allow,
    Cancel,
    CancelAndLoadReturn,  // cancel, then load the bare checkout return URL in the same page
    CancelAndReturn,      // cancel; the portal has sent the user back
  };
  Q_ENUM(Decision)

  static constexpr int kNoPage = 0;

  explicit PaymentPageStack(PaymentNavigationPolicy policy, QObject* parent = nullptr);

  bool portalMode() const noexcept { return portalMode_; }
  void setPortalMode(bool portalMode);

  // Shows `url` in a fresh root page: the number of that page, or kNoPage when the same URL is
  // already loaded or the URL fails its rule (then only the notice shows).
  Q_INVOKABLE int load(const QUrl& url);
  Q_INVOKABLE void teardownPages();

  // A window asked for by `opener`: the number of its page, or kNoPage when none may open.
  Q_INVOKABLE int openWindow(int opener, const QUrl& url, bool newWindow, bool download);
  Q_INVOKABLE void closePage(int page);

  // Toolbar actions.
  Q_INVOKABLE void retryCheckout();
  Q_INVOKABLE void closeActivePopup();

  // A navigation of `page`; `mainFrame` when it targets that page's main frame.
  Q_INVOKABLE Decision decideNavigation(int page, const QUrl& url, bool mainFrame, bool download);

  // A response for `page`: `displayable` is false for a type the page cannot show;
  // `httpStatus` is 0 for a non-HTTP response.
  Q_INVOKABLE Decision decideResponse(int page, const QUrl& url, bool mainFrame, int httpStatus,
                                      const QString& contentDisposition, bool displayable);

  // A page's load began or moved on. A load that stays without progress for the load time-out
  // fails: the view is asked to stop it and the page shows the failure.
  Q_INVOKABLE void pageLoadStarted(int page);
  Q_INVOKABLE void pageLoadProgressed(int page);
  void setLoadTimeout(std::chrono::milliseconds timeout) { loadTimeout_ = timeout; }
  Q_INVOKABLE void setLoadTimeoutMs(int ms) { loadTimeout_ = std::chrono::milliseconds(ms); }

  Q_INVOKABLE void pageCommitted(int page);
  Q_INVOKABLE void pageURLChanged(int page, const QUrl& url);
  Q_INVOKABLE void pageFailed(int page, bool cancelled);
  Q_INVOKABLE void pageTerminated(int page);

  QString notice() const { return notice_; }
  bool toolbarVisible() const noexcept { return toolbarVisible_; }
  bool retryVisible() const noexcept { return retryVisible_; }
  bool backVisible() const noexcept { return backVisible_; }
  int topPage() const noexcept { return pages_.empty() ? kNoPage : pages_.back(); }
  const std::vector<int>& pages() const noexcept { return pages_; }
  std::optional<QUrl> checkoutURL() const { return checkoutURL_; }
  QUrl checkoutReturnURL() const { return policy_.checkoutReturnURL(); }
  const PaymentNavigationPolicy& policy() const noexcept { return policy_; }

  static QString pageFailureText();
  static QString linkFailureText();

 Q_SIGNALS:
  void chromeChanged();
  void pagesChanged();
  void portalModeChanged();
  // The view drops these pages (stops them and removes them).
  void pagesRemoved(const QList<int>& pages);
  void retryRequested();
  void returnRequested();
  // The view stops this page's load (it timed out).
  void stopRequested(int page);

 private:
  int makePage();
  void removeFrom(std::size_t position);
  void recordFailure(int page);
  void stopWatching(int page);
  void forgetWatchdog(int page);
  void loadTimedOut(int page);
  bool isRoot(int page) const { return !pages_.empty() && pages_.front() == page; }
  bool contains(int page) const;
  void updateChrome();
  void setChrome(QString notice, bool toolbar, bool retry, bool back);

  PaymentNavigationPolicy policy_;
  bool portalMode_ = false;
  std::optional<QUrl> checkoutURL_;
  std::vector<int> pages_;
  std::map<int, QString> errors_;
  std::map<int, QUrl> currentURLs_;
  std::map<int, QTimer*> loadWatchdogs_;  // children; removed with deleteLater()
  std::chrono::milliseconds loadTimeout_{std::chrono::seconds(60)};
  int nextPage_ = 1;
  QString notice_;
  bool toolbarVisible_ = false;
  bool retryVisible_ = false;
  bool backVisible_ = false;
};

}  // namespace velmora
