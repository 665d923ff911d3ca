/*
 * Runs the linked tests while one QCoreApplication lives.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "core/platform/tls_library.h"

int main(int argc, char** argv) {
  velmora::keepTLSLibraryUntilExit();
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already taken its own flags out of argv.
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
