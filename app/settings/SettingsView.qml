import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.App
import Velmora.Style as Style

// The settings window's content: the poster sound and reduced motion, the player's shortcuts
// (descriptive only) and what the application is built on.
Rectangle {
    id: root
    objectName: "settingsView"
    // The room the licence message takes while it shows; the window grows by it.
    readonly property real messageHeight: failureText.visible ? failureText.height + 12 : 0
    implicitWidth: 450
    implicitHeight: 396
    color: Style.Palette.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        SettingsSection {
            objectName: "settingsCatalogue"
            Layout.fillWidth: true
            title: "Katalog"

            SettingsRow {
                first: true
                label: "Afiş geçişlerinde ses çal"

                SettingsSwitch {
                    objectName: "posterSoundSwitch"
                    checked: AppSettings.posterSoundEnabled
                    onToggled: AppSettings.posterSoundEnabled = checked
                    Accessible.name: "Afiş geçişlerinde ses çal"
                }
            }

            SettingsRow {
                label: "Hareketleri azalt"

                SettingsSwitch {
                    objectName: "reduceMotionSwitch"
                    checked: AppSettings.reduceMotion
                    onToggled: AppSettings.reduceMotion = checked
                    Accessible.name: "Hareketleri azalt"
                }
            }
        }

        SettingsSection {
            Layout.fillWidth: true
            title: "Oynatıcı kısayolları"

            SettingsRow { first: true; label: "Oynat veya duraklat"; value: "Boşluk" }
            SettingsRow { label: "10 saniye geri veya ileri sar"; value: "←  →" }
            SettingsRow { label: "Oynatıcıdan çık"; value: "Esc" }
        }

        SettingsSection {
            Layout.fillWidth: true
            title: "Uygulama"

            SettingsRow {
                objectName: "settingsVersion"
                first: true
                label: "Velmora Pro"
                value: AppSettings.version
            }
            SettingsRow { label: "Oynatıcı"; value: AppSettings.engine }
            SettingsRow {
                label: ""

                Button {
                    id: licences
                    objectName: "licencesButton"
                    text: "Üçüncü taraf lisansları"
                    padding: 0
                    onClicked: AppSettings.openLicences()
                    contentItem: Text {
                        text: licences.text
                        textFormat: Text.PlainText
                        color: licences.down ? Style.Palette.accentStrong : Style.Palette.accent
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                    background: Item {}
                }
            }
        }

        Text {
            id: failureText
            objectName: "licencesFailure"
            Layout.leftMargin: 4
            Layout.fillWidth: true
            visible: text !== ""
            text: AppSettings.openFailure
            textFormat: Text.PlainText
            color: Style.Palette.accent
            font.pixelSize: 11
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }

        Text {
            Layout.leftMargin: 4
            Layout.fillWidth: true
            text: AppSettings.licenceCaption
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 11
            wrapMode: Text.Wrap
        }

        Item { Layout.fillHeight: true }
    }
}
