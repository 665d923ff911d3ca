#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// One offered update, as the update manifest describes it after every rule has passed.
struct NativeUpdateDescriptor {
  std::string bundleIdentifier;            // always the application identifier
  std::string versionName;                 // dotted version with version components
  std::int64_t buildNumber = 0;            // 1 to 2,147,483,647
  std::string minSystemVersion;            // dotted, never below 13.0
  std::vector<std::string> architectures;  // "arm64" and "x86_64", in the manifest's order
  std::string dmgURL;                      // the image's HTTPS address on the service web host
  std::string sha256;                      // 64 lower-case hexadecimal digits
  std::int64_t sizeBytes = 0;              // 1 to NativeUpdatePolicy::maximumDownloadBytes
  std::string notes;                       // at most 2,048 UTF-16 code units

  friend bool operator==(const NativeUpdateDescriptor&, const NativeUpdateDescriptor&) = default;
};

}  // namespace velmora
