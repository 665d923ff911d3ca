// Commands, track choice and restoration, and the next-episode advance.

#include <cmath>

#include "tests/player_controller/controller_fixture.h"

namespace velmora::testing {
namespace {

using ControllerCommands = ControllerTest;

// Adds an audio list and the track the engine says is playing; subtitles are left as they were.
VLCPlaybackSnapshot withTracks(VLCPlaybackSnapshot s, std::vector<PlayerTrack> audio,
                               std::int32_t audioID) {
  s.audio = std::move(audio);
  s.audioID = audioID;
  return s;
}

const std::vector<PlayerTrack> kAudio = {{-1, "Kapalı"}, {1, "Türkçe"}, {2, "English"}};

TEST_F(ControllerCommands, VolumeIsClampedAndRaisingItUnmutes) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  struct Case {
    double in, out;
  };
  // Volume runs from 0 to 100 with fractions kept, and a value that is not a number becomes 0.
  for (Case v : {Case{150, 100}, Case{-5, 0}, Case{std::nan(""), 0}, Case{42.5, 42.5}}) {
    c.setVolume(v.in);
    EXPECT_EQ(c.volume(), v.out) << v.in;
  }
  c.setMuted(true);
  // Setting 0 does not raise the volume, so the mute stays. Going to 10 does, and the unmute
  // reaches the engine after the volume.
  c.setVolume(0);
  EXPECT_TRUE(c.muted());
  c.setVolume(10);
  EXPECT_FALSE(c.muted());
  EXPECT_EQ(engine->calls.back(), "unmute");
}

TEST_F(ControllerCommands, SeeksLandWithinTheFilmAndNowhereElse) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  c.seek(10);  // no duration yet
  EXPECT_EQ(engine->count("seek 10"), 0);
  // This sample brings the duration of 100 that a seek is clamped to, so 500 lands on 100. The
  // position shows it at once, before another sample.
  sample(playingAt(1, 100));
  c.seek(500);
  EXPECT_EQ(c.position(), 100);
  EXPECT_EQ(engine->calls.back(), "seek 100");
  c.seek(std::nan(""));
  EXPECT_EQ(engine->calls.back(), "seek 100");

  // A new engine keeps the film's commands out of the counts below. The next make() destroys the
  // film's controller, so c must not be used after it.
  engine = std::make_shared<FakeEngine>();
  PlaybackController& live = make(requestFor(item(MediaKind::live)));
  live.start();
  sample(playingAt(1, 100));
  live.seek(5);
  live.setRate(2);
  EXPECT_EQ(engine->count("seek 5"), 0);
  EXPECT_EQ(live.rate(), 1);
}

TEST_F(ControllerCommands, TogglePlayFlipsTheIntentAndRestartsAfterTheEnd) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  sample(playingAt(1));
  c.togglePlay();
  EXPECT_FALSE(c.wantsPlay());
  // The toggle goes out as an explicit pause or play from the controller's intent, not as the
  // engine's own toggle, which the fake would log as "toggle".
  EXPECT_EQ(engine->calls.back(), "pause");
  c.togglePlay();
  EXPECT_EQ(engine->calls.back(), "play");
  VLCPlaybackSnapshot ended = playingAt(100);
  ended.state = EngineState::ended;
  sample(ended);
  c.togglePlay();
  // Cleared by the command itself, without waiting for the engine's next sample.
  EXPECT_EQ(engine->calls.back(), "restart");
  EXPECT_FALSE(c.ended());
}

TEST_F(ControllerCommands, EndInteractionWithoutABeginStaysAtZero) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  // A count of -1 here would make two begins and one end come to 0 and hide an interaction that is
  // still going on.
  c.endInteraction();
  EXPECT_EQ(c.interactionCount(), 0);
  c.beginInteraction();
  c.beginInteraction();
  c.endInteraction();
  EXPECT_EQ(c.interactionCount(), 1);
}

