/*
 * Starts a StreamServer on the loopback address and checks what a bare TCP client receives for
 * each kind of route. The fixture starts the server and registers /file before every test; a test
 * then adds its own routes, sends a handwritten GET through fetch and inspects the head, the body
 * and whether the connection ended. Routes have to be registered before the request that uses
 * them.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include "tools/stream-server/stream_server.h"

namespace velmora::fake {
namespace {

// What a client read from one request: the head, the body bytes and whether the server closed.
struct Exchange {
  QByteArray head;
  QByteArray body;
  bool closed = false;
};

// Collects bytes until the server disconnects or waitMS runs out. A route that keeps the
// connection open therefore costs the full waitMS and comes back with closed still false. An empty
// range sends no Range header at all.
Exchange fetch(const StreamServer& server, const QByteArray& path, const QByteArray& range = {},
               int waitMS = 1500) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, server.port());
  EXPECT_TRUE(socket.waitForConnected(5000));
  QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!range.isEmpty()) request += "Range: " + range + "\r\n";
  socket.write(request + "\r\n");
  QByteArray all;
  QElapsedTimer timer;
  timer.start();
  bool closed = false;
  while (timer.elapsed() < waitMS) {
    if (socket.waitForReadyRead(50)) all += socket.readAll();
    // Bytes may arrive together with the disconnect, so the buffer is drained once more before the
    // loop ends.
    if (socket.state() == QAbstractSocket::UnconnectedState) {
      all += socket.readAll();
      closed = true;
      break;
    }
  }
  Exchange exchange;
  // The first blank line separates head and body, and its four bytes belong to neither. Without
  // one, end is -1 and the body stays empty.
  const qsizetype end = all.indexOf("\r\n\r\n");
  exchange.head = all.left(end);
  exchange.body = end < 0 ? QByteArray() : all.mid(end + 4);
  exchange.closed = closed;
  return exchange;
}

QByteArray media() {
  QByteArray bytes;
  // The byte at index n is letter n % 26, so index 100 holds 'w' and the last one, 9999, holds
  // 'p'.
  for (int index = 0; index < 10000; ++index) bytes += char('a' + index % 26);
  return bytes;
}

class StreamServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    StreamRoute file;
    file.body = media();
    server.setRoute("/file", file);
  }
  StreamServer server;
};

TEST_F(StreamServerTest, RangesAnswerPartialContent) {
  struct Case {
    QByteArray range;
    QByteArray status;
    QByteArray contentRange;
    qsizetype size;
  };
  // Range ends are inclusive: 100- covers 100 to 9999, which is 9900 bytes. An end past the media
  // is clamped, so 9990-20000 yields 10 bytes, while a start of 10000 lies one past the last byte
  // and gets 416 with no body.
  const Case cases[] = {
      {"", "200", "", 10000},
      {"bytes=100-", "206", "Content-Range: bytes 100-9999/10000", 9900},
      {"bytes=0-9", "206", "Content-Range: bytes 0-9/10000", 10},
      {"bytes=9990-20000", "206", "Content-Range: bytes 9990-9999/10000", 10},
      {"bytes=10000-", "416", "Content-Range: bytes */10000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.toStdString());
    const Exchange exchange = fetch(server, "/file", c.range);
    EXPECT_TRUE(exchange.head.startsWith("HTTP/1.1 " + c.status));
    if (!c.contentRange.isEmpty()) {
      EXPECT_TRUE(exchange.head.contains(c.contentRange));
    }
    EXPECT_EQ(exchange.body.size(), c.size);
    EXPECT_TRUE(exchange.closed);
  }
  // Every test has its own server, so the log holds just the five requests above, in the order
  // sent; index 1 is the first one with a range.
  EXPECT_EQ(server.requestsTo("/file").size(), 5);
  EXPECT_EQ(server.requestsTo("/file")[1].range, "bytes=100-");
}

