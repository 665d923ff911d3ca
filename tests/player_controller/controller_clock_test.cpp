// A wall clock set back or forward while a film plays: everything timed by the tick keeps its
// pace, because the tick, the recovery delay and the intervals run on the uptime clock.

#include "tests/player_controller/controller_fixture.h"

namespace velmora::testing {
namespace {

class ControllerClockStep : public ControllerTest, public ::testing::WithParamInterface<double> {
 protected:
  // Real time passing: both clocks move together, in ticks.
  void pass(double seconds) {
    for (double done = 0; done + 1e-9 < seconds; done += 0.5) {
      clock->advance(0.5);
      wall->advance(0.5);
      settle();
    }
  }
  // A film that plays on, its position moving with time.
  void playFor(double seconds) {
    for (double done = 0; done + 1e-9 < seconds; done += 0.5) {
      position += 0.5;
      engine->next = playingAt(position);
      pass(0.5);
    }
  }
  double position = 10;
};

TEST_P(ControllerClockStep, TheTickItsTimingsAndTheRecoveryDelayKeepTheirPace) {
  wall = std::make_shared<ManualClock>(10'000);
  PlaybackController& c = make(requestFor(item(MediaKind::movie), 0, std::nullopt, 1e9));
  withRecovery();
  c.start();
  playFor(1);
  ASSERT_TRUE(c.playing());
  c.markActivity();
  const int samples = engine->samples;
  const std::size_t saves = reports.size();

  wall->step(GetParam());
  playFor(21);
  // Sampling went on at its pace: neither stopped for the step nor caught up with it.
  EXPECT_GE(engine->samples - samples, 38);
  EXPECT_LE(engine->samples - samples, 43);
  EXPECT_EQ(c.position(), position);
  // The controls hid two seconds after the activity, and the position was saved every 10 s.
  EXPECT_FALSE(c.controlsVisible());
  EXPECT_EQ(reports.size() - saves, 2u);
  EXPECT_EQ(recovery->asks, 0);  // no stall seen in a jump of the wall clock

  // A frozen picture is a stall after 12 s of uptime, whatever the wall clock did meanwhile;
  // an empty answer is asked again after the 1.5 s delay.
  engine->next = playingAt(position);
  pass(11);
  EXPECT_EQ(recovery->asks, 0);
  pass(1.5);
  ASSERT_EQ(recovery->asks, 1);
  wall->step(GetParam());
  pass(1.5);
  EXPECT_EQ(recovery->asks, 2);
}

INSTANTIATE_TEST_SUITE_P(BackAnHourOrForwardADay, ControllerClockStep,
                         ::testing::Values(-3600.0, 86'400.0));

}  // namespace
}  // namespace velmora::testing
