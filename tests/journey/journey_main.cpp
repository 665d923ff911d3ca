#include <QGuiApplication>

#include <gtest/gtest.h>

// A GUI application on the X display the journey runs on: the screenshots grab its screen.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
