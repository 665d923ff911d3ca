// The player screen's state on the controller with a fake engine and virtual time: panels,
// scrubbing, channel switching, episode and track choice, settings, keys and the wiring.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/player/player_screen_logic.h"
#include "app/player/player_screen_state.h"
#include "player_controller/controller_fixture.h"

namespace velmora {
namespace {

using testing::FakeEngine;
using testing::playingAt;

// Drives PlayerScreenState on a fake engine: a test builds the screen with make, hands it engine
// snapshots with sample, moves virtual time with run, and calls the state's methods or sends keys.
// Results are read in three places: the state's own getters, the commands the engine recorded, and
// the selections, closes and favourites that the callbacks note in the fixture. make has to come
// first, because the state pointer is null until then. The callbacks only record, so a selection
// does not change what is playing.
CatalogItem entry(std::string id, MediaKind kind, std::int64_t season = 0,
                  std::int64_t episode = 0) {
  return CatalogItem(std::move(id), kind, "Başlık " + std::to_string(episode), "c", "", "", "mp4",
                     "acc:1", kind == MediaKind::episode ? "s9" : "", season, episode, "", "", 0);
}

class ScreenStateTest : public ::testing::Test, protected testing::VirtualPlayback {
 protected:
  // The returned reference points into the fixture's state and dies if make is called again in the
  // same test. Callbacks are installed before appear, so nothing that appear sets off can miss
  // them.
  PlayerScreenState& make(CatalogItem item, std::optional<CatalogItem> next = std::nullopt) {
    PlaybackEnvironment environment;
    // Both time sources read the same virtual clock, so wall time and uptime cannot drift apart
    // within a test.
    environment.clock = clock;
    environment.uptime = clock;
    state = std::make_unique<PlayerScreenState>(
        PlaybackRequest(std::move(item), "http://panel/x", 1'000'000, 0, std::move(next), "acc:1"),
        revision, environment, engine);
    PlayerScreenCallbacks callbacks;
    callbacks.onSelect = [this](const CatalogItem& chosen) { selected.push_back(chosen.id); };
    callbacks.onClose = [this] {
      // Sampled inside the callback to capture the order: the controller must already be closed
      // when the owner hears of the close. Checking after the call could not tell the two orders
      // apart.
      closedAfterController = state->controller().isClosed();
      ++closes;
    };
    callbacks.onFavorite = [this] { ++favorites; };
    state->setCallbacks(std::move(callbacks));
    state->appear(nullptr);
    return *state;
  }

  // True means the screen consumed the key; false means it is passed on to whoever comes next.
  bool key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return state->handleKey(qtKey, static_cast<int>(modifiers));
  }

