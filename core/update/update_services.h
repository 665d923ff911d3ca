#pragma once

#include "core/update/process_tool_runner.h"
#include "core/update/update_file_system.h"
#include "core/update/update_image_verifier.h"
#include "core/update/update_platform.h"

namespace velmora {

// The updater's real seams of this build, wired together: the process runner for the system
// tools, this platform and the file system. On Linux every road through them ends before an
// image is mounted, opened, marked executable or run: no compatible update is found, and an
// image handed to the verifier is refused before any tool starts.
struct UpdateServices {
  ProcessToolRunner tools;
  LinuxUpdatePlatform platform;
  PosixUpdateFileSystem files;
  UpdateImageVerifier verifier{tools, platform, files};
};

}  // namespace velmora
