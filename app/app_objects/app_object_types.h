#pragma once

#include <QtQml/qqml.h>

#include "app/app_objects/app_settings.h"
#include "app/app_objects/font_warmup.h"
#include "app/app_objects/start_trace_marks.h"
#include "app/state/app_store.h"

class QJSEngine;
class QQmlEngine;

namespace velmora {

// The objects QML reads as `AppStore` and `AppSettings` from here on: every engine made later
// gets these (an engine asks once, at its first use). They stay the caller's, and must outlive
// those engines.
void setApplicationObjects(AppStore* store, AppSettings* settings);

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
