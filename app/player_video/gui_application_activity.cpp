/*
 * Relays the QGuiApplication's state changes and quitting as signals, so that object must exist
 * first.
 */
#include "app/player_video/gui_application_activity.h"

#include <QGuiApplication>

namespace velmora {

GuiApplicationActivity::GuiApplicationActivity(QObject* parent) : ApplicationActivity(parent) {
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            // Inactive, hidden and suspended all count, so moving from inactive to hidden emits
            // again.
            if (state != Qt::ApplicationActive) Q_EMIT resignedActive();
          });
  connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { Q_EMIT willTerminate(); });
}

bool GuiApplicationActivity::isActive() const {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace velmora
