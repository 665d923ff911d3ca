#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/update/native_update_descriptor.h"

namespace velmora {

class ToolRunner;
class UpdateFileSystem;
class UpdatePlatform;

// Proves, with the system's own tools, that a downloaded image and the application inside it
// are signed by the running application's team, that the image is notarized and that the
// application is the offered version with a universal executable. The own team is read from
// the running application's signature every time; none is built in. Blocking: run it off the
// user-interface thread. It writes nothing but the mount-point folder beside the image.
class UpdateImageVerifier {
 public:
  static constexpr std::size_t maximumToolOutputBytes = 65'535;
  // Info.plist of an application is a few kilobytes; far more is no plist we read.
  static constexpr std::size_t maximumInfoPlistBytes = 1'048'576;
  static constexpr std::string_view codesignPath = "/usr/bin/codesign";
  static constexpr std::string_view spctlPath = "/usr/sbin/spctl";
  static constexpr std::string_view hdiutilPath = "/usr/bin/hdiutil";
  static constexpr std::string_view mountPointName = "VerifiedImage";
  static constexpr std::string_view applicationFolderName = "Velmora Pro.app";

  UpdateImageVerifier(ToolRunner& tools, UpdatePlatform& platform, UpdateFileSystem& files)
      : tools_(tools), platform_(platform), files_(files) {}

  // The tool's output (both streams) as UTF-8, ill-formed sequences replaced. A status other
  // than 0, an end by signal or more than 65,535 bytes of output is `updateUnavailable`; a tool
  // that cannot be started throws ToolLaunchError.
  std::string runTool(std::string_view path, const std::vector<std::string>& arguments);

  // The ten-character team of a Developer ID signature in `codesign -d --verbose=4` output;
  // `updateUnavailable` for any other signature or a malformed team line.
  static std::string teamIdentifier(std::string_view codesignOutput);

  // Every check in order; the first failure ends it. After a successful attach the image is
  // detached on every path. `updateUnavailable`, `invalidData` (the executable), or a passed-on
  // file or launch error.
  void verifyUpdate(const std::filesystem::path& image, const NativeUpdateDescriptor& descriptor);

 private:
  void checkMountedApplication(const std::filesystem::path& application,
                               const NativeUpdateDescriptor& descriptor, const std::string& team);
  void detach(const std::filesystem::path& mountPoint);

  ToolRunner& tools_;
  UpdatePlatform& platform_;
  UpdateFileSystem& files_;
};

}  // namespace velmora
