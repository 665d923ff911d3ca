#pragma once

#include <string>
#include <thread>
#include <vector>

namespace velmora {

// Maps the plugins of Qt's own QML modules the window and the shell import (their qmldir files
// name them) on a thread of its own, so that the engine's loader thread later finds them
// mapped. Mapping a library changes the process's address space, which interrupts every core
// the process runs on; done later, while the stored catalogues are decoded on all of them, it
// takes several times as long, and the window's compile waits for it. A module or plugin not
// found is left to the engine, which then loads or reports it as it always does. Joined when
// the returned thread goes.
std::jthread preloadQmlPlugins(std::vector<std::string> modules);

// The modules the main window and the navigation shell import, by URI.
std::vector<std::string> shellQmlModules();

}  // namespace velmora
