// The engine reads every stream through the player's relay: only http(s) bytes our own client
// fetched, wherever redirects and playlists point.

#include <QElapsedTimer>
#include <QTcpSocket>

#include "app/player_core/hls_playlist.h"
#include "app/player_core/stream_relay.h"
#include "tests/player_engine/engine_fixture.h"

namespace velmora::testing {
namespace {

using fake::StreamRoute;

// Checks the relay from three sides: by playing through a VLCSession, by reading from it with the
// plain socket client ask(), and by calling HLSPlaylist::rewrite directly. The fixture adds
// redirects, a redirect chain and playlists to the routes of EngineTest, whose SetUp has to run
// first because it starts the server. In the socket tests StreamRelay::shared().open() gives a
// RelayedStream whose localAddress() is what ask() fetches. That object must stay alive while its
// address is in use, as destroying it turns the address into a 404.
QByteArray playlistOf(const QList<QByteArray>& segments) {
  QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:0\n";
  // An entry may bring its own tag lines: the variants route passes a stream-info tag and an
  // address joined by a newline.
  for (const QByteArray& segment : segments) text += "#EXTINF:6.0,\n" + segment + "\n";
  return text + "#EXT-X-ENDLIST\n";
}

StreamRoute playlistRoute(const QList<QByteArray>& segments) {
  StreamRoute route;
  route.body = playlistOf(segments);
  route.contentType = "application/vnd.apple.mpegurl";
  return route;
}

class StreamRelayTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The same file is served as /colour.ts, so it exists and is playable; an error on this
    // address is a refusal and not a missing file.
    const QByteArray local = "file://" VELMORA_MEDIA_DIR "/colour.ts";
    server.setRoute("/to-file", StreamRoute::redirectTo(local));
    server.setRoute("/to-ftp", StreamRoute::redirectTo("ftp://127.0.0.1/colour.ts"));
    server.setRoute("/to-data", StreamRoute::redirectTo("data:video/mp2t;base64,R0VU"));
    // One absolute and one relative redirect in a row: /hop1 leads to /hop2 and that to /ten.mp4.
    server.setRoute("/hop1", StreamRoute::redirectTo(server.url("/hop2").toEncoded()));
    server.setRoute("/hop2", StreamRoute::redirectTo("/ten.mp4", 307));
    server.setRoute("/hls/index.m3u8", playlistRoute({"../colour.ts"}));
    // The first segment is acceptable and the second is not, so one bad entry has to fail the
    // whole playlist.
    server.setRoute("/hls/local.m3u8", playlistRoute({"../colour.ts", local}));
    server.setRoute("/hls/variants.m3u8",
                    playlistRoute({"#EXT-X-STREAM-INF:BANDWIDTH=500000\nindex.m3u8"}));
    // Six redirects, from /loop0 to /loop6, where a real file waits. Loading /loop0 can thus fail
    // only through the number of hops, not through a dead end.
    for (int hop = 0; hop < 6; ++hop) {
      server.setRoute(QStringLiteral("/loop%1").arg(hop),
                      StreamRoute::redirectTo("/loop" + QByteArray::number(hop + 1)));
    }
    server.setRoute("/loop6", StreamRoute::ofFile(mediaPath("colour.ts")));
  }
};

TEST_F(StreamRelayTest, RedirectsAndPlaylistsAwayFromHttpAreEngineErrors) {
  for (const char* path : {"/to-file", "/to-ftp", "/to-data", "/hls/local.m3u8", "/loop0"}) {
    SCOPED_TRACE(path);
    VLCSession session;
    session.load(url(path), false, false, false, 0);
    // A frame also ends the wait, so a stream that plays by mistake fails at once instead of after
    // the full timeout.
    const VLCPlaybackSnapshot failed =
        sampleUntil(session, [](auto& s) { return s.state == EngineState::error || s.hasFrame; });
    EXPECT_EQ(failed.state, EngineState::error);
    EXPECT_FALSE(failed.hasFrame);
    session.close();
  }
}

TEST_F(StreamRelayTest, HttpRedirectsLiveStreamsAndPlaylistsPlay) {
  struct Case {
    const char* path;
    bool live;
  };
  for (const Case& c : {Case{"/hop1", false}, Case{"/live.ts", true},
                        Case{"/hls/index.m3u8", false}, Case{"/hls/variants.m3u8", false}}) {
    SCOPED_TRACE(c.path);
    VLCSession session;
    session.load(url(c.path), c.live, false, false, 0);
    const VLCPlaybackSnapshot playing = sampleUntil(session, [](auto& s) {
      return s.state == EngineState::error || (s.state == EngineState::playing && s.hasFrame);
    });
    EXPECT_EQ(playing.state, EngineState::playing);
    session.close();
  }
  // Playback alone does not show the route taken; the server's log confirms that the redirect and
  // the segment were fetched from it.
  EXPECT_FALSE(server.requestsTo("/hop2").isEmpty());
  EXPECT_FALSE(server.requestsTo("/colour.ts").isEmpty());  // the playlists' segment
}

