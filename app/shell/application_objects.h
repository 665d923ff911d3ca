#pragma once

class QQmlEngine;

namespace velmora {

// The application's type face (Inter when installed, else the desktop's) at its base size.
void applyApplicationFont();

// An engine that finds the application's QML modules (compiled into the resources under ":/")
// and builds its asynchronous parts in slices between the event loop's other work.
void prepareEngine(QQmlEngine& engine);

}  // namespace velmora
