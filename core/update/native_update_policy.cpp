/*
 * Decides whether a manifest offers an update that this installation can take, and checks that a
 * downloaded image is the one described. The shorter overloads of validate and verifyFile fill in
 * the compiled web host, the system platform or the system files and pass on to the longest one,
 * which holds the rules. validate has the text parsed, compares versions and build numbers, and
 * returns the descriptor from which verifyFile takes the expected size and digest. Nothing is kept
 * between calls except two address strings built on first use.
 */
#include "core/update/native_update_policy.h"

#include <algorithm>
#include <memory>

#include "core/model/velmora_error.h"
#include "core/platform/endpoints.h"
#include "core/text/regex_cache.h"
#include "core/update/sha256_digest.h"
#include "core/update/update_file_system.h"
#include "core/update/update_platform.h"

namespace velmora {

namespace {

// The longest text the pattern accepts is four six-digit components and three dots, 27 characters,
// so this cap refuses no valid version and merely spares the pattern long input.
constexpr std::size_t kMaximumVersionLength = 32;
// Accepts "0.1" and "1.20.3"; refuses "1" for having one component and "1.02" for its leading
// zero.
constexpr std::string_view kVersionPattern =
    R"(^(?:0|[1-9][0-9]{0,5})(?:\.(?:0|[1-9][0-9]{0,5})){1,3}$)";

}  // namespace

const std::string& NativeUpdatePolicy::manifestURL() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::string url = manifestURL(Endpoints::fromBuildSettings().webBaseURL);
  return url;
}

std::string NativeUpdatePolicy::manifestURL(std::string_view webBaseURL) {
  return std::string(webBaseURL) + "/downloads/velmora-macos-update.json";
}

const std::string& NativeUpdatePolicy::downloadPageURL() {
  static const std::string url = Endpoints::fromBuildSettings().webBaseURL + "/indir";
  return url;
}

std::optional<std::vector<int>> NativeUpdatePolicy::versionComponents(std::string_view version) {
  if (version.size() > kMaximumVersionLength) return std::nullopt;
  if (!regexMatchesWhole(version, kVersionPattern)) return std::nullopt;
  std::vector<int> components;
  int value = 0;
  bool inComponent = false;
  // The pattern has left nothing but digits and single dots. "1.20.3" pushes 1 and 20 at the dots
  // and 3 after the loop, since no dot follows the last component.
  for (const char c : version) {
    if (c == '.') {
      if (inComponent) components.push_back(value);
      value = 0;
      inComponent = false;
    } else {
      value = value * 10 + (c - '0');  // at most six digits: no overflow
      inComponent = true;
    }
  }
  if (inComponent) components.push_back(value);
  return components;
}

std::optional<std::strong_ordering> NativeUpdatePolicy::compareVersions(std::string_view first,
                                                                        std::string_view second) {
  const auto a = versionComponents(first);
  const auto b = versionComponents(second);
  if (!a || !b) return std::nullopt;
  // Components compare as numbers from the left, so 1.10 is above 1.9, which a text comparison
  // would reverse.
  const std::size_t length = std::max(a->size(), b->size());
  for (std::size_t i = 0; i < length; ++i) {
    const int x = i < a->size() ? (*a)[i] : 0;
    const int y = i < b->size() ? (*b)[i] : 0;
    if (x != y) return x <=> y;
  }
  return std::strong_ordering::equal;
}

NativeUpdateDescriptor NativeUpdatePolicy::validate(
    std::string_view manifest, std::string_view currentVersion, std::int64_t currentBuild,
    const std::optional<std::string>& currentSystemVersion) {
  return validate(manifest, currentVersion, currentBuild, currentSystemVersion,
                  systemUpdatePlatform());
}

NativeUpdateDescriptor NativeUpdatePolicy::validate(
    std::string_view manifest, std::string_view currentVersion, std::int64_t currentBuild,
    const std::optional<std::string>& currentSystemVersion, const UpdatePlatform& platform) {
  return validate(manifest, currentVersion, currentBuild, currentSystemVersion, platform,
                  Endpoints::fromBuildSettings().webBaseURL);
}

NativeUpdateDescriptor NativeUpdatePolicy::validate(
    std::string_view manifest, std::string_view currentVersion, std::int64_t currentBuild,
    const std::optional<std::string>& currentSystemVersion, const UpdatePlatform& platform,
    std::string_view webBaseURL) {
  // Parsing comes first, so a malformed manifest is reported as invalidData even when its version
  // is not newer.
  NativeUpdateDescriptor descriptor = parse(manifest, webBaseURL);

  const auto offered = compareVersions(descriptor.versionName, currentVersion);
  // The build number decides only between equal versions: 1.4.0 build 121 replaces 1.4.0 build
  // 120, but a lower version with a higher build does not. A current version without components
  // gives no order and so no update.
  const bool newer =
      offered &&
      (*offered == std::strong_ordering::greater ||
       (*offered == std::strong_ordering::equal && currentBuild < descriptor.buildNumber));
  if (!newer) throw VelmoraError(VelmoraError::updateUnavailable);

  const std::optional<std::string> systemVersion =
      currentSystemVersion ? currentSystemVersion : platform.systemVersion();
  if (!systemVersion) throw VelmoraError(VelmoraError::updateUnavailable);
  // A system version that cannot be compared is treated like one that is too old.
  const auto system = compareVersions(*systemVersion, descriptor.minSystemVersion);
  if (!system || *system == std::strong_ordering::less) {
    throw VelmoraError(VelmoraError::updateUnavailable);
  }
  return descriptor;
}

void NativeUpdatePolicy::verifyFile(const std::filesystem::path& image,
                                    const NativeUpdateDescriptor& descriptor) {
  verifyFile(image, descriptor, systemUpdateFileSystem());
}

void NativeUpdatePolicy::verifyFile(const std::filesystem::path& image,
                                    const NativeUpdateDescriptor& descriptor,
                                    UpdateFileSystem& files) {
  // The file closes when `file` goes, on every path.
  const std::unique_ptr<UpdateFile> file = files.openForReading(image);
  if (!file) throw VelmoraError(VelmoraError::invalidData);  // a symbolic link
  const UpdateFileFacts facts = file->facts();
  const auto expected = static_cast<std::uint64_t>(descriptor.sizeBytes);
  // The sign is tested as well because a negative size turns into a huge unsigned number in the
  // cast above.
  if (descriptor.sizeBytes < 0 || !facts.isRegularFile || facts.size != expected) {
    throw VelmoraError(VelmoraError::invalidData);
  }

  Sha256Digest digest;
  // Allocated on the heap, as a buffer of 1 MiB could exhaust the stack of a small thread.
  const std::unique_ptr<char[]> chunk(new char[hashChunkBytes]);
  std::uint64_t total = 0;
  for (;;) {
    const std::size_t got = file->read(chunk.get(), hashChunkBytes);
    if (got == 0) break;
    // Counted again while reading, because the file may change after its facts were taken. With
    // full reads, 2,500,000 bytes arrive as 1,048,576 twice and then 402,848.
    total += got;
    if (total > expected) throw VelmoraError(VelmoraError::limit);
    digest.update(std::string_view(chunk.get(), got));
  }
  if (total != expected || hexString(digest.finish()) != descriptor.sha256) {
    throw VelmoraError(VelmoraError::invalidData);
  }
}

std::string NativeUpdatePolicy::hexString(std::string_view digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const char c : digest) {
    // Plain char may be signed, and a negative value would index outside the digits. Byte 0xAB
    // gives 10 and 11, hence "ab".
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

}  // namespace velmora
