#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/update/native_update_descriptor.h"

namespace velmora {

class UpdateFileSystem;
class UpdatePlatform;

// The platform-neutral rules of the self-updater: where the manifest lives, its strict reader,
// version comparison, the offer decision and the size and SHA-256 check of a downloaded image.
// Stateless; every failure is a VelmoraError (or, for file access, a std::system_error).
struct NativeUpdatePolicy {
  NativeUpdatePolicy() = delete;

  // "https://<web host>/downloads/velmora-macos-update.json".
  static const std::string& manifestURL();
  // The same for another web origin ("https://host[:port]"), as the demo run and tests use.
  static std::string manifestURL(std::string_view webBaseURL);
  // "https://<web host>/indir", the public download page.
  static const std::string& downloadPageURL();

  // 512 MiB: the largest image, and the largest executable the universal-binary check reads.
  static constexpr std::int64_t maximumDownloadBytes = 536'870'912;
  static constexpr std::size_t maximumManifestBytes = 16'384;
  static constexpr std::size_t maximumNotesUTF16Units = 2'048;
  static constexpr std::int64_t maximumBuildNumber = 2'147'483'647;
  // Images are hashed in chunks of this size, so an image is never held in memory.
  static constexpr std::size_t hashChunkBytes = 1'048'576;

  // Two to four dot-separated components, each "0" or 1 to 6 digits without a leading zero,
  // over the whole text (a trailing line feed never passes); nothing otherwise.
  static std::optional<std::vector<int>> versionComponents(std::string_view version);

  // less: the first is lower. Missing components count as 0, so 1.2 equals 1.2.0. Nothing when
  // either side has no version components.
  static std::optional<std::strong_ordering> compareVersions(std::string_view first,
                                                             std::string_view second);

  // The manifest's nine keys, each checked: more than 16 KiB is `limit`, every other fault
  // `invalidData`.
  static NativeUpdateDescriptor parse(std::string_view manifest);
  // The image must lie on `webBaseURL` instead of the compiled web host.
  static NativeUpdateDescriptor parse(std::string_view manifest, std::string_view webBaseURL);

  // The descriptor when the manifest offers an update for this installation; an update that is
  // not newer or not for this system is `updateUnavailable`. Without `currentSystemVersion` the
  // platform's version is used; a platform without one has no compatible update.
  static NativeUpdateDescriptor validate(std::string_view manifest, std::string_view currentVersion,
                                         std::int64_t currentBuild,
                                         const std::optional<std::string>& currentSystemVersion);
  static NativeUpdateDescriptor validate(std::string_view manifest, std::string_view currentVersion,
                                         std::int64_t currentBuild,
                                         const std::optional<std::string>& currentSystemVersion,
                                         const UpdatePlatform& platform);
  static NativeUpdateDescriptor validate(std::string_view manifest, std::string_view currentVersion,
                                         std::int64_t currentBuild,
                                         const std::optional<std::string>& currentSystemVersion,
                                         const UpdatePlatform& platform,
                                         std::string_view webBaseURL);

  // The downloaded image must be a regular file (not a link) of exactly `sizeBytes` bytes
  // whose SHA-256 is `sha256`: `invalidData` otherwise, `limit` when it reads longer than its
  // size. Open and read failures propagate. The file is neither changed nor removed.
  static void verifyFile(const std::filesystem::path& image,
                         const NativeUpdateDescriptor& descriptor);
  static void verifyFile(const std::filesystem::path& image,
                         const NativeUpdateDescriptor& descriptor, UpdateFileSystem& files);

  // Two lower-case hexadecimal digits per byte, no separators.
  static std::string hexString(std::string_view digest);
};

}  // namespace velmora
