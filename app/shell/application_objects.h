#pragma once

class QQmlEngine;

namespace velmora {

class AppSettings;
class AppStore;

// Makes the process's live objects visible to QML as singletons of "Velmora.App": the state
// store as `AppStore`, the settings as `AppSettings` and the start trace's marks as
// `StartTrace` (with the type `StartTraceMark`), and the font warm-up as `FontWarmup`. The store
// and the settings must outlive every engine.
void registerApplicationObjects(AppStore* store, AppSettings* settings);

// The application's type face (Inter when installed, else the desktop's) at its base size.
void applyApplicationFont();

// An engine that finds the application's QML modules (compiled into the resources under ":/")
// and builds its asynchronous parts in slices between the event loop's other work.
void prepareEngine(QQmlEngine& engine);

}  // namespace velmora
