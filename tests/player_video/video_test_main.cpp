/*
 * Runs the tests with software-drawn Qt and dummy audio; the environment is set before
 * QGuiApplication, which picks its platform when constructed.
 */
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "app/player_core/vlc_instance.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  velmora::VLCInstance::setExtraOptions({"--aout=dummy"});
  return RUN_ALL_TESTS();
}
