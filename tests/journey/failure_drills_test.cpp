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

TEST_F(FailureDrill, ServiceStopsWhileARouteLoads) {
  GTEST_SKIP() << "needs the discovery screen (its error text and refresh)";
}

TEST_F(FailureDrill, StreamAnswers404) {
  GTEST_SKIP() << "needs the discovery screen or the search sheet to start a playback";
}

TEST_F(FailureDrill, StreamStalls) {
  GTEST_SKIP() << "needs the discovery screen or the search sheet to start a playback";
}

TEST_F(FailureDrill, ArtworkHostAnswersSlowly) {
  GTEST_SKIP() << "needs the discovery screen's grid of posters";
}

}  // namespace
}  // namespace velmora::journey
