/*
 * Checks how the fake HTTP servers handle connections: how they count and reuse them, and what
 * they do with pipelined and malformed input. Requests go through QNetworkAccessManager where its
 * own connection handling matters, and through a raw QTcpSocket where the test needs exact bytes
 * or a socket held open. Results are read from the replies and from the server's counters and
 * recorded requests. The raw sockets read with blocking waits, so those tests depend on the server
 * working without this thread's event loop.
 */
#include "tests/fake_service/fake_client.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora::fake {
namespace {

using namespace std::chrono_literals;
using testing::fetch;
using testing::plainRequest;

class FakeConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.start()); }

  FakeService service;
  QNetworkAccessManager manager;
};

TEST_F(FakeConnectionTest, PeakCountsConnectionsOpenAtOnce) {
  FakeHttpServer& panel = service.panel();
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  for (int i = 0; i < 4; ++i) {
    sockets.push_back(std::make_unique<QTcpSocket>());
    sockets.back()->connectToHost("127.0.0.1", panel.port());
    ASSERT_TRUE(sockets.back()->waitForConnected(1000));
  }
  // waitForConnected() can return before the server has counted the connection, so the counter is
  // polled.
  ASSERT_TRUE(waitUntil([&] { return panel.openConnections() == 4; }));
  sockets.resize(2);
  ASSERT_TRUE(waitUntil([&] { return panel.openConnections() == 2; }));
  EXPECT_EQ(panel.peakConnections(), 4);
  EXPECT_EQ(panel.totalConnections(), 4);
  // The reset starts the peak at the two connections still open, not at zero, while the total
  // starts again from zero.
  panel.resetConnectionStats();
  EXPECT_EQ(panel.peakConnections(), 2);
  EXPECT_EQ(panel.totalConnections(), 0);
}

TEST_F(FakeConnectionTest, ConcurrentRequestsShowUpInThePeak) {
  ScriptedReply slow = ScriptedReply::json("ok");
  // The delay keeps each reply pending while the other requests arrive; quick replies could let a
  // connection be reused and lower the peak.
  slow.delay = 200ms;
  service.api().setReply("GET", "/slow", slow);
  std::vector<QNetworkReply*> replies;
  for (int i = 0; i < 5; ++i) {
    replies.push_back(
        manager.get(plainRequest(service.api().url("/slow"), service.sslConfiguration())));
  }
  EXPECT_TRUE(waitUntil([&] {
    for (QNetworkReply* r : replies) {
      if (!r->isFinished()) return false;
    }
    return true;
  }));
  QSet<qint64> connections;
  for (QNetworkReply* r : replies) {
    EXPECT_EQ(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    r->deleteLater();
  }
  for (const RecordedRequest& request : service.api().requests()) {
    connections.insert(request.connectionId);
  }
  // Qt opens up to six connections per host on its own, so all five run side by side here.
  EXPECT_EQ(connections.size(), 5);
  EXPECT_EQ(service.api().peakConnections(), 5);
}

TEST_F(FakeConnectionTest, KeepAliveReusesOneConnection) {
  service.panel().setReply("GET", "/a", ScriptedReply::json("a"));
  // fetch() runs to the end, so the connection is idle when the second request starts.
  fetch(manager, plainRequest(service.panel().url("/a")));
  fetch(manager, plainRequest(service.panel().url("/a")));
  const auto requests = service.panel().requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].connectionId, requests[1].connectionId);
  EXPECT_EQ(requests[0].sequence + 1, requests[1].sequence);
  EXPECT_EQ(service.panel().totalConnections(), 1);
}

TEST_F(FakeConnectionTest, ServesWhileTheTestThreadBlocks) {
  service.panel().setReply("GET", "/ping", ScriptedReply::json("pong"));
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", service.panel().port());
  ASSERT_TRUE(socket.waitForConnected(1000));
  // Connection: close makes the server end the connection, so the read loop stops at once instead
  // of waiting out its last second.
  socket.write("GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  QByteArray received;
  // Blocking waits only: this thread never returns to its event loop.
  while (socket.waitForReadyRead(1000)) received += socket.readAll();
  received += socket.readAll();
  EXPECT_TRUE(received.startsWith("HTTP/1.1 200 OK\r\n")) << received.toStdString();
  EXPECT_TRUE(received.contains("\r\nConnection: close\r\n"));
  EXPECT_TRUE(received.endsWith("\r\n\r\npong"));
}

TEST_F(FakeConnectionTest, PipelinedRequestsAreAnsweredInOrder) {
  service.panel().setReply("GET", "/1", ScriptedReply::json("one"));
  service.panel().setReply("GET", "/2", ScriptedReply::json("two"));
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", service.panel().port());
  ASSERT_TRUE(socket.waitForConnected(1000));
  // Both requests go out in one write, and only the second asks to close, so the connection lasts
  // for both replies.
  socket.write(
      "GET /1 HTTP/1.1\r\nHost: x\r\n\r\nGET /2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  QByteArray received;
  while (socket.waitForReadyRead(1000)) received += socket.readAll();
  const qsizetype one = received.indexOf("one");
  const qsizetype two = received.indexOf("two");
  EXPECT_GE(one, 0);
  // A missing reply has index -1, so this also fails when the second never came.
  EXPECT_GT(two, one);
  EXPECT_EQ(service.panel().requestCount(), 2);
}

TEST_F(FakeConnectionTest, MalformedRequestIsRefused) {
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", service.panel().port());
  ASSERT_TRUE(socket.waitForConnected(1000));
  socket.write("NONSENSE\r\n\r\n");
  QByteArray received;
  while (socket.waitForReadyRead(1000)) received += socket.readAll();
  EXPECT_TRUE(received.startsWith("HTTP/1.1 400 ")) << received.toStdString();
  EXPECT_EQ(service.panel().requestCount(), 0);
}

TEST_F(FakeConnectionTest, RestartsOnAGivenPortAndStops) {
  FakeHttpServer server;
  ASSERT_TRUE(server.start());
  const quint16 port = server.port();
  FakeHttpServer clash;
  // The port is still held by the first server. The failed start must leave this one usable, since
  // it is started again once the port is free.
  EXPECT_FALSE(clash.start(port));
  EXPECT_FALSE(clash.isListening());
  server.stop();
  EXPECT_FALSE(server.isListening());
  ASSERT_TRUE(clash.start(port));
  EXPECT_EQ(clash.port(), port);
}

}  // namespace
}  // namespace velmora::fake
