#pragma once

#include <QtQml/qqml.h>

#include "app/app_objects/app_settings.h"
#include "app/app_objects/font_warmup.h"
#include "app/app_objects/start_trace_marks.h"
#include "app/state/app_store.h"

class QJSEngine;
class QQmlEngine;

namespace velmora {

// The process's live objects for the engines made from here on, as singletons of "Velmora.App":
// the state store as `AppStore` and the settings as `AppSettings` (an engine asks once, at its
// first use). The start trace's marks, `StartTrace` with the type `StartTraceMark`, and the
// font warm-up, `FontWarmup`, are the module's own. The store and the settings stay the
// caller's, and must outlive those engines.
void registerApplicationObjects(AppStore* store, AppSettings* settings);

// The singletons of "Velmora.App". The types are declared rather than registered at run time
// so that the QML compiler sees their properties.
struct AppStoreSingleton {
  Q_GADGET
  QML_FOREIGN(velmora::AppStore)
  QML_NAMED_ELEMENT(AppStore)
  QML_SINGLETON

 public:
  static AppStore* create(QQmlEngine* engine, QJSEngine* script);
};

struct AppSettingsSingleton {
  Q_GADGET
  QML_FOREIGN(velmora::AppSettings)
  QML_NAMED_ELEMENT(AppSettings)
  QML_SINGLETON

 public:
  static AppSettings* create(QQmlEngine* engine, QJSEngine* script);
};

struct StartTraceSingleton {
  Q_GADGET
  QML_FOREIGN(velmora::StartTraceMarks)
  QML_NAMED_ELEMENT(StartTrace)
  QML_SINGLETON

 public:
  static StartTraceMarks* create(QQmlEngine* engine, QJSEngine* script);
};

struct FontWarmupSingleton {
  Q_GADGET
  QML_FOREIGN(velmora::FontWarmup)
  QML_NAMED_ELEMENT(FontWarmup)
  QML_SINGLETON

 public:
  static FontWarmup* create(QQmlEngine* engine, QJSEngine* script);
};

struct StartTraceMarkType {
  Q_GADGET
  QML_FOREIGN(velmora::StartTraceMark)
  QML_NAMED_ELEMENT(StartTraceMark)
};

}  // namespace velmora
