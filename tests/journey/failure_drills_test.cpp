// Failure drills on the real application under Xvfb: what a person meets when the machine or
// the service misbehaves. Nothing crashes and nothing the person saved is lost. Each drill
// has its own demo service and home. A drill whose screen is not there yet says why it waits.

#include <gtest/gtest.h>

#include "journey/demo_stage.h"

namespace velmora::journey {
namespace {

#define DRIVE(action) ASSERT_TRUE(action) << stage_.driver().describe().toStdString()

class FailureDrill : public ::testing::Test {
 protected:
  FailureDrill()
      : stage_(QString::fromStdString(
            std::string("drill-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-")) {}

  void SetUp() override {
    QString why;
    if (!stage_.prepare(&why)) GTEST_SKIP() << why.toStdString();
  }

  // Signs the demo account in through the screens and answers the welcome offer.
  void signIn() {
    ASSERT_TRUE(signInWithPassword(stage_.driver()));
    DRIVE(stage_.driver().click("Denemeyi başlat", 30000));
    DRIVE(stage_.driver().waitShowing("navigationShell", 30000));
  }

  DemoStage stage_;
};

// Without a cache folder the application keeps its caches in memory: it signs in, loads and
// shows every route, and quits cleanly.
TEST_F(FailureDrill, CacheFolderNotWritable) {
  ASSERT_TRUE(stage_.home().blockCacheFolder());
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  for (const QString route : {"movies", "series", "live", "home"}) {
    DRIVE(stage_.driver().click("routeButton_" + route));
    DRIVE(stage_.driver().waitShowing("routeView_" + route));
  }
  stage_.screenshot("running");
  EXPECT_TRUE(stage_.quit());
}

// The service is down when the person signs in: the screen says so, and the same button
// signs in once the service is back.
TEST_F(FailureDrill, ServiceDownAtSignInThenBack) {
  ASSERT_TRUE(stage_.service().goOffline());
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_TRUE(signInWithPassword(stage_.driver()));
  const std::optional<Control> error = stage_.driver().waitShowing("accessErrorText", 60000);
  DRIVE(error);
  EXPECT_FALSE(error->text.value_or("").isEmpty());
  stage_.screenshot("error");

  ASSERT_TRUE(stage_.service().goOnline());
  DRIVE(stage_.driver().click("Giriş yap"));
  DRIVE(stage_.driver().waitShowing("routeView_welcome", 30000));
  stage_.screenshot("recovered");
}

// The service is down when a saved session starts: the session is kept (the reload panel
// offers it, nothing asks for the password again) and loads once the service is back.
TEST_F(FailureDrill, ServiceDownAtRestoreThenBack) {
  ASSERT_TRUE(stage_.startApplication());
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_TRUE(stage_.quit());

  ASSERT_TRUE(stage_.service().goOffline());
  ASSERT_TRUE(stage_.startApplication());
  DRIVE(stage_.driver().waitShowing("Hesabımı yükle", 60000));
  stage_.screenshot("offline");

  ASSERT_TRUE(stage_.service().goOnline());
  DRIVE(stage_.driver().click("Hesabımı yükle"));
  DRIVE(stage_.driver().waitShowing("navigationShell", 30000));
  stage_.screenshot("recovered");
  EXPECT_TRUE(stage_.quit());
}

// The drills whose screens are not there yet, with what each is to check once they are.
TEST_F(FailureDrill, ServiceStopsWhileARouteLoads) {
  GTEST_SKIP() << "waits for the discovery screen; will check: the service goes off while the "
                  "films route loads, the screen shows the error's text, the refresh loads it "
                  "once the service is back, and favourites and positions are all still there";
}

TEST_F(FailureDrill, StreamAnswers404) {
  GTEST_SKIP() << "waits for the search sheet to start a playback; will check: a film whose "
                  "stream answers 404 shows the player's error overlay, and its retry plays "
                  "once the stream is served";
}

TEST_F(FailureDrill, StreamStalls) {
  GTEST_SKIP() << "waits for the search sheet to start a playback; will check: a stream that "
                  "stops sending shows the buffering state, recovery reopens it, and the "
                  "position is kept";
}

TEST_F(FailureDrill, ArtworkHostAnswersSlowly) {
  GTEST_SKIP() << "waits for the discovery screen's poster grid; will check: with posters "
                  "delayed by seconds the grid scrolls and takes clicks at once, placeholders "
                  "show, and the posters fill in later";
}

}  // namespace
}  // namespace velmora::journey