TEST_F(StreamServerTest, UnknownPathsAnd404RoutesAreNotFound) {
  StreamRoute missing;
  missing.mode = StreamRoute::Mode::notFound;
  server.setRoute("/gone", missing);
  EXPECT_TRUE(fetch(server, "/gone").head.startsWith("HTTP/1.1 404"));
  // This path was never registered, yet it has to answer like the explicit notFound route.
  EXPECT_TRUE(fetch(server, "/nothing-here").head.startsWith("HTTP/1.1 404"));
}

TEST_F(StreamServerTest, HoldAndCloseStopAfterTheirByteCounts) {
  StreamRoute hold;
  hold.body = media();
  hold.holdAfter = 1000;
  server.setRoute("/hold", hold);
  const Exchange held = fetch(server, "/hold", {}, 800);
  EXPECT_EQ(held.body.size(), 1000);
  // The 1000 bytes have arrived and the connection is still open when the 800 ms are over, which
  // is how a stalled stream looks to a client.
  EXPECT_FALSE(held.closed);

  StreamRoute close;
  close.body = media();
  close.closeAfter = 1000;
  server.setRoute("/close", close);
  const Exchange closed = fetch(server, "/close");
  EXPECT_EQ(closed.body.size(), 1000);
  EXPECT_TRUE(closed.closed);
}

TEST_F(StreamServerTest, NoRangeModeIgnoresRangesAndSendsNoLength) {
  StreamRoute linear;
  linear.mode = StreamRoute::Mode::noRange;
  linear.body = media();
  server.setRoute("/linear", linear);
  // The range is requested but must have no effect: status 200 and the whole media, not the part
  // from byte 100.
  const Exchange exchange = fetch(server, "/linear", "bytes=100-");
  EXPECT_TRUE(exchange.head.startsWith("HTTP/1.1 200"));
  EXPECT_FALSE(exchange.head.contains("Content-Length"));
  EXPECT_FALSE(exchange.head.contains("Accept-Ranges"));
  EXPECT_EQ(exchange.body, media());
}

TEST_F(StreamServerTest, LiveLoopsTheMediaChunkedWithoutEnd) {
  StreamRoute live;
  live.mode = StreamRoute::Mode::live;
  live.body = media();
  live.bytesPerSecond = 20000;  // two loops a second
  server.setRoute("/live", live);
  // At 20000 bytes a second, 1200 ms allow about 24000 bytes, so the 15000 expected below leaves
  // slack for a slow start and still exceeds the 10000 bytes of media.
  const Exchange exchange = fetch(server, "/live", {}, 1200);
  EXPECT_TRUE(exchange.head.contains("Transfer-Encoding: chunked"));
  EXPECT_FALSE(exchange.closed);
  // Chunk framing included, more than one loop of the media went out.
  EXPECT_GT(exchange.body.size(), 15000);
  EXPECT_TRUE(exchange.body.contains("xyzabc"));  // wrapped around
}

TEST_F(StreamServerTest, GarbageIsNoise) {
  StreamRoute garbage;
  garbage.mode = StreamRoute::Mode::garbage;
  server.setRoute("/garbage", garbage);
  const Exchange exchange = fetch(server, "/garbage");
  EXPECT_TRUE(exchange.head.startsWith("HTTP/1.1 200"));
  // The route sets no body, so these 262144 bytes are produced by the server itself.
  EXPECT_EQ(exchange.body.size(), 256 * 1024);
}

TEST_F(StreamServerTest, RedirectsNameTheirLocationVerbatim) {
  // Without a second argument the status is 302. fetch does not follow redirects, so the Location
  // text is only compared and never opened.
  server.setRoute("/hop", StreamRoute::redirectTo("file:///etc/passwd"));
  server.setRoute("/moved", StreamRoute::redirectTo("/file", 307));
  const Exchange hop = fetch(server, "/hop");
  EXPECT_TRUE(hop.head.startsWith("HTTP/1.1 302"));
  EXPECT_TRUE(hop.head.contains("Location: file:///etc/passwd"));
  EXPECT_TRUE(hop.body.isEmpty());
  const Exchange moved = fetch(server, "/moved");
  EXPECT_TRUE(moved.head.startsWith("HTTP/1.1 307"));
  EXPECT_TRUE(moved.head.contains("Location: /file"));
}

}  // namespace
}  // namespace velmora::fake