TEST_F(StreamRelayTest, SeeksInAFilmBehindARedirect) {
  VLCSession session;
  session.load(url("/hop1"), false, false, false, 0);
  // Waits until playback runs and the film is seekable, since a seek sent earlier would test the
  // opening instead.
  ASSERT_TRUE(sampleUntil(session, [](auto& s) {
                return s.state == EngineState::playing && s.seconds > 0.3 && s.seekable;
              }).seekable);
  session.seek(6);
  // Half a second of tolerance, as a seek to 6 may land slightly before it. On a timeout
  // sampleUntil returns its last sample, so the failure message shows the position reached.
  EXPECT_GE(sampleUntil(session, [](auto& s) { return s.seconds >= 5.5; }).seconds, 5.5);
  session.close();
}

// What a plain client reads from the relay: the head and what arrived of the body in `waitMS`.
struct Answer {
  QByteArray head;
  QByteArray body;
};

// Returns whatever arrived within waitMS, finished or not, which lets a caller look at a body that
// never ends. Only the path of the address is sent, without a query.
Answer ask(const std::string& address, const QByteArray& range = {}, int waitMS = 3000) {
  const QUrl url(QString::fromStdString(address));
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
  EXPECT_TRUE(socket.waitForConnected(5000));
  QByteArray request = "GET " + url.path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!range.isEmpty()) request += "Range: " + range + "\r\n";
  socket.write(request + "\r\n");
  QByteArray all;
  QElapsedTimer timer;
  timer.start();
  // HTTP/1.1 keeps connections open by default, so a complete answer does not by itself end this
  // loop; it runs until the peer disconnects or the time is up.
  while (timer.elapsed() < waitMS && socket.state() == QAbstractSocket::ConnectedState) {
    if (socket.waitForReadyRead(50)) all += socket.readAll();
  }
  all += socket.readAll();
  // The blank line separates head and body, and its four bytes belong to neither. If it never
  // arrived, end is -1 and both parts come back empty.
  const qsizetype end = all.indexOf("\r\n\r\n");
  return {all.left(end), end < 0 ? QByteArray() : all.mid(end + 4)};
}