  // Kept for the whole test, so a test can send a request again under the same revision or under a
  // fresh one.
  UUID revision = UUID::random();
  std::unique_ptr<PlayerScreenState> state;
  std::vector<std::string> selected;
  int closes = 0;
  int favorites = 0;
  bool closedAfterController = false;
};

TEST_F(ScreenStateTest, OpenPanelsHoldTheControlsAndEscClosesThemAll) {
  PlayerScreenState& s = make(entry("m", MediaKind::movie));
  sample(playingAt(5));
  s.setAudioPanel(true);
  s.setSettingsPanel(true);  // a second panel does not close the first
  EXPECT_TRUE(s.audioPanel());
  // Two open panels count as one interaction, so closing them must release exactly one. A count
  // per panel could leave the controls held for good.
  EXPECT_EQ(s.controller().interactionCount(), 1);
  // Longer than the two seconds after which idle controls hide, so only the open panels can be
  // keeping them up.
  run(3);
  EXPECT_TRUE(s.controller().controlsVisible());
  EXPECT_TRUE(s.controlsShown());
  EXPECT_FALSE(key(Qt::Key_Space));  // passed to the panel
  EXPECT_EQ(engine->count("pause"), 0);
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(s.anyPanelOpen());
  EXPECT_EQ(s.controller().interactionCount(), 0);
  run(2.5);
  EXPECT_FALSE(s.controlsShown());
  // Keyboard navigation with a focused control brings them back without the controller.
  s.setFocusedControl("Oynat");
  // Tab switches navigation on and is still passed on, so that the focus can move.
  EXPECT_FALSE(key(Qt::Key_Tab));
  EXPECT_TRUE(s.keyboardNavigation());
  // The controller's own visibility runs out here; the controls stay up only through navigation
  // together with a focused control.
  run(2.5);
  EXPECT_FALSE(s.controller().controlsVisible());
  EXPECT_TRUE(s.controlsShown());
  EXPECT_TRUE(key(Qt::Key_Escape));  // paused controls hidden: not full screen, so it closes
  EXPECT_FALSE(s.keyboardNavigation());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(closedAfterController);
}

// While scrubbing, the thumb and the elapsed text follow the last moveScrub value, so 70 reads
// "1:10" although the engine reports 31. Only endScrub sends a seek, with the last value; the 50
// passed on the way never reaches the engine. The drag also holds an interaction from begin to
// end.
TEST_F(ScreenStateTest, TheScrubberSeeksOnceAtRelease) {
  PlayerScreenState& s = make(entry("m", MediaKind::movie));
  sample(playingAt(30, 100));
  EXPECT_EQ(s.elapsedText(), "0:30");
  EXPECT_EQ(s.durationText(), "1:40");
  EXPECT_TRUE(s.scrubberEnabled());
  s.beginScrub();
  EXPECT_EQ(s.controller().interactionCount(), 1);
  s.moveScrub(50);
  s.moveScrub(70);
  sample(playingAt(31, 100));  // the engine's samples do not move the thumb
  EXPECT_EQ(s.scrubberValue(), 70);
  EXPECT_EQ(s.elapsedText(), "1:10");
  EXPECT_EQ(engine->count("seek 70"), 0);
  s.endScrub();
  EXPECT_EQ(engine->count("seek 70"), 1);
  EXPECT_EQ(engine->count("seek 50"), 0);
  EXPECT_EQ(s.controller().interactionCount(), 0);
  EXPECT_FALSE(s.scrubbing());
}

TEST_F(ScreenStateTest, AnUnknownLengthDisablesTheScrubberAndAPositionPastTheEndPinsTheThumb) {
  PlayerScreenState& s = make(entry("m", MediaKind::movie));
  EXPECT_FALSE(s.scrubberEnabled());
  // No sample has arrived, so the duration is 0 and the bound falls back to its minimum of 1.
  EXPECT_EQ(s.scrubberUpperBound(), 1);
  EXPECT_EQ(s.durationText(), "0:00");
  VLCPlaybackSnapshot past = playingAt(130, 100);
  sample(past);
  EXPECT_EQ(s.scrubberValue(), s.scrubberUpperBound());
  // The text comes from the controller's position and not from the pinned thumb, so it is compared
  // with that position and not with a fixed string.
  EXPECT_EQ(s.elapsedText(), PlayerScreenLogic::formatTime(s.controller().position()).c_str());
}

TEST_F(ScreenStateTest, LiveChannelsSwitchByButtonAndArrowKeys) {
  PlayerScreenState& s = make(entry("b", MediaKind::live));
  s.setLiveChannels(SharedItems(std::vector{
      entry("a", MediaKind::live), entry("b", MediaKind::live), entry("c", MediaKind::live)}));
  EXPECT_TRUE(s.channelSwitchEnabled());
  // Every step counts from "b", as the recorded selections do not change the playing item: the
  // button and Down both give "c", Up gives "a".
  s.switchChannel(1);
  EXPECT_TRUE(key(Qt::Key_Down));
  EXPECT_TRUE(key(Qt::Key_Up));
  EXPECT_TRUE(key(Qt::Key_Left));  // swallowed, does nothing on live
  EXPECT_EQ(selected, (std::vector<std::string>{"c", "c", "a"}));
  EXPECT_TRUE(s.showGuideButton());
  EXPECT_FALSE(s.showEpisodesButton());
  s.setLiveChannels(SharedItems(std::vector{entry("b", MediaKind::live)}));
  EXPECT_FALSE(s.channelSwitchEnabled());
  s.switchChannel(1);
  EXPECT_EQ(selected.size(), 3u);
}

TEST_F(ScreenStateTest, TheLiveBadgeNamesTheProgrammeOnAirNow) {
  PlayerScreenState& s = make(entry("b", MediaKind::live));
  EXPECT_EQ(s.programmeTitle(), "");
  // "Haberler" and "Film" overlap, and the earlier entry wins. The expected titles need a virtual
  // clock that starts at 1000 or later but before 2000: "Haberler" is then on air, and 1000
  // seconds later it has ended while "Film" runs until 3000.
  s.setProgrammes({{"Sabah", 0, 900}, {"Haberler", 900, 2000}, {"Film", 950, 3000}});
  EXPECT_EQ(s.programmeTitle(), "Haberler");
  EXPECT_EQ(s.programmeRows().count(), 3);
  EXPECT_FALSE(s.guideEmpty());
  run(1000);
  EXPECT_EQ(s.programmeTitle(), "Film");
}

TEST_F(ScreenStateTest, EpisodesPanelShowsTheChosenSeasonOrTheLowestAndPlaysAChoice) {
  const CatalogItem playing = entry("e5", MediaKind::episode, 2, 5);
  PlayerScreenState& s = make(playing, entry("e6", MediaKind::episode, 2, 6));
  EXPECT_EQ(s.episodeLine(), "2. sezon · 5. bölüm");
  EXPECT_FALSE(s.showEpisodesButton());  // an empty list has no button
  s.setEpisodes({entry("e1", MediaKind::episode, 1, 1), entry("e4", MediaKind::episode, 2, 4),
                 playing, entry("e6", MediaKind::episode, 2, 6)});
  EXPECT_TRUE(s.showEpisodesButton());
  EXPECT_EQ(s.currentSeason(), 2);
  // Without a choice the playing episode's season is shown: e4, e5 and e6, with the playing e5 at
  // index 1.
  ASSERT_EQ(s.episodeRows().count(), 3);
  EXPECT_EQ(s.episodeRows().selectedIndex(), 1);
  EXPECT_EQ(s.seasonRows().rows()[1].title, "2. sezon");
  // Season 9 does not exist, so the panel falls to season 1. Its only row is e1, and as the
  // playing episode is not among the rows the selected index is -1.
  s.setSelectedSeason(9);
  EXPECT_EQ(s.currentSeason(), 1);
  EXPECT_EQ(s.episodeRows().count(), 1);
  EXPECT_EQ(s.episodeRows().selectedIndex(), -1);
  s.setEpisodesPanel(true);
  // The argument is a row of the season on show, not an index into the full episode list.
  s.chooseEpisode(0);
  EXPECT_FALSE(s.episodesPanel());
  EXPECT_EQ(selected, (std::vector<std::string>{"e1"}));
}

TEST_F(ScreenStateTest, ChoosingATrackReachesTheEngineAndClosesItsPanel) {
  PlayerScreenState& s = make(entry("m", MediaKind::movie));
  VLCPlaybackSnapshot tracks = playingAt(3);
  tracks.audio = {{1, "Türkçe"}, {2, "English"}};
  // The off entry is an ordinary row with id -1, so matching the current subtitle id marks it like
  // any other track.
  tracks.subtitles = {{-1, "Kapalı"}, {3, "Türkçe"}};
  tracks.audioID = 1;
  tracks.subtitleID = -1;
  sample(tracks);
  ASSERT_EQ(s.audioRows().count(), 2);
  EXPECT_EQ(s.audioRows().rows()[0].title, "Türkçe");
  EXPECT_EQ(s.audioRows().selectedIndex(), 0);
  EXPECT_EQ(s.subtitleRows().selectedIndex(), 0);  // "Kapalı" carries the check mark
  s.setAudioPanel(true);
  // Tracks are chosen by the engine's id, not by row: 2 is "English", which sits in row 1.
  s.chooseAudio(2);
  EXPECT_EQ(engine->count("audio 2"), 1);
  EXPECT_FALSE(s.audioPanel());
  s.setSubtitlesPanel(true);
  s.chooseSubtitle(3);
  EXPECT_EQ(engine->count("subtitle 3"), 1);
  EXPECT_FALSE(s.subtitlesPanel());
}

TEST_F(ScreenStateTest, SettingsMarkTheCurrentRateAndAspectAndStayOpen) {
  PlayerScreenState& s = make(entry("m", MediaKind::movie));
  // Collects every marked title, so comparing with a one-element list also proves that the
  // previous mark is gone. The static_cast is unchecked: pass only models that really are
  // PlayerRowsModel.
  auto selectedTitles = [](const QObject* model) {
    std::vector<QString> titles;
    for (const auto& row : static_cast<const PlayerRowsModel*>(model)->rows()) {
      if (row.selected) titles.push_back(row.title);
    }
    return titles;
  };
  EXPECT_EQ(selectedTitles(s.rates()), (std::vector<QString>{QStringLiteral("1×")}));
  EXPECT_EQ(selectedTitles(s.aspects()), (std::vector<QString>{QStringLiteral("Otomatik")}));
  s.setSettingsPanel(true);
  s.chooseAspect(1);
  s.chooseRate(4);
  EXPECT_EQ(selectedTitles(s.aspects()), (std::vector<QString>{QStringLiteral("16:9")}));
  EXPECT_EQ(selectedTitles(s.rates()), (std::vector<QString>{QStringLiteral("1.5×")}));
  EXPECT_TRUE(s.settingsPanel());
  EXPECT_EQ(s.arrowsHint(), "← →  10 sn sar");
}

TEST_F(ScreenStateTest, ARenewedRequestReopensOnlyForANewRevision) {
  PlayerScreenState& s = make(entry("m", MediaKind::movie));
  settle();
  // Counted after settle, so the loads of the first opening belong to the baseline.
  const std::size_t loads = engine->loads.size();
  PlaybackRequest renewed = s.playback();
  renewed.expiresAt += 3600;
  // The request differs in its expiry, but under the same revision nothing is loaded again. The
  // same request under a new revision then loads exactly once: the revision decides, not the
  // content.
  s.setPlayback(renewed, revision);
  EXPECT_EQ(engine->loads.size(), loads);
  s.setPlayback(renewed, UUID::random());
  EXPECT_EQ(engine->loads.size(), loads + 1);
}

TEST_F(ScreenStateTest, RetryFavouriteAndTheMenuShortcutsGoWhereTheyBelong) {
  PlayerScreenState& s = make(entry("m", MediaKind::movie));
  // Retry goes out through onSelect with the playing item, so the owner handles it like a fresh
  // choice.
  s.retry();
  EXPECT_EQ(selected, (std::vector<std::string>{"m"}));
  s.toggleFavorite();
  EXPECT_EQ(favorites, 1);
  EXPECT_EQ(s.favoriteLabel(), "Listeme ekle");
  s.setFavorite(true);
  EXPECT_EQ(s.favoriteLabel(), "Listemden çıkar");
  // Not consumed, which leaves the shortcut to the menu; a bare Space is the screen's own key and
  // pauses.
  EXPECT_FALSE(key(Qt::Key_Q, Qt::ControlModifier));
  EXPECT_TRUE(key(Qt::Key_Space));
  EXPECT_EQ(engine->count("pause"), 1);
  s.closePlayer();
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace velmora
