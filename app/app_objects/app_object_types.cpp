/*
 * Hands QML engines objects that live outside them. registerApplicationObjects() fills two static
 * slots, and the create() functions read them when an engine first needs a singleton, so
 * registration has to come before that.
 */
#include "app/app_objects/app_object_types.h"

#include <QJSEngine>
#include <QPointer>
#include <QtDebug>

namespace velmora {
namespace {

// A QPointer in a function-local static: it becomes null when the store is destroyed, so a late
// create() takes the null path in keptByCaller() instead of returning a dangling pointer.
QPointer<AppStore>& storeObject() {
  static QPointer<AppStore> store;
  return store;
}

QPointer<AppSettings>& settingsObject() {
  static QPointer<AppSettings> settings;
  return settings;
}

// The engine would delete an object it made itself; these are the process's.
template <class T>
T* keptByCaller(T* object, const char* name) {
  if (object == nullptr) {
    qCritical("Velmora.App: %s is used before the application set it", name);
    return nullptr;
  }
  QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
  return object;
}

}  // namespace

void registerApplicationObjects(AppStore* store, AppSettings* settings) {
  storeObject() = store;
  settingsObject() = settings;
}

AppStore* AppStoreSingleton::create(QQmlEngine*, QJSEngine*) {
  return keptByCaller(storeObject().data(), "AppStore");
}

AppSettings* AppSettingsSingleton::create(QQmlEngine*, QJSEngine*) {
  return keptByCaller(settingsObject().data(), "AppSettings");
}

StartTraceMarks* StartTraceSingleton::create(QQmlEngine*, QJSEngine*) {
  // One instance serves all engines in the process.
  static StartTraceMarks marks;
  return keptByCaller(&marks, "StartTrace");
}

FontWarmup* FontWarmupSingleton::create(QQmlEngine*, QJSEngine*) {
  return keptByCaller(&FontWarmup::shared(), "FontWarmup");
}

}  // namespace velmora