TEST_F(StreamRelayTest, TheRelayPassesRangesStreamsAndNeverRedirects) {
  const std::unique_ptr<RelayedStream> film = StreamRelay::shared().open(server.url("/hop1"));
  ASSERT_TRUE(film);
  // The engine's address names nothing of the upstream one.
  EXPECT_EQ(film->localAddress().find("hop"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(film->localAddress().rfind("http://127.0.0.1:", 0), 0u);
  // Both ends of a byte range are inclusive, so 100-199 is 100 bytes. The server's last request
  // for /ten.mp4 shows that the range survived both redirects.
  const Answer part = ask(film->localAddress(), "bytes=100-199");
  EXPECT_TRUE(part.head.startsWith("HTTP/1.1 206")) << part.head.toStdString();
  EXPECT_TRUE(part.head.contains("Content-Range: bytes 100-199/"));
  EXPECT_EQ(part.body.size(), 100);
  EXPECT_EQ(server.requestsTo("/ten.mp4").last().range, "bytes=100-199");

  // A body that never ends reaches the client as it arrives.
  StreamRoute held = StreamRoute::ofFile(mediaPath("live.ts"));
  // The server sends 300 KiB and then holds the connection. A relay that waited for the whole body
  // would deliver nothing within the two seconds.
  held.holdAfter = 300 * 1024;
  server.setRoute("/held.ts", held);
  const std::unique_ptr<RelayedStream> stalled = StreamRelay::shared().open(server.url("/held.ts"));
  EXPECT_EQ(ask(stalled->localAddress(), {}, 2000).body.size(), 300 * 1024);

  const std::unique_ptr<RelayedStream> loop = StreamRelay::shared().open(server.url("/loop0"));
  const Answer tooMany = ask(loop->localAddress());
  // The client gets an error and no Location header, so it has no upstream address to follow by
  // itself.
  EXPECT_TRUE(tooMany.head.startsWith("HTTP/1.1 502"));
  EXPECT_FALSE(tooMany.head.contains("Location"));

  const std::unique_ptr<RelayedStream> away = StreamRelay::shared().open(server.url("/to-file"));
  EXPECT_TRUE(ask(away->localAddress()).head.startsWith("HTTP/1.1 502"));
  EXPECT_TRUE(away->refused());
  // The refusal belongs to one stream; another stream opened from the same shared relay is
  // unaffected.
  EXPECT_FALSE(film->refused());
}

TEST_F(StreamRelayTest, PlaylistsComeBackWithTheRelaysAddressesOnly) {
  std::unique_ptr<RelayedStream> hls = StreamRelay::shared().open(server.url("/hls/index.m3u8"));
  const Answer playlist = ask(hls->localAddress());
  EXPECT_TRUE(playlist.body.startsWith("#EXTM3U"));
  EXPECT_FALSE(playlist.body.contains("colour"));
  const qsizetype segment = playlist.body.indexOf("http://127.0.0.1:");
  ASSERT_GE(segment, 0);
  // Cuts the address out from its scheme up to the line's end, leaving out the newline.
  const QByteArray address =
      playlist.body.mid(segment, playlist.body.indexOf('\n', segment) - segment);
  EXPECT_TRUE(address.endsWith(".ts"));
  const Answer bytes = ask(address.toStdString());
  EXPECT_EQ(bytes.body, fake::StreamRoute::ofFile(mediaPath("colour.ts")).body);

  // A stream the player closed is gone.
  const std::string closed = hls->localAddress();
  hls.reset();
  EXPECT_TRUE(ask(closed).head.startsWith("HTTP/1.1 404"));
}

TEST(HLSPlaylistRewrite, EveryAddressIsRelayedOrThePlaylistRefused) {
  // The directory part matters: seg1.ts resolves to /live/u/p/seg1.ts, while /key?id=1 resolves
  // from the host's root.
  const QUrl base(QStringLiteral("http://panel.example/live/u/p/1.m3u8"));
  int next = 0;
  // Stands in for the relay and wraps the resolved address with a running number, so the expected
  // text shows both how an address was resolved and in which order it was handed over.
  const auto relayed = [&](const QUrl& address) {
    return "R" + QByteArray::number(next++) + "<" + address.toEncoded() + ">";
  };
  struct Case {
    QByteArray playlist;
    // No value means that the whole playlist is refused, not that a single line is dropped.
    std::optional<QByteArray> expected;
  };
  // The accepted cases also fix the text around the addresses: CRLF becomes LF, blank lines stay,
  // a leading byte order mark is removed, and a missing final newline is not added. An attribute
  // whose closing quote is missing is refused, as its address has no certain end.
  const Case cases[] = {
      {"#EXTM3U\r\n#EXTINF:6,\r\nseg1.ts\r\n\r\n",
       "#EXTM3U\n#EXTINF:6,\nR0<http://panel.example/live/u/p/seg1.ts>\n\n"},
      {"#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"/key?id=1\",IV=0x1\n#EXT-X-MAP:URI=\"init.mp4\"\n",
       "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"R0<http://panel.example/key?id=1>\",IV=0x1\n"
       "#EXT-X-MAP:URI=\"R1<http://panel.example/live/u/p/init.mp4>\"\n"},
      {"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhttps://cdn.example/hi.m3u8\n",
       "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nR0<https://cdn.example/hi.m3u8>\n"},
      {"#EXTM3U\n#EXTINF:6,\nfile:///etc/passwd\n", std::nullopt},
      {"#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"data:text/plain,key\"\n", std::nullopt},
      {"#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,URI=\"ftp://x/a.m3u8\"\n", std::nullopt},
      {"#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\n", std::nullopt},
      {"#EXTM3U\n#EXTINF:6,\nscreen://\n", std::nullopt},
      {"\xEF\xBB\xBF#EXTM3U\n#EXTINF:6,\nseg1.ts",
       "#EXTM3U\n#EXTINF:6,\nR0<http://panel.example/live/u/p/seg1.ts>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playlist.toStdString());
    // The callback counts through a reference to next, so without this reset the numbers would run
    // on from the previous case instead of starting at R0.
    next = 0;
    EXPECT_EQ(HLSPlaylist::rewrite(c.playlist, base, relayed), c.expected);
  }
  EXPECT_TRUE(HLSPlaylist::startsPlaylist("\xEF\xBB\xBF#EXTM3U\n"));
  EXPECT_FALSE(HLSPlaylist::startsPlaylist("\x47\x40\x00"));
}

}  // namespace
}  // namespace velmora::testing
