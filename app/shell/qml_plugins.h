#pragma once

// The application's QML modules are static libraries: a program that loads them includes this
// header once and links velmora_qml_modules.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velmora_StylePlugin)
Q_IMPORT_QML_PLUGIN(Velmora_ComponentsPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_ArtworkPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_UpdatePlugin)
Q_IMPORT_QML_PLUGIN(Velmora_AccessPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_PaymentPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_PaymentWebPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_BrowsePlugin)
Q_IMPORT_QML_PLUGIN(Velmora_DetailsPlugin)
Q_IMPORT_QML_PLUGIN(Velmora_SearchPlugin)
