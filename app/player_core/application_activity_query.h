#pragma once

#include <functional>

#include <QCoro/QCoroTask>

#include "app/player_core/application_activity.h"

namespace velmora {

// The repository's question "is the application active?" answered by `activity`: each call
// reads isActive() on the activity's own thread (the GUI thread for the application's) and
// resumes the asker on its thread, which must run an event loop. Made on the activity's
// thread; the asker never touches the activity itself, so it may go at any time (the
// application's lives as long as the application object). A call whose activity is gone by
// the time it is read answers false: a quitting application is not in front.
std::function<QCoro::Task<bool>()> askApplicationActivity(ApplicationActivity* activity);

}  // namespace velmora
