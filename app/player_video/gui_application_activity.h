#pragma once

#include "app/player_core/application_activity.h"

namespace velmora {

// The application's activity from QGuiApplication: active while one of its windows has focus.
class GuiApplicationActivity final : public ApplicationActivity {
  Q_OBJECT
 public:
  explicit GuiApplicationActivity(QObject* parent = nullptr);
  bool isActive() const override;
};

}  // namespace velmora
