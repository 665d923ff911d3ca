#pragma once

class QQmlEngine;

namespace velmora {

class AppSettings;
class AppStore;

// The process's live objects for the engines made from here on, as singletons of "Velmora.App":
// the state store as `AppStore` and the settings as `AppSettings` (the start trace's marks,
// `StartTrace` with the type `StartTraceMark`, and the font warm-up, `FontWarmup`, are the
// module's own). The store and the settings must outlive those engines.
void registerApplicationObjects(AppStore* store, AppSettings* settings);

// The application's type face (Inter when installed, else the desktop's) at its base size.
void applyApplicationFont();

// An engine that finds the application's QML modules (compiled into the resources under ":/")
// and builds its asynchronous parts in slices between the event loop's other work.
void prepareEngine(QQmlEngine& engine);

}  // namespace velmora