TEST_F(ControllerCommands, ChoosingATrackRemembersItByTitle) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  sample(withTracks(playingAt(1), kAudio, 1));
  c.selectAudioTrack(9);  // no such track
  EXPECT_FALSE(c.preferredAudio().has_value());
  c.selectAudioTrack(2);
  // The title is kept rather than the id, since a reload can number the tracks anew: English is 2
  // here and 5 in the reloaded list further down.
  EXPECT_EQ(c.preferredAudio(), PlaybackController::TrackPreference::named("English"));
  EXPECT_EQ(engine->calls.back(), "audio 2");
  // Choosing -1 is remembered as a wish of its own, off, which is not the same as having no
  // preference.
  c.selectSubtitleTrack(-1);
  EXPECT_EQ(c.preferredSubtitle(), PlaybackController::TrackPreference::off());
}

// This comparison has to be loose because a remembered title is looked up in a list that may spell
// it differently.
TEST_F(ControllerCommands, TitlesMatchAcrossCaseAndDiacritics) {
  EXPECT_TRUE(PlaybackController::titlesMatch("Türkçe", "TURKCE"));
  EXPECT_TRUE(PlaybackController::titlesMatch("English", "english"));
  EXPECT_FALSE(PlaybackController::titlesMatch("Türkçe", "English"));
}

class TrackRestore : public ControllerTest {
 protected:
  // Plays, chooses English, then a stall makes a recovery reload.
  PlaybackController& reloadAfterChoosing(std::int32_t chosen) {
    // The order matters: withRecovery() needs the controller from make(), and the answer must be
    // queued before the failure that asks for it.
    PlaybackController& c = make(requestFor(item(MediaKind::movie)));
    withRecovery();
    recovery->answers.push_back(requestFor(item(MediaKind::movie), 0, std::nullopt, 2'000'000));
    c.start();
    sample(withTracks(playingAt(1), kAudio, 1));
    c.selectAudioTrack(chosen);
    VLCPlaybackSnapshot failed = withTracks(playingAt(2), kAudio, chosen);
    // The error state sets off the recovery. The ask and the reload both finish within this one
    // sample, so the second load is already recorded.
    failed.state = EngineState::error;
    sample(failed);
    EXPECT_EQ(engine->loads.size(), 2u);
    return c;
  }
};

TEST_F(TrackRestore, TheRememberedTitleIsFoundInTheReloadedListAndSelected) {
  PlaybackController& c = reloadAfterChoosing(2);
  // The engine lists the track under another spelling and starts on the Turkish one.
  const std::vector<PlayerTrack> relisted = {{-1, "Kapalı"}, {4, "Türkçe"}, {5, "ENGLİSH"}};
  // The engine still reports 4, but the controller shows 5 as soon as it has asked for it.
  sample(withTracks(playingAt(2.5), relisted, 4));
  EXPECT_EQ(c.audioID(), 5);
  EXPECT_EQ(engine->count("audio 5"), 1);
  sample(withTracks(playingAt(3), relisted, 5));
  EXPECT_EQ(c.audioID(), 5);
  const int selections = engine->count("audio 5");
  sample(withTracks(playingAt(3.5), relisted, 5));
  EXPECT_EQ(engine->count("audio 5"), selections);  // restored: nothing more to do
}

// Until the wait is over the controller goes on showing the remembered track, 2, although the
// engine plays 4. After that it accepts the engine's track.
TEST_F(TrackRestore, AMissingTrackIsWaitedForUntilFourSecondsAfterTheFirstFrame) {
  PlaybackController& c = reloadAfterChoosing(2);
  const std::vector<PlayerTrack> without = {{-1, "Kapalı"}, {4, "Türkçe"}};
  // There is no frame yet, so the four seconds have not begun.
  sample(withTracks(playingAt(2.5, 100, false), {}, -1));  // an empty list keeps the old one
  EXPECT_EQ(c.audioTracks(), kAudio);
  sample(withTracks(playingAt(3), without, 4));  // first frame of the reload
  EXPECT_EQ(c.audioID(), 2);
  // With the sample after it this makes 3.5 s since the first frame; the one after that reaches 4.
  run(3);
  sample(withTracks(playingAt(6.5), without, 4));
  EXPECT_EQ(c.audioID(), 2);
  sample(withTracks(playingAt(7), without, 4));
  EXPECT_EQ(c.audioID(), 4);
}

