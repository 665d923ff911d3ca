import QtQuick
import QtQuick.Layouts

// The right end of the transport row: a button per panel (each panel opens above its button)
// and the full-screen button.
RowLayout {
    id: group
    required property var player
    spacing: 8

    PlayerToolButton {
        id: audioButton
        symbol: "waveform"
        label: "Ses parçaları"
        panelShown: group.player.audioPanel
        onClicked: group.player.audioPanel = true
        TrackListPanel {
            objectName: "audioPanel"
            title: "Ses"
            tracks: group.player.audioTracks
            shown: group.player.audioPanel
            onDismissed: group.player.audioPanel = false
            onChosen: id => group.player.chooseAudio(id)
        }
    }
    PlayerToolButton {
        symbol: "captions.bubble"
        label: "Altyazılar"
        panelShown: group.player.subtitlesPanel
        onClicked: group.player.subtitlesPanel = true
        TrackListPanel {
            objectName: "subtitlesPanel"
            title: "Altyazı"
            tracks: group.player.subtitleTracks
            shown: group.player.subtitlesPanel
            onDismissed: group.player.subtitlesPanel = false
            onChosen: id => group.player.chooseSubtitle(id)
        }
    }
    PlayerToolButton {
        visible: group.player.showEpisodesButton
        symbol: "rectangle.stack"
        label: "Sezonlar ve bölümler"
        panelShown: group.player.episodesPanel
        onClicked: group.player.episodesPanel = true
        EpisodesPanel {
            objectName: "episodesPanel"
            player: group.player
            shown: group.player.episodesPanel
            onDismissed: group.player.episodesPanel = false
        }
    }
    PlayerToolButton {
        visible: group.player.showGuideButton
        symbol: "calendar"
        label: "Yayın akışı"
        panelShown: group.player.guidePanel
        onClicked: group.player.guidePanel = true
        GuidePanel {
            objectName: "guidePanel"
            player: group.player
            shown: group.player.guidePanel
            onDismissed: group.player.guidePanel = false
        }
    }
    PlayerToolButton {
        symbol: "slider.horizontal.3"
        label: "Oynatıcı ayarları"
        panelShown: group.player.settingsPanel
        onClicked: group.player.settingsPanel = true
        SettingsPanel {
            objectName: "settingsPanel"
            player: group.player
            shown: group.player.settingsPanel
            onDismissed: group.player.settingsPanel = false
        }
    }
    PlayerToolButton {
        symbol: "arrow.up.left.and.arrow.down.right"
        label: "Tam ekran"
        onClicked: group.player.controller.toggleFullScreen()
    }
}
