#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/player/player_keyboard_monitor.h"
#include "app/player/player_keys.h"
#include "app/player/player_rows_model.h"
#include "app/player_core/playback_controller.h"
#include "app/state/shared_items.h"
#include "core/model/catalog_item.h"
#include "core/model/playback_request.h"
#include "core/model/programme.h"
#include "core/model/uuid.h"

namespace velmora {

class QuickPlayerWindow;

// What the player screen hands back to whoever shows it (the root view connects them to the
// store). Every member may be empty.
struct PlayerScreenCallbacks {
  PlaybackController::RecoveryCallback onRecovery;
  std::function<void()> onFavorite;
  std::function<void()> onClose;
  std::function<void(const CatalogItem&)> onSelect;
  std::function<void(double position, double duration)> onPosition;
  std::function<void()> onWatched;
};

// One player screen: its inputs, its own view state (panels, keyboard navigation, focus,
// season, scrubbing) and the controller of its request, with every value the QML screen shows
// worked out here. QML binds to the properties and forwards the user's actions to the
// invokables; it decides nothing.
class PlayerScreenState final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the player host")

  Q_PROPERTY(QObject* controller READ controllerObject CONSTANT)
  // --- Inputs and what follows from them.
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString episodeLine READ episodeLine NOTIFY changed)
  Q_PROPERTY(bool live READ live NOTIFY changed)
  Q_PROPERTY(QString programmeTitle READ programmeTitle NOTIFY changed)
  Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY changed)
  Q_PROPERTY(QString favoriteLabel READ favoriteLabel NOTIFY changed)
  Q_PROPERTY(bool hasNextEpisode READ hasNextEpisode NOTIFY changed)
  Q_PROPERTY(QString nextEpisodeTitle READ nextEpisodeTitle NOTIFY changed)
  Q_PROPERTY(bool channelSwitchEnabled READ channelSwitchEnabled NOTIFY changed)
  Q_PROPERTY(bool showEpisodesButton READ showEpisodesButton NOTIFY changed)
  Q_PROPERTY(bool showGuideButton READ showGuideButton NOTIFY changed)
  Q_PROPERTY(bool guideEmpty READ guideEmpty NOTIFY changed)
  Q_PROPERTY(QString arrowsHint READ arrowsHint NOTIFY changed)
  // --- The screen's own state.
  Q_PROPERTY(bool audioPanel READ audioPanel WRITE setAudioPanel NOTIFY changed)
  Q_PROPERTY(bool subtitlesPanel READ subtitlesPanel WRITE setSubtitlesPanel NOTIFY changed)
  Q_PROPERTY(bool episodesPanel READ episodesPanel WRITE setEpisodesPanel NOTIFY changed)
  Q_PROPERTY(bool settingsPanel READ settingsPanel WRITE setSettingsPanel NOTIFY changed)
  Q_PROPERTY(bool guidePanel READ guidePanel WRITE setGuidePanel NOTIFY changed)
  Q_PROPERTY(bool anyPanelOpen READ anyPanelOpen NOTIFY changed)
  Q_PROPERTY(
      bool keyboardNavigation READ keyboardNavigation WRITE setKeyboardNavigation NOTIFY changed)
  Q_PROPERTY(QString focusedControl READ focusedControl WRITE setFocusedControl NOTIFY changed)
  Q_PROPERTY(int selectedSeason READ selectedSeason WRITE setSelectedSeason NOTIFY changed)
  Q_PROPERTY(int currentSeason READ currentSeason NOTIFY changed)
  Q_PROPERTY(bool scrubbing READ scrubbing NOTIFY changed)
  // --- Derived from the controller.
  Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY changed)
  Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY changed)
  Q_PROPERTY(double scrubberUpperBound READ scrubberUpperBound NOTIFY changed)
  Q_PROPERTY(double scrubberValue READ scrubberValue NOTIFY changed)
  Q_PROPERTY(bool scrubberEnabled READ scrubberEnabled NOTIFY changed)
  Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
  Q_PROPERTY(QString scrubberValueText READ scrubberValueText NOTIFY changed)
  Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
  Q_PROPERTY(QString playIcon READ playIcon NOTIFY changed)
  Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
  Q_PROPERTY(QString muteIcon READ muteIcon NOTIFY changed)
  Q_PROPERTY(QString muteLabel READ muteLabel NOTIFY changed)
  Q_PROPERTY(QString countdownText READ countdownText NOTIFY changed)
  // --- Lists.
  Q_PROPERTY(QObject* audioTracks READ audioTracks CONSTANT)
  Q_PROPERTY(QObject* subtitleTracks READ subtitleTracks CONSTANT)
  Q_PROPERTY(QObject* seasons READ seasons CONSTANT)
  Q_PROPERTY(QObject* episodes READ episodes CONSTANT)
  Q_PROPERTY(QObject* programmes READ programmes CONSTANT)
  Q_PROPERTY(QObject* rates READ rates CONSTANT)
  Q_PROPERTY(QObject* aspects READ aspects CONSTANT)

 public:
  // The playback rates of the settings panel, in display order.
  static const std::vector<double>& playbackRates();
  static const std::vector<QString>& aspectLabels();

  // Builds the controller (no engine call yet). `engine` null: a libvlc session.
  PlayerScreenState(PlaybackRequest request, UUID revision, PlaybackEnvironment environment,
                    std::shared_ptr<PlaybackEngine> engine = nullptr, QObject* parent = nullptr);
  ~PlayerScreenState() override;

  // --- Inputs, set by whoever shows the screen.
  void setCallbacks(PlayerScreenCallbacks callbacks);
  // A fresh request for the same screen: a changed expiry renews it, a changed revision opens
  // the request again.
  void setPlayback(PlaybackRequest request, UUID revision);
  void setFavorite(bool favorite);
  void setEpisodes(std::vector<CatalogItem> episodes);
  // The store's own list of the line-up, compared by identity: a line-up of 50,000 channels is
  // never copied or compared item by item on the user interface's thread.
  void setLiveChannels(SharedItems channels);
  const SharedItems& liveChannels() const { return liveChannels_; }
  void setProgrammes(std::vector<Programme> programmes);

  PlaybackController& controller() const { return *controller_; }
  QObject* controllerObject() const { return controller_.get(); }
  const PlaybackRequest& playback() const { return playback_; }
  const PlayerKeyboardMonitor& keyboard() const { return keyboard_; }
  PlayerKeys::Context keyContext() const;

  // --- Life cycle: the QML screen calls these when it is shown and when it goes away.
  Q_INVOKABLE void appear(QQuickWindow* window);
  Q_INVOKABLE void disappear();

  // --- Actions.
  Q_INVOKABLE void closePlayer();
  Q_INVOKABLE void toggleFavorite();
  Q_INVOKABLE void switchChannel(int delta);
  Q_INVOKABLE void seekBy(double delta);
  Q_INVOKABLE void beginScrub();
  Q_INVOKABLE void moveScrub(double seconds);
  Q_INVOKABLE void endScrub();
  Q_INVOKABLE void chooseAudio(int id);
  Q_INVOKABLE void chooseSubtitle(int id);
  Q_INVOKABLE void chooseEpisode(int row);
  Q_INVOKABLE void chooseRate(int row);
  Q_INVOKABLE void chooseAspect(int row);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void closePanels();
  Q_INVOKABLE void markActivity();
  // The pointer over the video: entering ends keyboard navigation; every move is activity.
  Q_INVOKABLE void videoEntered();
  // A press waits for the double-click interval before it toggles play; a double click
  // cancels that and toggles full screen instead.
  Q_INVOKABLE void videoPressed();
  Q_INVOKABLE void videoDoubleClicked();
  // The key map; true when the player consumed the key.
  Q_INVOKABLE bool handleKey(int key, int modifiers);

  // --- Properties.
  QString title() const;
  QString episodeLine() const;
  bool live() const { return playback_.item.kind == MediaKind::live; }
  QString programmeTitle() const;
  bool isFavorite() const { return favorite_; }
  QString favoriteLabel() const;
  bool hasNextEpisode() const { return playback_.nextEpisode.has_value(); }
  QString nextEpisodeTitle() const;
  bool channelSwitchEnabled() const { return liveChannels_.size() >= 2; }
  bool showEpisodesButton() const;
  bool showGuideButton() const;
  bool guideEmpty() const { return programmeList_.empty(); }
  QString arrowsHint() const;

  bool audioPanel() const { return audioPanel_; }
  bool subtitlesPanel() const { return subtitlesPanel_; }
  bool episodesPanel() const { return episodesPanel_; }
  bool settingsPanel() const { return settingsPanel_; }
  bool guidePanel() const { return guidePanel_; }
  void setAudioPanel(bool open) { setPanel(audioPanel_, open); }
  void setSubtitlesPanel(bool open) { setPanel(subtitlesPanel_, open); }
  void setEpisodesPanel(bool open) { setPanel(episodesPanel_, open); }
  void setSettingsPanel(bool open) { setPanel(settingsPanel_, open); }
  void setGuidePanel(bool open) { setPanel(guidePanel_, open); }
  bool anyPanelOpen() const;
  bool keyboardNavigation() const { return keyboardNavigation_; }
  void setKeyboardNavigation(bool on);
  QString focusedControl() const { return focusedControl_; }
  void setFocusedControl(const QString& control);
  int selectedSeason() const { return selectedSeason_; }
  void setSelectedSeason(int season);
  int currentSeason() const;
  bool scrubbing() const { return scrubbing_; }

  bool controlsShown() const;
  bool showSpinner() const;
  double scrubberUpperBound() const;
  double scrubberValue() const;
  bool scrubberEnabled() const;
  QString elapsedText() const;
  QString scrubberValueText() const;
  QString durationText() const;
  QString playIcon() const;
  QString playLabel() const;
  QString muteIcon() const;
  QString muteLabel() const;
  QString countdownText() const;

  QObject* audioTracks() const { return audioTracks_.get(); }
  QObject* subtitleTracks() const { return subtitleTracks_.get(); }
  QObject* seasons() const { return seasons_.get(); }
  QObject* episodes() const { return episodes_.get(); }
  QObject* programmes() const { return programmes_.get(); }
  QObject* rates() const { return rates_.get(); }
  QObject* aspects() const { return aspects_.get(); }
  const PlayerRowsModel& audioRows() const { return *audioTracks_; }
  const PlayerRowsModel& subtitleRows() const { return *subtitleTracks_; }
  const PlayerRowsModel& episodeRows() const { return *episodes_; }
  const PlayerRowsModel& seasonRows() const { return *seasons_; }
  const PlayerRowsModel& programmeRows() const { return *programmes_; }

 Q_SIGNALS:
  void changed();

 private:
  void run(PlayerKeys::Command command);
  void setPanel(bool& flag, bool open);
  void panelsChanged(bool wasOpen);
  void controlsVisibilityChanged();
  bool fullScreen() const;
  void select(const CatalogItem& item);
  void refreshTracks();
  void refreshEpisodes();
  void refreshProgrammes();
  void refreshSettings();

  PlaybackRequest playback_;
  UUID revision_;
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<PlaybackController> controller_;
  PlayerScreenCallbacks callbacks_;
  bool favorite_ = false;
  std::vector<CatalogItem> episodeList_;
  SharedItems liveChannels_;
  std::vector<Programme> programmeList_;

  bool audioPanel_ = false;
  bool subtitlesPanel_ = false;
  bool episodesPanel_ = false;
  bool settingsPanel_ = false;
  bool guidePanel_ = false;
  bool keyboardNavigation_ = false;
  QString focusedControl_;
  int selectedSeason_ = 0;
  bool scrubbing_ = false;
  double seekDraft_ = 0;

  bool appeared_ = false;
  PlayerKeyboardMonitor keyboard_;
  QPointer<QQuickWindow> window_;
  std::unique_ptr<QuickPlayerWindow> playerWindow_;
  QTimer singleClick_;

  std::unique_ptr<PlayerRowsModel> audioTracks_;
  std::unique_ptr<PlayerRowsModel> subtitleTracks_;
  std::unique_ptr<PlayerRowsModel> seasons_;
  std::unique_ptr<PlayerRowsModel> episodes_;
  std::unique_ptr<PlayerRowsModel> programmes_;
  std::unique_ptr<PlayerRowsModel> rates_;
  std::unique_ptr<PlayerRowsModel> aspects_;
};

}  // namespace velmora
