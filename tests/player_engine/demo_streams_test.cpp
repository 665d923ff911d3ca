// The demo panel's stream paths redirect to playable media, and the engine follows them.

#include "tools/fake-service/demo_streams.h"
#include "tests/player_engine/engine_fixture.h"
#include "tools/fake-service/fake_http_server.h"
#include "tools/fake-service/panel_model.h"

namespace velmora::testing {
namespace {

using DemoStreams = EngineTest;

TEST_F(DemoStreams, ThePanelsChannelsAndFilmsPlay) {
  fake::FakeHttpServer panel;
  ASSERT_TRUE(panel.start());
  fake::PanelModel model(fake::PanelCatalogue::generate({}, 3));
  model.acceptCredentials("demo", "p@ss");
  model.install(panel);
  ASSERT_TRUE(fake::mountDemoStreams(server, model, QStringLiteral(VELMORA_MEDIA_DIR)));
  const std::string liveID = *model.catalogue().liveIDs.begin();
  const std::string filmID = *model.catalogue().filmIDs.begin();

  VLCSession session;
  session.load(
      panel.url(QByteArray("/live/demo/p%40ss/") + liveID.c_str() + ".ts").toString().toStdString(),
      true, false, false, 0);
  const VLCPlaybackSnapshot live =
      sampleUntil(session, [](auto& s) { return s.state == EngineState::playing && s.hasFrame; });
  EXPECT_EQ(live.state, EngineState::playing);
  EXPECT_FALSE(live.seekable);

  session.load(panel.url(QByteArray("/movie/demo/p%40ss/") + filmID.c_str() + ".mp4")
                   .toString()
                   .toStdString(),
               false, true, false, 0);
  const VLCPlaybackSnapshot film = sampleUntil(
      session, [](auto& s) { return s.state == EngineState::playing && s.duration > 0; });
  EXPECT_NEAR(film.duration, 60, 0.5);  // long enough to seek in and stop before the end
  EXPECT_TRUE(film.seekable);

  // Episodes are short, so one plays to its end and the next-episode countdown.
  const std::string episodeID = *model.catalogue().episodeIDs.begin();
  session.load(panel.url(QByteArray("/series/demo/p%40ss/") + episodeID.c_str() + ".mp4")
                   .toString()
                   .toStdString(),
               false, true, false, 0);
  const VLCPlaybackSnapshot episode = sampleUntil(
      session, [](auto& s) { return s.state == EngineState::playing && s.duration > 0; });
  EXPECT_NEAR(episode.duration, 10, 0.5);

  // An unknown film is still a 404, so the player shows its error.
  session.load(panel.url("/movie/demo/p%40ss/no-such-film.mp4").toString().toStdString(), false,
               true, false, 0);
  EXPECT_EQ(sampleUntil(session, [](auto& s) { return s.state == EngineState::error; }).state,
            EngineState::error);
  session.close();
}

}  // namespace
}  // namespace velmora::testing
