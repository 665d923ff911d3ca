// Every catalogue route in the main window on the full-size catalogue: the header's title,
// count line, placeholder and controls per route, and what the scroll area holds.
#include <QQmlProperty>

#include "discovery/discovery_world.h"

namespace velmora::testing {
namespace {

using RoutesTest = DiscoveryTest;

TEST_F(RoutesTest, EveryRouteShowsItsHeaderAndContent) {
  struct Case {
    AppRoute route;
    QString title;
    QString countSuffix;  // "" for no count line
    QString placeholder;
    QString content;      // an item that only this route's content shows
  };
  const Case cases[] = {
      {AppRoute::home, "Ana Sayfa", "", "Katalogda ara", "heroView"},
      {AppRoute::live, "Canlı TV", " kanal", "Bu kategoride kanal ara", "liveCategoryChips"},
      {AppRoute::movies, "Filmler", " içerik", "Filmlerde ara", "posterGrid"},
      {AppRoute::series, "Diziler", " içerik", "Dizilerde ara", "posterGrid"},
      {AppRoute::favorites, "Favoriler", " içerik", "Favorilerde ara", "emptyState"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    select(c.route);
    ASSERT_TRUE(waitShown(c.content)) << store().discoveryContent().toStdString();
    EXPECT_EQ(textOf("discoveryTitle"), c.title);
    if (c.countSuffix.isEmpty()) {
      EXPECT_FALSE(shows("discoveryCount"));
    } else {
      EXPECT_TRUE(textOf("discoveryCount").endsWith(c.countSuffix)) << textOf("discoveryCount").toStdString();
    }
    EXPECT_EQ(find("headerSearchInput")->property("placeholderText").toString(), c.placeholder);
    EXPECT_EQ(shows("countryMenu"), c.route == AppRoute::live);
    EXPECT_EQ(shows("categoryButton"), c.route != AppRoute::live);
    EXPECT_TRUE(shows("refreshButton"));
    shoot(QStringLiteral("route-%1").arg(QString::fromUtf8(rawValue(c.route).data())));
  }
}

}  // namespace
}  // namespace velmora::testing
