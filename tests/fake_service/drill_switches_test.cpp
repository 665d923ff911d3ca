// The failure drills' switches of the demo service: each command changes what it names, and
// anything else is refused without changing a thing.
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tools/fake-service/demo_streams.h"
#include "tools/fake-service/drill_switches.h"
#include "tools/fake-service/panel_model.h"
#include "tools/stream-server/stream_server.h"

namespace velmora::fake {
namespace {

// An even size, so a stall at 50 percent comes to exactly 5000 bytes.
constexpr qsizetype kClipSize = 10000;

// The status line and the body bytes of one GET, read for `waitMS` or until the server closes.
std::pair<QByteArray, qsizetype> get(const StreamServer& server, const QByteArray& path,
                                     int waitMS = 600) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, server.port());
  EXPECT_TRUE(socket.waitForConnected(5000));
  socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  QByteArray all;
  QElapsedTimer timer;
  timer.start();
  // The request does not ask to close, so the server may keep the connection open or stall; the
  // time limit ends the reading then. The short waits let the limit be checked often.
  while (timer.elapsed() < waitMS && socket.state() != QAbstractSocket::UnconnectedState) {
    if (socket.waitForReadyRead(50)) all += socket.readAll();
  }
  all += socket.readAll();
  // With the blank line found at 100 and 5104 bytes read, the body is 5104 - 100 - 4 = 5000 bytes.
  // Without a blank line it counts as 0.
  const qsizetype head = all.indexOf("\r\n\r\n");
  return {all.left(all.indexOf("\r\n")), head < 0 ? 0 : all.size() - head - 4};
}

class DrillSwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(media.isValid());
    QFile clip(media.filePath(kDemoFilmClip));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(QByteArray(kClipSize, 'v'));
    // Closing writes out buffered bytes, so the server finds the whole clip.
    clip.close();
    ASSERT_TRUE(streams.start());
  }

  QTemporaryDir media;
  StreamServer streams;
  PanelModel panel;
  std::shared_ptr<std::atomic<int>> artworkDelay = std::make_shared<std::atomic<int>>(0);
  // Declared last because its initializer uses the members above, which must already exist. The
  // test keeps its own hold on the delay to read what a command stored.
  DrillSwitches switches{streams, panel, media.path(), artworkDelay};
};

TEST_F(DrillSwitchesTest, TheFilmStreamAnswersAsSwitched) {
  const struct {
    const char* command;
    const char* status;
    qsizetype bytes;
  } cases[] = {
      {"film-stream not-found", "HTTP/1.1 404", 0},
      {"film-stream stall 50", "HTTP/1.1 200", kClipSize / 2},
      {"film-stream served", "HTTP/1.1 200", kClipSize},
  };
  // The commands run on one server, so each must replace the state the one before left; the last
  // shows that a stall can be undone.
  for (const auto& c : cases) {
    ASSERT_TRUE(switches.apply(c.command)) << c.command;
    const auto [status, bytes] = get(streams, "/film.mp4");
    EXPECT_TRUE(status.startsWith(c.status)) << c.command << ": " << status.constData();
    EXPECT_EQ(bytes, c.bytes) << c.command;
  }
}

TEST_F(DrillSwitchesTest, DelaysAreSetAndAnythingElseIsRefused) {
  EXPECT_TRUE(switches.apply("artwork-delay 250"));
  EXPECT_EQ(artworkDelay->load(), 250);
  EXPECT_TRUE(switches.apply("panel-delay 0"));
  // Covers missing, negative, non-numeric, surplus and too large values as well as an unknown mode
  // and an unknown command.
  for (const char* refused :
       {"", "artwork-delay", "artwork-delay -1", "artwork-delay soon", "artwork-delay 1 2",
        "panel-delay 600001", "film-stream", "film-stream stall", "film-stream stall 101",
        "film-stream loud", "service-off"}) {
    EXPECT_FALSE(switches.apply(refused)) << '"' << refused << '"';
  }
  EXPECT_EQ(artworkDelay->load(), 250);
}

}  // namespace
}  // namespace velmora::fake
