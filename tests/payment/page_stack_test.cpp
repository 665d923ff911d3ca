/*
 * Plays the web view's part against a PaymentPageStack: the tests report navigations, responses,
 * new windows and load progress, then read back the decision, the page ids and the notice with its
 * buttons. The ids that load and openWindow return tie the calls together, since later reports
 * name their page by id. State builds up within a test, so the steps in the longer ones can't be
 * reordered. Signals are counted with QSignalSpy, which sees only what is emitted after it is
 * attached. The time-out test alone has to run the event loop.
 */
#include <QList>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/billing/payment_page_stack.h"
#include "payment/payment_fixture.h"

namespace velmora {
namespace {

using namespace payment_test;
using Stack = PaymentPageStack;

// Callers fill this by position, so changing the field order would silently swap the expected
// booleans.
struct Chrome {
  QString notice;
  bool toolbar;
  bool retry;
  bool back;
};

// Uses EXPECT for all four values so that one mismatch doesn't hide the rest. A failure is
// reported at a line in this helper, so step has to name the place in the test.
void expectChrome(const Stack& stack, const Chrome& chrome, const char* step) {
  EXPECT_EQ(stack.notice(), chrome.notice) << step;
  EXPECT_EQ(stack.toolbarVisible(), chrome.toolbar) << step;
  EXPECT_EQ(stack.retryVisible(), chrome.retry) << step;
  EXPECT_EQ(stack.backVisible(), chrome.back) << step;
}

// Shared by refused navigations, refused responses, time-outs and terminated pages. An address
// that load itself rejects has a different text.
const QString kFailure = QStringLiteral("Ödeme sayfası yüklenemedi.");

TEST(PaymentPageStackTest, CheckoutWithWindowsNoticesRetryAndBack) {
  Stack stack{PaymentNavigationPolicy(kAPIBase)};
  QSignalSpy retries(&stack, &Stack::retryRequested);
  QSignalSpy removed(&stack, &Stack::pagesRemoved);

  // A new root page gives an id, while kNoPage means there is nothing for the view to load. The
  // assertion stops the test here because the calls below need a real id.
  const int root = stack.load(embedURL());
  ASSERT_NE(root, Stack::kNoPage);
  EXPECT_EQ(stack.topPage(), root);
  EXPECT_FALSE(stack.toolbarVisible()) << "a loading root page shows no toolbar";

  // The owner refreshes with the same URL: nothing reloads.
  EXPECT_EQ(stack.load(embedURL()), Stack::kNoPage);
  EXPECT_EQ(stack.pages().size(), 1u);

  // A refused main-frame navigation keeps the page and offers the retry.
  EXPECT_EQ(stack.decideNavigation(root, QUrl("https://evil.example/"), true, false), Stack::Cancel);
  expectChrome(stack, {kFailure, true, true, false}, "refused navigation");
  // The retry goes out as a signal and doesn't clear the notice, which is still there after the
  // refresh below.
  stack.retryCheckout();
  EXPECT_EQ(retries.count(), 1);

  // A same-URL refresh does not clear the error; a commit does.
  stack.load(embedURL());
  EXPECT_EQ(stack.notice(), kFailure);
  stack.pageCommitted(root);
  EXPECT_FALSE(stack.toolbarVisible());

  // A window at a bank: its host in the toolbar, back instead of retry.
  const int bank = stack.openWindow(root, QUrl("https://bank.example/3ds"), true, false);
  ASSERT_NE(bank, Stack::kNoPage);
  expectChrome(stack, {QStringLiteral("Ödeme doğrulaması · bank.example"), true, false, true},
               "window open");
  // The hidden root page may not open windows; the bank window may.
  EXPECT_EQ(stack.openWindow(root, QUrl("https://bank.example/2"), true, false), Stack::kNoPage);
  // The address about:blank has no host, so the notice is the bare text without the separator. The
  // host appears once pageURLChanged reports a real address.
  const int blank = stack.openWindow(bank, QUrl("about:blank"), true, false);
  ASSERT_NE(blank, Stack::kNoPage);
  expectChrome(stack, {QStringLiteral("Ödeme doğrulaması"), true, false, true}, "blank window");
  stack.pageURLChanged(blank, QUrl("https://acs.bank.example/step"));
  EXPECT_EQ(stack.notice(), QStringLiteral("Ödeme doğrulaması · acs.bank.example"));

  // Windows answer only to the address rule; a failing window shows the failure with back.
  EXPECT_EQ(stack.decideNavigation(blank, QUrl("https://elsewhere.example/"), true, false),
            Stack::Allow);
  EXPECT_EQ(stack.decideNavigation(blank, QUrl("http://elsewhere.example/"), true, false),
            Stack::Cancel);
  EXPECT_EQ(stack.notice(), QStringLiteral("Ödeme doğrulaması · acs.bank.example"))
      << "a window's refused navigation records nothing";
  // A main-frame 404 is recorded even in a window, unlike the refused navigation just above. The
  // button stays back, because retry belongs to the root page.
  EXPECT_EQ(stack.decideResponse(blank, QUrl("https://acs.bank.example/x"), true, 404, {}, true),
            Stack::Cancel);
  expectChrome(stack, {kFailure, true, false, true}, "failed window");
  stack.retryCheckout();
  EXPECT_EQ(retries.count(), 1) << "no retry while a window is open";

  // Closing the middle window closes the one above it too; the root page never closes.
  stack.closePage(bank);
  EXPECT_EQ(stack.pages(), std::vector<int>{root});
  ASSERT_EQ(removed.count(), 1);
  // Both closed pages arrive in one signal, listed from the lower window to the upper one.
  EXPECT_EQ(removed.at(0).at(0).value<QList<int>>(), (QList<int>{bank, blank}));
  // With only the root page left, neither call may remove it.
  stack.closePage(root);
  stack.closeActivePopup();
  EXPECT_EQ(stack.pages(), std::vector<int>{root});
  EXPECT_FALSE(stack.toolbarVisible());

  // Back closes the top window.
  const int again = stack.openWindow(root, QUrl("https://bank.example/3ds"), true, false);
  stack.closeActivePopup();
  EXPECT_EQ(stack.pages(), std::vector<int>{root});
  // The new window's id differs from the closed one's, so a late report about the old window can't
  // be taken for the new one.
  EXPECT_NE(again, bank);

  // A new URL tears everything down and starts a fresh root page.
  stack.pageFailed(root, false);
  // Forty-three letters B against the fixture's forty-three letters A: the token has the same
  // length but the URL differs, so this isn't treated as a refresh.
  const int fresh = stack.load(embedURL(QString(43, QLatin1Char('B'))));
  EXPECT_NE(fresh, root);
  EXPECT_EQ(stack.pages(), std::vector<int>{fresh});
  EXPECT_FALSE(stack.toolbarVisible());
}

TEST(PaymentPageStackTest, AddressThatFailsItsRuleShowsOnlyTheNotice) {
  for (const bool portal : {false, true}) {
    Stack stack{PaymentNavigationPolicy(kAPIBase)};
    stack.setPortalMode(portal);
    // Each mode is given the address that is valid in the other one, which shows that the mode
    // picks the rule.
    const QUrl wrong = portal ? embedURL() : portalURL();
    EXPECT_EQ(stack.load(wrong), Stack::kNoPage) << portal;
    EXPECT_TRUE(stack.pages().empty());
    // No page exists, so there is neither a load to retry nor a window to go back from.
    expectChrome(stack, {QStringLiteral("Ödeme bağlantısı doğrulanamadı."), true, false, false},
                 portal ? "portal" : "checkout");
    EXPECT_EQ(stack.load(wrong), Stack::kNoPage);
    EXPECT_TRUE(stack.toolbarVisible()) << "the same bad URL changes nothing";
    // The right address recovers the same stack without a teardown in between.
    EXPECT_NE(stack.load(portal ? portalURL() : embedURL()), Stack::kNoPage);
    EXPECT_FALSE(stack.toolbarVisible());
  }
}

TEST(PaymentPageStackTest, ReturnPagesAreRewrittenOrEndThePortal) {
  Stack checkout{PaymentNavigationPolicy(kAPIBase)};
  const int root = checkout.load(embedURL());
  // The query is what triggers the rewrite. With session_id attached the answer is
  // CancelAndLoadReturn, while the bare return address below is allowed; were it rewritten too,
  // loading the return page would be cancelled again.
  const QUrl withQuery(returnURL().toString() + QStringLiteral("?session_id=cs_1"));
  EXPECT_EQ(checkout.decideNavigation(root, withQuery, true, false), Stack::CancelAndLoadReturn);
  // The response check gives the same answer although a displayable 200 would otherwise be
  // allowed.
  EXPECT_EQ(checkout.decideResponse(root, withQuery, true, 200, {}, true),
            Stack::CancelAndLoadReturn);
  EXPECT_EQ(checkout.decideNavigation(root, returnURL(), true, false), Stack::Allow);
  const int window = checkout.openWindow(root, QUrl("https://bank.example/"), true, false);
  EXPECT_EQ(checkout.decideNavigation(window, withQuery, true, false), Stack::CancelAndLoadReturn);
  EXPECT_EQ(checkout.decideNavigation(window, withQuery, false, false), Stack::Allow)
      << "a subframe is not rewritten and answers only to the address rule";

  Stack portal{PaymentNavigationPolicy(kAPIBase)};
  // The mode is set before load because it decides which address load accepts.
  portal.setPortalMode(true);
  QSignalSpy returns(&portal, &Stack::returnRequested);
  const int portalRoot = portal.load(portalURL());
  EXPECT_EQ(portal.decideNavigation(portalRoot, QUrl(portalReturnText()), true, false),
            Stack::CancelAndReturn);
  EXPECT_EQ(returns.count(), 1);
  // The portal's return address must match exactly. With ?x=1 added it is an ordinary address, so
  // it is refused and the signal count stays at one.
  EXPECT_EQ(portal.decideNavigation(portalRoot, QUrl(portalReturnText() + "?x=1"), true, false),
            Stack::Cancel);
  EXPECT_EQ(portal.notice(), kFailure) << "not a provider host, so refused on the root page";
  EXPECT_EQ(returns.count(), 1);
}

TEST(PaymentPageStackTest, DownloadsAttachmentsAndUndisplayableResponsesAreRefused) {
  // The rows fix the borders of the rule: 399 passes and 404 is refused in the main frame, while a
  // subframe may even answer 500. An attachment is refused in either frame, whatever its letter
  // case.
  const struct {
    const char* name;
    bool mainFrame;
    int status;
    const char* disposition;
    bool displayable;
    Stack::Decision decision;
    // Kept apart from decision because a cancelled subframe attachment leaves no notice.
    bool recorded;
  } cases[] = {
      {"an ordinary page", true, 200, "", true, Stack::Allow, false},
      {"an attachment", true, 200, "attachment; filename=a.pdf", true, Stack::Cancel, true},
      {"an attachment in capitals", true, 200, "ATTACHMENT", true, Stack::Cancel, true},
      {"an attachment in mixed case", true, 200, "Attachment; x", true, Stack::Cancel, true},
      {"inline", true, 200, "inline", true, Stack::Allow, false},
      {"an undisplayable type", true, 200, "", false, Stack::Cancel, true},
      {"a 404", true, 404, "", true, Stack::Cancel, true},
      {"a 399", true, 399, "", true, Stack::Allow, false},
      {"a subframe attachment", false, 200, "attachment", true, Stack::Cancel, false},
      {"a subframe 500", false, 500, "", true, Stack::Allow, false},
  };
  for (const auto& c : cases) {
    // A fresh stack for each row keeps one row's failure notice from leaking into the next.
    Stack stack{PaymentNavigationPolicy(kAPIBase)};
    const int root = stack.load(embedURL());
    EXPECT_EQ(stack.decideResponse(root, embedURL(), c.mainFrame, c.status,
                                   QString::fromUtf8(c.disposition), c.displayable),
              c.decision)
        << c.name;
    EXPECT_EQ(stack.notice() == kFailure, c.recorded) << c.name;
  }

  Stack stack{PaymentNavigationPolicy(kAPIBase)};
  const int root = stack.load(embedURL());
  // The last two arguments are the main-frame flag and the download flag, so this is a download in
  // a subframe.
  EXPECT_EQ(stack.decideNavigation(root, embedURL(), false, true), Stack::Cancel);
  EXPECT_FALSE(stack.toolbarVisible()) << "a subframe download is refused silently";
  EXPECT_EQ(stack.decideNavigation(root, embedURL(), true, true), Stack::Cancel);
  EXPECT_EQ(stack.notice(), kFailure);
  const int window = stack.openWindow(root, QUrl("https://bank.example/"), true, false);
  EXPECT_EQ(stack.openWindow(window, QUrl("https://bank.example/f.pdf"), true, true),
            Stack::kNoPage);
  EXPECT_EQ(stack.openWindow(window, QUrl("https://bank.example/f"), false, false), Stack::kNoPage)
      << "only a request for a new window opens one";
  EXPECT_EQ(stack.decideNavigation(window, QUrl("https://bank.example/f.pdf"), true, true),
            Stack::Cancel);
  // The host is still shown, so the refused download recorded no failure, and the two refused
  // openWindow calls put nothing above this window.
  EXPECT_EQ(stack.notice(), QStringLiteral("Ödeme doğrulaması · bank.example"));
}

// A load without progress for the time-out fails like any other: the view stops it and the
// page shows the failure (with the retry on the root page). Progress keeps it alive; a
// committed or failed load is no longer watched.
TEST(PaymentPageStackTest, LoadWithoutProgressForTheTimeOutFails) {
  Stack stack{PaymentNavigationPolicy(kAPIBase)};
  stack.setLoadTimeout(std::chrono::milliseconds(80));
  QSignalSpy stops(&stack, &Stack::stopRequested);
  const int root = stack.load(embedURL());

  stack.pageLoadStarted(root);
  // Four waits of 40 ms add up to about 160 ms, twice the time-out, yet each gap is only half of
  // it. The load survives only if progress restarts the countdown.
  for (int i = 0; i < 4; ++i) {
    QTest::qWait(40);
    stack.pageLoadProgressed(root);
  }
  EXPECT_EQ(stops.count(), 0) << "progress keeps the load alive";
  stack.pageCommitted(root);
  // Waits well past the 80 ms limit, so a countdown still running after the commit would show up
  // as a stop.
  QTest::qWait(150);
  EXPECT_EQ(stops.count(), 0) << "a committed load is not watched";
  EXPECT_FALSE(stack.toolbarVisible());

  stack.pageLoadStarted(root);
  // Returns as soon as the signal arrives; the 1000 ms only bounds a failing run.
  ASSERT_TRUE(stops.wait(1000));
  EXPECT_EQ(stops.constFirst().constFirst().toInt(), root);
  expectChrome(stack, {kFailure, true, true, false}, "timed out");
  // The view's stop reports a cancelled load: nothing more happens.
  stack.pageFailed(root, true);
  QTest::qWait(150);
  EXPECT_EQ(stops.count(), 1);

  // A window that hangs: the back button, no retry; closing it forgets its watch.
  const int bank = stack.openWindow(root, QUrl("https://bank.example/3ds"), true, false);
  stack.pageCommitted(root);
  stack.pageLoadStarted(bank);
  ASSERT_TRUE(stops.wait(1000));
  EXPECT_EQ(stops.constLast().constFirst().toInt(), bank);
  expectChrome(stack, {kFailure, true, false, true}, "window timed out");
  const int other = stack.openWindow(bank, QUrl("https://bank.example/next"), true, false);
  stack.pageLoadStarted(other);
  stack.closeActivePopup();
  QTest::qWait(150);
  // The two stops are those of the root page and the bank window. The closed window's load had
  // been started, so a watch left behind would have made a third within the wait.
  EXPECT_EQ(stops.count(), 2) << "a closed window's load is not watched";
}

TEST(PaymentPageStackTest, CancelledLoadsAreNotFailures) {
  Stack stack{PaymentNavigationPolicy(kAPIBase)};
  const int root = stack.load(embedURL());
  // The flag marks the load as cancelled, so no failure is recorded. A terminated page has no such
  // exception.
  stack.pageFailed(root, true);
  EXPECT_FALSE(stack.toolbarVisible());
  stack.pageTerminated(root);
  expectChrome(stack, {kFailure, true, true, false}, "terminated");
  stack.teardownPages();
  EXPECT_TRUE(stack.pages().empty());
  EXPECT_FALSE(stack.toolbarVisible());
  EXPECT_FALSE(stack.checkoutURL());
  // Uses the id from before the teardown, as a late report from the view would.
  stack.pageFailed(root, false);
  EXPECT_FALSE(stack.toolbarVisible()) << "a page that is gone records nothing";
}

}  // namespace
}  // namespace velmora