class NextEpisode : public ControllerTest {
 protected:
  // Plays S1 E3 up to its end with the given successor; a countdown, if one starts, has its full
  // five seconds left on return.
  PlaybackController& endEpisode(std::optional<CatalogItem> next) {
    PlaybackController& c =
        make(requestFor(item(MediaKind::episode, "3", 1, 3), 0, std::move(next)));
    c.start();
    sample(playingAt(99, 100));
    VLCPlaybackSnapshot ended = playingAt(100, 100);
    ended.state = EngineState::ended;
    sample(ended);
    return c;
  }
};

TEST_F(NextEpisode, TheCountdownRunsFiveSecondsAndAdvancesOnce) {
  PlaybackController& c = endEpisode(item(MediaKind::episode, "4", 1, 4));
  EXPECT_EQ(c.countdown(), 5);
  run(2);
  EXPECT_EQ(c.countdown(), 3);
  run(3);
  EXPECT_EQ(nexts, std::vector<std::string>{"4"});
  EXPECT_FALSE(c.countdown().has_value());
  // Time past the end of the countdown must not report the same episode again.
  run(5);
  EXPECT_EQ(nexts.size(), 1u);
}

TEST_F(NextEpisode, PlayNextClaimsARunningCountdown) {
  PlaybackController& c = endEpisode(item(MediaKind::episode, "4", 1, 4));
  c.playNext();
  EXPECT_EQ(nexts, std::vector<std::string>{"4"});
  // Longer than the five seconds, so a countdown left running would add a second "4".
  run(6);
  EXPECT_EQ(nexts.size(), 1u);
}

TEST_F(NextEpisode, PlayNextIgnoresInvalidSuccessors) {
  // In turn: the right number but "other" where item() puts "s9", the same episode, an earlier
  // one, and none at all.
  const std::optional<CatalogItem> successors[] = {
      CatalogItem("4", MediaKind::episode, "x", "", "", "", "mp4", "acc:1", "other", 1, 4, "", "",
                  0),
      item(MediaKind::episode, "3", 1, 3), item(MediaKind::episode, "2", 1, 2), std::nullopt};
  for (const auto& next : successors) {
    engine = std::make_shared<FakeEngine>();
    PlaybackController& c = make(requestFor(item(MediaKind::episode, "3", 1, 3), 0, next));
    c.start();
    c.playNext();
  }
  EXPECT_TRUE(nexts.empty());
}

TEST_F(NextEpisode, UserActivityAndTheBackgroundCancelTheCountdown) {
  PlaybackController& c = endEpisode(item(MediaKind::episode, "4", 1, 4));
  c.cancelAutoAdvance();
  run(6);
  EXPECT_TRUE(nexts.empty());

  engine = std::make_shared<FakeEngine>();
  // The activity is read when the episode ends: in the background no countdown starts.
  activity->active = false;
  PlaybackController& background = endEpisode(item(MediaKind::episode, "4", 1, 4));
  EXPECT_FALSE(background.countdown().has_value());
  run(6);
  EXPECT_TRUE(nexts.empty());

  // Going to the background while it runs.
  activity->active = true;
  engine = std::make_shared<FakeEngine>();
  endEpisode(item(MediaKind::episode, "4", 1, 4));
  // The fake stays active here, so the signal alone has to cancel the countdown.
  Q_EMIT activity->resignedActive();
  run(6);
  EXPECT_TRUE(nexts.empty());
}

}  // namespace
}  // namespace velmora::testing
