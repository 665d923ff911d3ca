// The fake service program as the failure drills start it: ready once it prints its ports,
// signals included, so a drill may take it off the network at once.
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tools/demo-run/demo_service.h"

namespace velmora::demo {
namespace {

bool accepts(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  return socket.waitForConnected(5000);
}

// A signal sent while the handlers were still missing ended the program now and then, so a
// few starts are made: each one goes off the network straight after its ports and back.
TEST(ServiceProgramTest, GoesOffAndBackStraightAfterItsPorts) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  for (int start = 0; start < 6; ++start) {
    SCOPED_TRACE(start);
    DemoService service;
    ASSERT_TRUE(service.start(home.filePath("ca.pem")));
    ASSERT_TRUE(service.goOffline());
    EXPECT_FALSE(accepts(service.apiPort()));
    ASSERT_TRUE(service.goOnline());
    EXPECT_TRUE(accepts(service.apiPort()));
    EXPECT_TRUE(accepts(service.panelPort()));
  }
}

}  // namespace
}  // namespace velmora::demo
