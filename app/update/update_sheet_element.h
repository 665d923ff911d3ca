#pragma once

#include <QtQml/qqmlregistration.h>

#include "app/update/mac_updater_environment.h"
#include "app/update/update_sheet_model.h"

namespace velmora {

// The sheet's view-model as QML makes it: each presentation builds one, with a new updater
// from the process's updater environment.
class UpdateSheetElement : public UpdateSheetModel {
  Q_OBJECT
  QML_NAMED_ELEMENT(UpdateSheetModel)

 public:
  explicit UpdateSheetElement(QObject* parent = nullptr)
      : UpdateSheetModel(MacUpdaterEnvironment::current(), parent) {}
};

}  // namespace velmora
