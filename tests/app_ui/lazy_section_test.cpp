// The parts of a scroll area built only near the visible band: the ones near it are built as
// they are made (the next frame never shows their place empty), the others by the time the
// person scrolls to them.
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

#include "app_ui/ui_fixture.h"

namespace velmora::testing {
namespace {

class LazySectionTest : public MainWindowTest {
 protected:
  // The window of `qml`, not shown yet; null, with the component's errors, when it does not load.
  std::unique_ptr<QQuickWindow> made(const char* qml) {
    store();
    QQmlComponent component(&engine());
    component.setData(qml, QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window) ADD_FAILURE() << component.errorString().toStdString();
    return window;
  }
};

constexpr int kSections = 9;
constexpr int kSectionHeight = 300;
constexpr int kViewport = 400;

TEST_F(LazySectionTest, NearPartsAreBuiltAsTheyAreMadeAndTheRestBeforeTheyShow) {
  std::unique_ptr<QQuickWindow> window = made(R"(
      import QtQuick
      import QtQuick.Window
      import Velmora.Discovery
      Window {
        width: 300; height: 400
        property alias area: area
        property int sections: 0
        Flickable {
          id: area
          anchors.fill: parent
          contentHeight: content.height
          function place() { content.forceLayout() }
          Column {
            id: content
            width: area.width
            Repeater {
              model: sections
              delegate: LazySection {
                required property int index
                objectName: "section" + index
                width: content.width
                scroll: area
                settledAbove: true
                estimatedHeight: 300
                sourceComponent: Rectangle { implicitHeight: 300; color: "gray" }
              }
            }
          }
        }
      })");
  ASSERT_NE(window, nullptr);
  window->show();
  settle();
  // By the item tree: a repeater's items are not its QObject children.
  std::function<QQuickItem*(QQuickItem*, const QString&)> findItem = [&](QQuickItem* item,
                                                                         const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
      if (QQuickItem* found = findItem(child, name)) return found;
    }
    return static_cast<QQuickItem*>(nullptr);
  };
  auto built = [&](int index) {
    QQuickItem* section = findItem(window->contentItem(), QStringLiteral("section%1").arg(index));
    return section != nullptr && section->property("item").value<QObject*>() != nullptr;
  };

  // The sections arrive as a presentation is published: those within a viewport below the
  // band are built in that same turn, before any frame; those farther are not yet.
  window->setProperty("sections", kSections);
  for (int index = 0; index < kSections; ++index) {
    EXPECT_EQ(built(index), index * kSectionHeight < 2 * kViewport) << "section " << index;
  }

  // Scrolling down, every section that shows is built by the time it shows.
  auto* area = window->property("area").value<QQuickItem*>();
  ASSERT_NE(area, nullptr);
  for (int top = 0; top <= kSections * kSectionHeight - kViewport; top += 130) {
    area->setProperty("contentY", top);
    for (int index = 0; index < kSections; ++index) {
      const int sectionTop = index * kSectionHeight;
      if (sectionTop < top + kViewport && sectionTop + kSectionHeight > top) {
        EXPECT_TRUE(built(index)) << "section " << index << " at " << top;
      }
    }
  }
}

// A part built ahead (the hero while its route's presentation is made) is made in idle time
// while hidden; shown before that was done, it is finished in the same turn.
TEST_F(LazySectionTest, APrebuiltPartIsMadeWhileHiddenAndFinishedAtOnceWhenShown) {
  for (const bool idleFirst : {true, false}) {
    SCOPED_TRACE(idleFirst ? "made in idle time first" : "shown before it was made");
    std::unique_ptr<QQuickWindow> window = made(R"(
        import QtQuick
        import QtQuick.Window
        import Velmora.Discovery
        Window {
          width: 300; height: 400
          property alias section: section
          Flickable {
            id: area
            width: 300; height: 400
            contentHeight: content.height
            Column {
              id: content
              width: area.width
              LazySection {
                id: section
                width: content.width
                visible: false
                prebuild: true
                scroll: area
                sourceComponent: Rectangle { implicitHeight: 300; color: "gray" }
              }
            }
          }
        })");
    ASSERT_NE(window, nullptr);
    auto* section = window->property("section").value<QQuickItem*>();
    ASSERT_NE(section, nullptr);
    auto built = [&] { return section->property("item").value<QObject*>() != nullptr; };
    window->show();
    if (idleFirst) {
      EXPECT_TRUE(QTest::qWaitFor(built, 5000));
      EXPECT_FALSE(section->property("reached").toBool());
    }
    section->setVisible(true);
    EXPECT_TRUE(built());
    EXPECT_EQ(section->height(), 300);
  }
}

}  // namespace
}  // namespace velmora::testing
