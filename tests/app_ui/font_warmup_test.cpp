// The font warm-up: it waits for the window's frame, then loads its fonts one per event-loop
// turn to the end; stopped before the frame it loads none, even when the frame then comes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

#include "app/app_objects/font_warmup.h"

namespace velmora::testing {
namespace {

void spin(const std::function<bool()>& done, int limitMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

TEST(FontWarmupTest, LoadsEveryFontFromTheWindowsFrameOnUnlessStoppedFirst) {
  const qsizetype all = FontWarmup::firstScreenFonts().size();
  ASSERT_GT(all, 0);
  struct Case {
    const char* name;
    bool stopBeforeFrame;
    qsizetype loaded;
  };
  for (const Case& c : {Case{"runs to the end", false, all}, Case{"stopped first", true, 0}}) {
    SCOPED_TRACE(c.name);
    QQuickWindow window;
    window.resize(200, 100);
    FontWarmup warmup;
    int turns = 0;
    QObject::connect(&warmup, &FontWarmup::runningChanged, [&turns] { ++turns; });
    warmup.startAfterFrame(&window);
    EXPECT_TRUE(warmup.running());
    // No frame yet: nothing is loaded however long the loop runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(warmup.loaded(), 0);
    if (c.stopBeforeFrame) warmup.stop();
    bool framed = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&framed] { framed = true; });
    window.show();
    spin([&] { return framed && !warmup.running(); });
    spin([] { return false; }, 50);  // what the frame's queued call would still do
    EXPECT_TRUE(framed);
    EXPECT_FALSE(warmup.running());
    EXPECT_EQ(warmup.loaded(), c.loaded);
    EXPECT_EQ(turns, 2);
  }
}

}  // namespace
}  // namespace velmora::testing
