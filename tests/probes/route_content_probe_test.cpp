#include "app/probes/route_content_probe.h"

#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QVariant>

#include <gtest/gtest.h>

#include "probes/quick_window.h"

namespace velmora {
namespace {

using testing::QuickWindow;

// A store as the probe reads it: properties by name.
struct StoreState {
  bool hasSession = true;
  bool loadingCatalogs = false;
  int routeItems = 3;
  const char* route = "home";
};

struct ReadinessCase {
  const char* what;
  const char* page;  // the QML of the route's page
  StoreState store;
  bool ready;
};

constexpr const char* kPlaceholder = "Item { objectName: 'routeView_home'; width: 10; height: 10 }";
constexpr const char* kReadyPage =
    "Item { objectName: 'routeView_home'; width: 10; height: 10; property bool contentReady: true }";
constexpr const char* kWaitingPage =
    "Item { objectName: 'routeView_home'; width: 10; height: 10; property bool contentReady: false }";

class RouteContentReadiness : public ::testing::TestWithParam<ReadinessCase> {};

TEST_P(RouteContentReadiness, FollowsThePageElseTheStore) {
  const ReadinessCase& c = GetParam();
  QuickWindow quick(QByteArray("import QtQuick\nWindow { width: 100; height: 100; visible: true\n") +
                    c.page + "\n}");
  ASSERT_NE(quick.window, nullptr);
  QObject store;
  QStandardItemModel items;
  for (int i = 0; i < c.store.routeItems; ++i) items.appendRow(new QStandardItem("item"));
  store.setProperty("hasSession", c.store.hasSession);
  store.setProperty("loadingCatalogs", c.store.loadingCatalogs);
  store.setProperty("route", QString::fromUtf8(c.store.route));
  store.setProperty("routeItems", QVariant::fromValue(static_cast<QObject*>(&items)));
  EXPECT_EQ(RouteContentProbe::contentReady(*quick.window, store), c.ready) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RouteContentReadiness,
    ::testing::Values(
        ReadinessCase{"placeholder, store filled", kPlaceholder, {}, true},
        ReadinessCase{"placeholder, still loading", kPlaceholder, {true, true, 3, "home"}, false},
        ReadinessCase{"placeholder, no items", kPlaceholder, {true, false, 0, "home"}, false},
        ReadinessCase{"signed out", kPlaceholder, {false, false, 3, "home"}, false},
        ReadinessCase{"another route's page", kPlaceholder, {true, false, 3, "movies"}, false},
        ReadinessCase{"page says ready before the store", kReadyPage, {true, true, 0, "home"}, true},
        ReadinessCase{"page still waiting", kWaitingPage, {}, false},
        ReadinessCase{"the shown one of two pages of that name",
                      "Item { objectName: 'routeView_home'; visible: false; "
                      "property bool contentReady: false }\n"
                      "Item { objectName: 'routeView_home'; width: 10; height: 10; "
                      "property bool contentReady: true }",
                      {true, true, 0, "home"},
                      true}));

// The probe reports the first frame that shows the content, also when that frame begins
// before the probe's own poll has seen the content ready.
TEST(RouteContentProbeTest, AFrameBegunWithTheContentReadyIsTheOneReported) {
  QuickWindow quick(QByteArray("import QtQuick\nWindow { width: 100; height: 100; visible: true\n") +
                    kWaitingPage + "\n}");
  ASSERT_NE(quick.window, nullptr);
  ASSERT_TRUE(testing::eventually([&] { return quick.window->isExposed(); }));
  QObject store;
  store.setProperty("hasSession", true);
  store.setProperty("route", QStringLiteral("home"));
  QElapsedTimer sinceStart;
  sinceStart.start();
  new RouteContentProbe(quick.window.get(), &store, sinceStart, &store);

  // A frame while the content is not ready yet is not the one.
  Q_EMIT quick.window->afterAnimating();
  Q_EMIT quick.window->frameSwapped();
  EXPECT_TRUE(quick.window->isVisible());

  QObject* page = quick.window->findChild<QObject*>(QStringLiteral("routeView_home"));
  ASSERT_NE(page, nullptr);
  page->setProperty("contentReady", true);
  // The next frame, begun before any poll could run, shows the content: the probe closes the
  // window at its end.
  Q_EMIT quick.window->afterAnimating();
  Q_EMIT quick.window->frameSwapped();
  EXPECT_FALSE(quick.window->isVisible());
}

}  // namespace
}  // namespace velmora
