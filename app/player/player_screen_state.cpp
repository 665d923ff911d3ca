/*
 * Turns one playback request into the values a player screen shows, and the user's clicks and keys
 * into calls on a PlaybackController or on the host's callbacks. Controller signals enter through
 * the connections made in the constructor, rebuild the row models where rows depend on them, and
 * end in the shared `changed` signal, after which QML reads the getters again. Picking another
 * episode or channel does not alter the request here: the choice goes out through onSelect and the
 * host decides what follows. The order of use is construction, setCallbacks(), appear() and then
 * disappear(), which also closes the controller. Panels and scrubbing both hold the controls open
 * through paired beginInteraction() and endInteraction() calls.
 */
#include "app/player/player_screen_state.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QStyleHints>

#include <algorithm>

#include "app/player/player_screen_logic.h"
#include "app/player_video/quick_player_window.h"

namespace velmora {

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// The seconds go through toInt64() because a plain cast of a NaN or an out-of-range double is
// undefined; a NaN date therefore shows the local time of the Unix epoch.
QString clockTime(Date date) {
  const auto unix = PlayerScreenLogic::toInt64(unixSecondsFromDate(date));
  return QDateTime::fromSecsSinceEpoch(unix).toLocalTime().toString(QStringLiteral("HH:mm"));
}

}  // namespace

