#include <QColor>
#include <QTest>

#include "ui_fixture.h"

namespace velmora::testing {
namespace {

// Signed in on the home route, the sidebar's buttons all enabled.
class SidebarFocusTest : public MainWindowTest {
 protected:
  void SetUp() override {
    signOutStore(true);
    MainWindowTest::SetUp();
    SessionState session;
    session.account.id = "account-1";
    session.account.packageTitle = "Premium Paket";
    session.account.canPlay = true;
    session.sourceScope = "account-1:v1";
    store().apply(session);
    settle();
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  }

  // Pixels in the primary text colour on the thin strips just above and below `button`, where
  // a ring drawn outside its frame lies; the sidebar is dark there otherwise.
  int ringPixels(const QImage& shot, QQuickItem* button) {
    const QRect at = frame(button);
    const QColor ring(249, 246, 243);
    int count = 0;
    for (const int y : {at.top() - 3, at.top() - 2, at.bottom() + 2, at.bottom() + 3}) {
      for (int x = at.left() + 12; x <= at.right() - 12; ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        if (std::abs(pixel.red() - ring.red()) <= 30 && std::abs(pixel.green() - ring.green()) <= 30 &&
            std::abs(pixel.blue() - ring.blue()) <= 30) {
          ++count;
        }
      }
    }
    return count;
  }

  // The sidebar's rings that show, by the button they belong to.
  QStringList ringsShown() {
    QStringList owners;
    for (QQuickItem* ring : item("sidebar")->findChildren<QQuickItem*>("focusRing")) {
      if (!ring->isVisible()) continue;
      QQuickItem* owner = ring->parentItem();
      while (owner != nullptr && !owner->objectName().startsWith("routeButton_") &&
             owner->objectName() != "searchButton") {
        owner = owner->parentItem();
      }
      owners << (owner != nullptr ? owner->objectName() : "?");
    }
    return owners;
  }
};

// A click on an entry shows no ring; Tab and Shift+Tab from there show one on the entry they
// reach and on no other, in the wide sidebar and in the narrow one below 1060 points.
TEST_F(SidebarFocusTest, TabShowsARingOnTheEntryItReachesAndAClickShowsNone) {
  const QStringList forward = {"routeButton_live", "routeButton_movies", "routeButton_series",
                               "routeButton_favorites", "routeButton_account"};
  for (const int width : {1280, 1059}) {
    window_->setWidth(width);
    settle();
    const std::string at = std::to_string(width) + " wide: ";

    QQuickItem* home = item("routeButton_home");
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, frame(home).center());
    settle();
    ASSERT_TRUE(home->hasActiveFocus()) << at << "the click gave the entry no focus";
    EXPECT_TRUE(ringsShown().isEmpty()) << at << ringsShown().join(", ").toStdString();
    EXPECT_EQ(ringPixels(grab(nullptr, QString("sidebar-clicked-%1").arg(width)), home), 0) << at;

    const auto expectRingOn = [&](const QString& name) {
      QQuickItem* focused = window_->activeFocusItem();
      ASSERT_NE(focused, nullptr) << at << name.toStdString();
      ASSERT_EQ(focused->objectName(), name) << at;
      EXPECT_EQ(ringsShown().join(", ").toStdString(), name.toStdString()) << at;
      const QImage shot = grab(nullptr, QString("sidebar-focus-%1-%2").arg(name).arg(width));
      EXPECT_GT(ringPixels(shot, focused), frame(focused).width()) << at << name.toStdString();
    };
    QTest::keyClick(window_, Qt::Key_Backtab, Qt::ShiftModifier);
    expectRingOn("searchButton");
    QTest::keyClick(window_, Qt::Key_Tab);
    expectRingOn("routeButton_home");
    for (const QString& name : forward) {
      QTest::keyClick(window_, Qt::Key_Tab);
      expectRingOn(name);
    }
  }
}

// Return and Enter act on the entry the keyboard reached, as a click would.
TEST_F(SidebarFocusTest, ReturnAndEnterActOnTheEntryTabReached) {
  QQuickItem* home = item("routeButton_home");
  ASSERT_NE(home, nullptr);
  QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, frame(home).center());
  settle();
  ASSERT_EQ(store().route(), AppRoute::home);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    const std::string named = key == Qt::Key_Return ? "Return" : "Enter";
    QTest::keyClick(window_, Qt::Key_Tab);
    ASSERT_EQ(window_->activeFocusItem()->objectName(), "routeButton_live") << named;
    QTest::keyClick(window_, key);
    settle();
    EXPECT_EQ(store().route(), AppRoute::live) << named;
    store().select(AppRoute::home);
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, frame(home).center());
    settle();

    QTest::keyClick(window_, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(window_->activeFocusItem()->objectName(), "searchButton") << named;
    QTest::keyClick(window_, key);
    settle();
    EXPECT_TRUE(store().showSearch()) << named;
    store().setShowSearch(false);
    settle();
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, frame(home).center());
    settle();
  }
}

}  // namespace
}  // namespace velmora::testing