// A row number in the settings panel is an index into this list, for refreshSettings() and
// chooseRate() alike, so both follow a change of order. The present values are exact in binary,
// which lets refreshSettings() find the current rate with ==.
const std::vector<double>& PlayerScreenState::playbackRates() {
  static const std::vector<double> rates{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
  return rates;
}

// These texts are more than labels: chooseAspect() passes them to the controller and
// refreshSettings() compares them with aspectText(). Rewording one changes the value the
// controller receives.
const std::vector<QString>& PlayerScreenState::aspectLabels() {
  static const std::vector<QString> labels{QStringLiteral("Otomatik"), QStringLiteral("16:9"),
                                           QStringLiteral("4:3")};
  return labels;
}

// The initialisers read `request` and `environment` while both are still whole; the body then
// moves them into the controller. That is why the controller is built in the body and why
// playback_ and clock_ are copies.
PlayerScreenState::PlayerScreenState(PlaybackRequest request, UUID revision,
                                     PlaybackEnvironment environment,
                                     std::shared_ptr<PlaybackEngine> engine, QObject* parent)
    : QObject(parent),
      playback_(request),
      revision_(revision),
      clock_(environment.clock),
      selectedSeason_(PlayerScreenLogic::toInt(static_cast<double>(request.item.season))),
      audioTracks_(std::make_unique<PlayerRowsModel>()),
      subtitleTracks_(std::make_unique<PlayerRowsModel>()),
      seasons_(std::make_unique<PlayerRowsModel>()),
      episodes_(std::make_unique<PlayerRowsModel>()),
      programmes_(std::make_unique<PlayerRowsModel>()),
      rates_(std::make_unique<PlayerRowsModel>()),
      aspects_(std::make_unique<PlayerRowsModel>()) {
  controller_ = std::make_unique<PlaybackController>(std::move(request), std::move(environment),
                                                     std::move(engine));
  PlaybackController* c = controller_.get();
  // One signal serves every changing property, so a position update makes QML read them all again.
  // Getters should therefore stay cheap.
  auto notify = [this] { Q_EMIT changed(); };
  for (auto signal : {&PlaybackController::playingChanged, &PlaybackController::openingChanged,
                      &PlaybackController::endedChanged, &PlaybackController::positionChanged,
                      &PlaybackController::durationChanged, &PlaybackController::seekableChanged,
                      &PlaybackController::errorChanged, &PlaybackController::countdownChanged,
                      &PlaybackController::volumeChanged, &PlaybackController::mutedChanged}) {
    connect(c, signal, this, notify);
  }
  // The selected mark is stored inside each row, so a change of the chosen id needs new rows just
  // as a change of the list does.
  for (auto signal :
       {&PlaybackController::audioTracksChanged, &PlaybackController::subtitleTracksChanged,
        &PlaybackController::audioIDChanged, &PlaybackController::subtitleIDChanged}) {
    connect(c, signal, this, [this] { refreshTracks(); });
  }
  connect(c, &PlaybackController::rateChanged, this, [this] { refreshSettings(); });
  connect(c, &PlaybackController::aspectChanged, this, [this] { refreshSettings(); });
  // The pointer is dealt with before `changed` goes out, so QML reacts to the new visibility
  // afterwards.
  connect(c, &PlaybackController::controlsVisibleChanged, this, [this] {
    controlsVisibilityChanged();
    Q_EMIT changed();
  });

  singleClick_.setSingleShot(true);
  connect(&singleClick_, &QTimer::timeout, this, [this] { controller_->togglePlay(); });

  // Fills the models that depend on the controller, since no signal has fired yet. The season,
  // episode and programme models stay empty until their setters run.
  refreshTracks();
  refreshSettings();
}

// disappear() does nothing on a screen that never appeared, hence the separate close(). After an
// appearance close() runs twice, so it has to tolerate repetition. Closing here also comes before
// member destruction, which would release playerWindow_ ahead of controller_.
PlayerScreenState::~PlayerScreenState() {
  disappear();
  controller_->close();
}

// onSelect, onClose and onFavorite are looked up at each use, so a later replacement takes effect
// for them at once. The copies that appear() gave the controller, onNext among them, stay as they
// were.
void PlayerScreenState::setCallbacks(PlayerScreenCallbacks callbacks) {
  callbacks_ = std::move(callbacks);
}

// --- Inputs ---------------------------------------------------------------------------------

void PlayerScreenState::setPlayback(PlaybackRequest request, UUID revision) {
  // Both comparisons need the old values, so they come before playback_ and revision_ are
  // overwritten.
  const bool renewed = request.expiresAt != playback_.expiresAt;
  const bool reopened = revision != revision_;
  playback_ = request;
  revision_ = revision;
  if (renewed) controller_->updateExpiry(request.expiresAt);
  // The move comes last because the expiry is still read from `request` one step earlier;
  // playback_ already holds its own copy.
  if (reopened) controller_->open(std::move(request));
  // The playing mark in the episode rows is taken from playback_.item, which may just have
  // changed.
  refreshEpisodes();
  Q_EMIT changed();
}

void PlayerScreenState::setFavorite(bool favorite) {
  if (favorite_ == favorite) return;
  favorite_ = favorite;
  Q_EMIT changed();
}

void PlayerScreenState::setEpisodes(std::vector<CatalogItem> episodes) {
  if (episodeList_ == episodes) return;
  episodeList_ = std::move(episodes);
  refreshEpisodes();
  Q_EMIT changed();
}

void PlayerScreenState::setLiveChannels(SharedItems channels) {
  if (liveChannels_.isSameList(channels)) return;
  liveChannels_ = std::move(channels);
  Q_EMIT changed();
}

void PlayerScreenState::setProgrammes(std::vector<Programme> programmes) {
  if (programmeList_ == programmes) return;
  programmeList_ = std::move(programmes);
  refreshProgrammes();
  Q_EMIT changed();
}

// --- Life cycle -----------------------------------------------------------------------------

void PlayerScreenState::appear(QQuickWindow* window) {
  // A second call is stopped by appeared_. disappear() resets that flag but also closes the
  // controller, so from then on the isClosed() test is what refuses a restart.
  if (appeared_ || controller_->isClosed()) return;
  appeared_ = true;
  window_ = window;
  // Without a window the controller still starts, but gets no player window.
  if (window != nullptr) {
    playerWindow_ = std::make_unique<QuickPlayerWindow>(window);
    controller_->setWindow(playerWindow_.get());
  }
  // The controller keeps the callbacks of its first appearance.
  controller_->onPosition = callbacks_.onPosition;
  controller_->onWatched = callbacks_.onWatched;
  // The automatic move to the next episode takes the same way out as a manual choice in select().
  controller_->onNext = callbacks_.onSelect;
  controller_->onRecovery = callbacks_.onRecovery;
  // Started after the window and the callbacks are set, so nothing that happens during the start
  // can miss them.
  controller_->start();
  // The key handler may outlive this object; the QPointer then reads null and the key is reported
  // as not consumed.
  QPointer<PlayerScreenState> self(this);
  keyboard_.start(window, controller_.get(), [self](const QKeyEvent& event) {
    return self && self->handleKey(event.key(), static_cast<int>(event.modifiers()));
  });
}

// The key monitor and the click timer stop before the controller closes, so a pending single click
// cannot call togglePlay() on a closed controller.
void PlayerScreenState::disappear() {
  if (!appeared_) return;
  appeared_ = false;
  keyboard_.stop();
  singleClick_.stop();
  controller_->close();
}

// --- Actions --------------------------------------------------------------------------------

void PlayerScreenState::select(const CatalogItem& item) {
  if (callbacks_.onSelect) callbacks_.onSelect(item);
}

// The callback comes last: the host may take the screen down in response, and no member is touched
// here afterwards.
void PlayerScreenState::closePlayer() {
  controller_->close();
  if (callbacks_.onClose) callbacks_.onClose();
}

void PlayerScreenState::toggleFavorite() {
  markActivity();
  if (callbacks_.onFavorite) callbacks_.onFavorite();
}

void PlayerScreenState::switchChannel(int delta) {
  const std::optional<std::size_t> target =
      PlayerScreenLogic::switchChannelTarget(liveChannels_.items(), playback_.item, delta);
  if (!target) return;
  // A copy, not a reference: onSelect may lead the host to call setLiveChannels(), which would
  // replace the list while the item is still in use.
  const CatalogItem channel = liveChannels_.items()[*target];
  controller_->cancelAutoAdvance();
  select(channel);
}

void PlayerScreenState::seekBy(double delta) {
  // The controller clamps to the media's range and ignores live items.
  controller_->seek(controller_->position() + delta);
}

void PlayerScreenState::beginScrub() {
  // The draft starts where the handle already stands, so grabbing it causes no jump. The same cap
  // applies as in scrubberValue().
  seekDraft_ = std::min(scrubberUpperBound(), controller_->position());
  controller_->beginInteraction();
  scrubbing_ = true;
  Q_EMIT changed();
}

// Moves the draft alone; the media is not sought until endScrub(), so a long drag costs one seek.
// Moves outside a scrub are ignored.
void PlayerScreenState::moveScrub(double seconds) {
  if (!scrubbing_) return;
  seekDraft_ = seconds;
  Q_EMIT changed();
}

void PlayerScreenState::endScrub() {
  // Without this check a stray release would seek to an old draft and call endInteraction() with
  // no matching beginInteraction().
  if (!scrubbing_) return;
  controller_->seek(seekDraft_);
  controller_->endInteraction();
  scrubbing_ = false;
  Q_EMIT changed();
}

// Takes the track's own id, which refreshTracks() puts in the row, and not a row number as
// chooseRate() and chooseAspect() do.
void PlayerScreenState::chooseAudio(int id) {
  controller_->selectAudioTrack(id);
  setAudioPanel(false);
}

void PlayerScreenState::chooseSubtitle(int id) {
  controller_->selectSubtitleTrack(id);
  setSubtitlesPanel(false);
}

// `row` counts the shown season's episodes only, with the same filter and order as
// refreshEpisodes(). With seasons 1, 1, 2, 2 in the list, season 2 shown and row 1, the third
// entry gets index 0 and is passed over, the fourth gets index 1 and is chosen. A row past the end
// selects nothing.
void PlayerScreenState::chooseEpisode(int row) {
  const std::optional<std::int64_t> season =
      PlayerScreenLogic::currentSeason(selectedSeason_, PlayerScreenLogic::seasons(episodeList_));
  if (!season || row < 0) return;
  int index = 0;
  for (const CatalogItem& episode : episodeList_) {
    if (episode.season != *season) continue;
    if (index++ != row) continue;
    // Copied because the callback behind select() may replace episodeList_ through setEpisodes().
    const CatalogItem chosen = episode;
    setEpisodesPanel(false);
    controller_->cancelAutoAdvance();
    select(chosen);
    return;
  }
}

// The mark in the list does not move here; it follows when rateChanged leads to refreshSettings().
// The panel stays open, unlike after a choice of track or episode.
void PlayerScreenState::chooseRate(int row) {
  const auto& rates = playbackRates();
  if (row < 0 || static_cast<std::size_t>(row) >= rates.size()) return;
  controller_->setRate(rates[static_cast<std::size_t>(row)]);
}

void PlayerScreenState::chooseAspect(int row) {
  const auto& labels = aspectLabels();
  if (row < 0 || static_cast<std::size_t>(row) >= labels.size()) return;
  controller_->setAspect(labels[static_cast<std::size_t>(row)]);
}

// Asks the host for the same item again through onSelect instead of reopening the controller
// directly.
void PlayerScreenState::retry() {
  select(playback_.item);
}

void PlayerScreenState::closePanels() {
  // Must be read before the flags are cleared, since panelsChanged() works from the difference.
  // With no panel open beforehand, no interaction is ended.
  const bool wasOpen = anyPanelOpen();
  audioPanel_ = subtitlesPanel_ = episodesPanel_ = settingsPanel_ = guidePanel_ = false;
  panelsChanged(wasOpen);
}

void PlayerScreenState::markActivity() {
  controller_->markActivity();
}

void PlayerScreenState::videoEntered() {
  setKeyboardNavigation(false);
  markActivity();
}

void PlayerScreenState::videoPressed() {
  markActivity();
  // The interval is read at each press, so a changed system setting applies from the next click.
  // Starting a running timer restarts it.
  singleClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void PlayerScreenState::videoDoubleClicked() {
  markActivity();
  singleClick_.stop();
  controller_->toggleFullScreen();
}

// Takes the controller's own controlsVisible() and not controlsShown(), which also counts panels,
// focus and keyboard navigation; those reach the key map as separate fields.
PlayerKeys::Context PlayerScreenState::keyContext() const {
  PlayerKeys::Context context;
  context.live = live();
  context.anyPanelOpen = anyPanelOpen();
  context.keyboardNavigation = keyboardNavigation_;
  context.focusedControl = focusedControl_.toStdString();
  context.countdownRunning = controller_->hasCountdown();
  context.playing = controller_->playing();
  context.controlsVisible = controller_->controlsVisible();
  context.fullScreen = fullScreen();
  return context;
}

// The decision is complete before the command runs, so the returned value does not depend on what
// the command changes.
bool PlayerScreenState::handleKey(int key, int modifiers) {
  const PlayerKeys::Decision decision =
      PlayerKeys::decide(PlayerKeys::fromQt(key, Qt::KeyboardModifiers(modifiers)), keyContext());
  run(decision.command);
  return decision.consumed;
}

// The first switch handles commands that leave keyboard navigation alone or begin it. Whatever it
// does not list falls through to the second part, which ends keyboard navigation first. A new
// command without a case of its own would thus switch navigation off and do nothing else, and the
// default labels keep the compiler from pointing it out.
void PlayerScreenState::run(PlayerKeys::Command command) {
  using Command = PlayerKeys::Command;
  switch (command) {
    case Command::none: return;
    case Command::toggleFullScreen: controller_->toggleFullScreen(); return;
    case Command::beginKeyboardNavigation:
      setKeyboardNavigation(true);
      markActivity();
      return;
    case Command::togglePlay: controller_->togglePlay(); return;
    case Command::seekBackward: seekBy(-10); return;
    case Command::seekForward: seekBy(10); return;
    case Command::previousChannel: switchChannel(-1); return;
    case Command::nextChannel: switchChannel(1); return;
    case Command::markActivity: markActivity(); return;
    default: break;
  }
  // A rung of the Esc ladder.
  setKeyboardNavigation(false);
  switch (command) {
    case Command::closePanels: closePanels(); return;
    case Command::cancelCountdown: controller_->cancelAutoAdvance(); return;
    // Keyboard navigation is already off at this point, which matters: controlsVisibilityChanged()
    // leaves the pointer visible while it is on.
    case Command::hideControls: controller_->hideControlsIfIdle(); return;
    case Command::leaveFullScreen: controller_->toggleFullScreen(); return;
    case Command::closePlayer: closePlayer(); return;
    default: return;
  }
}

// --- Panels, focus and the controls' visibility ---------------------------------------------

bool PlayerScreenState::anyPanelOpen() const {
  return audioPanel_ || subtitlesPanel_ || episodesPanel_ || settingsPanel_ || guidePanel_;
}

// `flag` is one of the five panel members. Opening one does not close the others, so several can
// be open together.
void PlayerScreenState::setPanel(bool& flag, bool open) {
  if (flag == open) return;
  const bool wasOpen = anyPanelOpen();
  flag = open;
  panelsChanged(wasOpen);
}

// Interaction follows the group and not the single panel. Opening audio begins it, opening
// settings as well changes nothing, closing audio still leaves it held, and closing settings ends
// it. Calling begin or end per panel would break that pairing.
void PlayerScreenState::panelsChanged(bool wasOpen) {
  const bool open = anyPanelOpen();
  // An open panel keeps the controls from hiding.
  if (open && !wasOpen) controller_->beginInteraction();
  if (!open && wasOpen) controller_->endInteraction();
  Q_EMIT changed();
}

void PlayerScreenState::setKeyboardNavigation(bool on) {
  if (keyboardNavigation_ == on) return;
  keyboardNavigation_ = on;
  Q_EMIT changed();
}

void PlayerScreenState::setFocusedControl(const QString& control) {
  if (focusedControl_ == control) return;
  focusedControl_ = control;
  Q_EMIT changed();
}

// Stores the wish unchecked; currentSeason() settles it against the seasons that exist. Both
// season and episode rows are rebuilt, because the mark moves and the episodes differ.
void PlayerScreenState::setSelectedSeason(int season) {
  if (selectedSeason_ == season) return;
  selectedSeason_ = season;
  refreshEpisodes();
  Q_EMIT changed();
}

// The season really shown, which can differ from selectedSeason_ when the list lacks that one. It
// is 0 when there is no season to show.
int PlayerScreenState::currentSeason() const {
  const std::optional<std::int64_t> season =
      PlayerScreenLogic::currentSeason(selectedSeason_, PlayerScreenLogic::seasons(episodeList_));
  return season ? PlayerScreenLogic::toInt(static_cast<double>(*season)) : 0;
}

// Hides the pointer together with the controls. During keyboard navigation the controls remain on
// screen even if the controller has hidden its own, so the pointer is left alone.
void PlayerScreenState::controlsVisibilityChanged() {
  if (controller_->controlsVisible() || keyboardNavigation_) return;
  // Only while the player's window is the focused one (neither: equal too).
  if (QGuiApplication::focusWindow() != window_.data()) return;
  keyboard_.hideCursorUntilMouseMoves();
}

// window_ is a QPointer and becomes null when the window is destroyed; that reads as not full
// screen.
bool PlayerScreenState::fullScreen() const {
  return window_ && window_->visibility() == QWindow::FullScreen;
}

// --- Derived values -------------------------------------------------------------------------

QString PlayerScreenState::title() const {
  return qs(playback_.item.title);
}

QString PlayerScreenState::episodeLine() const {
  return qs(PlayerScreenLogic::episodeLine(playback_.item));
}

QString PlayerScreenState::programmeTitle() const {
  // No timer marks the change from one programme to the next: the title is worked out from the
  // clock each time QML reads it, which any `changed` brings about. Without a clock it stays
  // empty.
  if (!live() || !clock_) return {};
  const Programme* programme = PlayerScreenLogic::currentProgramme(programmeList_, clock_->now());
  return programme ? qs(programme->title) : QString();
}

QString PlayerScreenState::favoriteLabel() const {
  return favorite_ ? QStringLiteral("Listemden çıkar") : QStringLiteral("Listeme ekle");
}

QString PlayerScreenState::nextEpisodeTitle() const {
  return playback_.nextEpisode ? qs(playback_.nextEpisode->title) : QStringLiteral("Sonraki bölüm");
}

bool PlayerScreenState::showEpisodesButton() const {
  return PlayerScreenLogic::panelPresence(playback_.item.kind, !episodeList_.empty()).episodes;
}

bool PlayerScreenState::showGuideButton() const {
  return PlayerScreenLogic::panelPresence(playback_.item.kind, !episodeList_.empty()).guide;
}

QString PlayerScreenState::arrowsHint() const {
  return qs(PlayerScreenLogic::arrowsHint(live()));
}

bool PlayerScreenState::controlsShown() const {
  return PlayerScreenLogic::controlsShown(controller_->controlsVisible(), keyboardNavigation_,
                                          !focusedControl_.isEmpty(), anyPanelOpen(),
                                          controller_->hasCountdown());
}

bool PlayerScreenState::showSpinner() const {
  return controller_->opening() && !controller_->hasError();
}

double PlayerScreenState::scrubberUpperBound() const {
  return PlayerScreenLogic::scrubberUpperBound(controller_->duration());
}

double PlayerScreenState::scrubberValue() const {
  // During a scrub the draft wins, so position updates from the running media do not pull the
  // handle away from the user.
  return scrubbing_ ? seekDraft_ : std::min(scrubberUpperBound(), controller_->position());
}

// The duration is tested separately because the scrubber's range is at least 1 even when the
// duration is 0, so the range alone would look usable.
bool PlayerScreenState::scrubberEnabled() const {
  return controller_->seekable() && controller_->duration() > 0;
}

// Uses the uncapped position, unlike scrubberValueText(). With a duration of 0 and a position of
// 75 this reads "1:15", while the capped value gives "0:01".
QString PlayerScreenState::elapsedText() const {
  return qs(PlayerScreenLogic::formatTime(scrubbing_ ? seekDraft_ : controller_->position()));
}

QString PlayerScreenState::scrubberValueText() const {
  return qs(PlayerScreenLogic::formatTime(scrubberValue()));
}

QString PlayerScreenState::durationText() const {
  return qs(PlayerScreenLogic::formatTime(controller_->duration()));
}

QString PlayerScreenState::playIcon() const {
  return controller_->playing() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString PlayerScreenState::playLabel() const {
  return controller_->playing() ? QStringLiteral("Duraklat") : QStringLiteral("Oynat");
}

QString PlayerScreenState::muteIcon() const {
  return qs(PlayerScreenLogic::muteIcon(controller_->muted(), controller_->volume()));
}

QString PlayerScreenState::muteLabel() const {
  return qs(PlayerScreenLogic::muteLabel(controller_->muted()));
}

QString PlayerScreenState::countdownText() const {
  return controller_->hasCountdown()
             ? qs(PlayerScreenLogic::countdownLine(controller_->countdownValue()))
             : QString();
}

// --- Lists ----------------------------------------------------------------------------------

void PlayerScreenState::refreshTracks() {
  // Row ids are the tracks' own ids, which chooseAudio() and chooseSubtitle() expect back.
  auto rowsOf = [](const std::vector<PlayerTrack>& tracks, int selected) {
    std::vector<PlayerRowsModel::Row> rows;
    rows.reserve(tracks.size());
    for (const PlayerTrack& track : tracks) {
      rows.push_back({track.id, qs(track.title), {}, track.id == selected, 0});
    }
    return rows;
  };
  audioTracks_->setRows(rowsOf(controller_->audioTracks(), controller_->audioID()));
  subtitleTracks_->setRows(rowsOf(controller_->subtitleTracks(), controller_->subtitleID()));
  Q_EMIT changed();
}

void PlayerScreenState::refreshEpisodes() {
  const std::vector<std::int64_t> numbers = PlayerScreenLogic::seasons(episodeList_);
  const std::optional<std::int64_t> current =
      PlayerScreenLogic::currentSeason(selectedSeason_, numbers);
  std::vector<PlayerRowsModel::Row> seasonRows;
  for (std::int64_t number : numbers) {
    // `current` is an optional: when empty it equals no number, so no season is marked. The id is
    // clamped to int, while the last field holds the number as a double.
    seasonRows.push_back({PlayerScreenLogic::toInt(static_cast<double>(number)),
                          qs(std::to_string(number) + ". sezon"),
                          {},
                          current == number,
                          static_cast<double>(number)});
  }
  seasons_->setRows(std::move(seasonRows));

  std::vector<PlayerRowsModel::Row> rows;
  const std::string playing = playback_.item.key();
  // With no season to show, the empty list is still handed to the model below, which clears the
  // earlier rows.
  if (current) {
    int index = 0;
    for (const CatalogItem& episode : episodeList_) {
      if (episode.season != *current) continue;
      // The id is the position within the season, not within episodeList_, and is what
      // chooseEpisode() takes as `row`. Changing the filter or order in one place requires the
      // same change in the other.
      rows.push_back({index++, qs(episode.title), qs(std::to_string(episode.episode) + ". bölüm"),
                      episode.key() == playing, static_cast<double>(episode.episode)});
    }
  }
  episodes_->setRows(std::move(rows));
}

// No row is marked as current, and the times become local-time text here, once per new list.
void PlayerScreenState::refreshProgrammes() {
  std::vector<PlayerRowsModel::Row> rows;
  int index = 0;
  for (const Programme& programme : programmeList_) {
    rows.push_back(
        {index++, qs(programme.title),
         clockTime(programme.startsAt) + QStringLiteral(" – ") + clockTime(programme.endsAt), false,
         0});
  }
  programmes_->setRows(std::move(rows));
}

void PlayerScreenState::refreshSettings() {
  std::vector<PlayerRowsModel::Row> rateRows;
  // The default locale decides the decimal sign, so 1.25 can read "1,25×".
  const QLocale locale;
  int index = 0;
  for (double rate : playbackRates()) {
    // A rate that is not in playbackRates() leaves every row unmarked.
    rateRows.push_back({index++,
                        locale.toString(rate) + QStringLiteral("×"),
                        {},
                        controller_->rate() == rate,
                        rate});
  }
  rates_->setRows(std::move(rateRows));
  std::vector<PlayerRowsModel::Row> aspectRows;
  index = 0;
  // The aspect is matched by its text, so a row is marked when aspectText() returns exactly one of
  // these labels.
  for (const QString& label : aspectLabels()) {
    aspectRows.push_back({index++, label, {}, controller_->aspectText() == label, 0});
  }
  aspects_->setRows(std::move(aspectRows));
  Q_EMIT changed();
}

}  // namespace velmora
