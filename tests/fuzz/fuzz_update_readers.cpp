// The update manifest reader and the universal-binary header check against what they promise.
// An input that begins with 0xFF goes, without that byte, to the header check; any other input
// is a manifest (so the JSON seeds of the other targets serve here too).
//
// Manifest (`parse`):
//   1. It throws nothing but VelmoraError(invalidData) or VelmoraError(limit), and `limit`
//      exactly when the body is over 16 KiB.
//   2. A descriptor it returns keeps every rule: versions with components and a minimum not
//      below 13.0, both numbers in range, the two architectures, the image address built from
//      the version, a lower-case 64-digit hash and notes within 2,048 UTF-16 units.
// Header (`validateHeader`, the file size taken from the next 8 bytes):
//   3. It throws nothing but VelmoraError(invalidData).
//   4. A header it accepts is sound: 2 to 8 slices with distinct CPU types among them x86_64
//      and arm64, each after the table, not empty, inside the file and overlapping no other.
//   5. Bytes after the slice table change nothing: the same header cut at the table's end or
//      followed by other bytes gets the same answer.
#include <velmora/build_settings.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/endpoints.h"
#include "core/text/unicode.h"
#include "core/update/native_update_policy.h"
#include "core/update/universal_binary_policy.h"
#include "fuzz_support.h"

using namespace velmora;
using fuzzing::refusedOnlyAs;

namespace {

bool isLowerHex(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void checkManifest(std::string_view body) {
  NativeUpdateDescriptor d;
  bool parsed = false;
  bool limited = false;
  try {
    d = NativeUpdatePolicy::parse(body);
    parsed = true;
  } catch (const VelmoraError& error) {
    limited = error == VelmoraError::limit;
    FUZZ_CHECK(limited || error == VelmoraError::invalidData);  // 1
  } catch (...) {
    fuzzing::failed(__FILE__, __LINE__, "parse threw something other than a VelmoraError");
  }
  FUZZ_CHECK(limited == (body.size() > NativeUpdatePolicy::maximumManifestBytes));  // 1
  if (!parsed) return;

  // 2
  FUZZ_CHECK(d.bundleIdentifier == build::appID);
  FUZZ_CHECK(NativeUpdatePolicy::versionComponents(d.versionName).has_value());
  FUZZ_CHECK(NativeUpdatePolicy::versionComponents(d.minSystemVersion).has_value());
  FUZZ_CHECK(NativeUpdatePolicy::compareVersions(d.minSystemVersion, "13.0") !=
             std::strong_ordering::less);
  FUZZ_CHECK(d.buildNumber >= 1 && d.buildNumber <= NativeUpdatePolicy::maximumBuildNumber);
  FUZZ_CHECK(d.sizeBytes >= 1 && d.sizeBytes <= NativeUpdatePolicy::maximumDownloadBytes);
  const std::set<std::string> architectures(d.architectures.begin(), d.architectures.end());
  FUZZ_CHECK(d.architectures.size() == 2 &&
             architectures == std::set<std::string>({"arm64", "x86_64"}));
  FUZZ_CHECK(d.dmgURL == Endpoints::fromBuildSettings().webBaseURL + "/downloads/Velmora-Pro-" +
                             d.versionName + "-macos-universal.dmg");
  FUZZ_CHECK(d.sha256.size() == 64 && isLowerHex(d.sha256));
  FUZZ_CHECK(text::utf16Length(d.notes) <= NativeUpdatePolicy::maximumNotesUTF16Units);
  for (const char c : d.notes) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte == '\n' || (byte >= 0x20 && byte != 0x7F));
  }
  FUZZ_CHECK(NativeUpdatePolicy::parse(body) == d);  // no state between calls
}

std::uint64_t field(std::string_view bytes, std::size_t at, std::size_t width, bool swapped) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[swapped ? at + width - 1 - i : at + i]);
  }
  return value;
}

bool headerPasses(std::string_view bytes, std::uint64_t fileSize) {
  return refusedOnlyAs({VelmoraError::invalidData},
                       [&] { UniversalBinaryPolicy::validateHeader(bytes, fileSize); });  // 3
}

void checkHeader(std::string_view input) {
  if (input.size() < 8) return;
  std::uint64_t fileSize = 0;
  std::memcpy(&fileSize, input.data(), 8);
  const std::string_view bytes = input.substr(8);
  const bool passes = headerPasses(bytes, fileSize);
  if (bytes.size() < 8) {
    FUZZ_CHECK(!passes);
    return;
  }
  const std::uint64_t magic = field(bytes, 0, 4, false);
  const bool known =
      magic == 0xCAFEBABE || magic == 0xBEBAFECA || magic == 0xCAFEBABF || magic == 0xBFBAFECA;
  if (!known) {
    FUZZ_CHECK(!passes);
    return;
  }
  const bool swapped = magic == 0xBEBAFECA || magic == 0xBFBAFECA;
  const bool wide = magic == 0xCAFEBABF || magic == 0xBFBAFECA;
  const std::uint64_t count = field(bytes, 4, 4, swapped);
  const std::uint64_t entry = wide ? 32 : 20;
  if (count < 2 || count > 8 || bytes.size() < 8 + entry * count) {
    FUZZ_CHECK(!passes);
    return;
  }
  const std::size_t tableEnd = static_cast<std::size_t>(8 + entry * count);

  // 5
  FUZZ_CHECK(headerPasses(bytes.substr(0, tableEnd), fileSize) == passes);
  std::string longer(bytes);
  longer.append(64, '\xA5');
  FUZZ_CHECK(headerPasses(longer, fileSize) == passes);
  if (!passes) return;

  // 4; once a slice is known to lie inside the file, its end cannot wrap
  std::set<std::uint64_t> types;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = 8 + i * entry;
    const std::uint64_t type = field(bytes, start, 4, swapped);
    const std::uint64_t offset = wide ? field(bytes, start + 8, 8, swapped)
                                      : field(bytes, start + 8, 4, swapped);
    const std::uint64_t size = wide ? field(bytes, start + 16, 8, swapped)
                                    : field(bytes, start + 12, 4, swapped);
    FUZZ_CHECK(types.insert(type).second);
    FUZZ_CHECK(offset >= tableEnd && size > 0 && size <= fileSize && offset <= fileSize - size);
    for (const auto& [otherOffset, otherEnd] : ranges) {
      FUZZ_CHECK(offset + size <= otherOffset || otherEnd <= offset);
    }
    ranges.emplace_back(offset, offset + size);
  }
  FUZZ_CHECK(types.count(UniversalBinaryPolicy::cpuTypeX86_64) == 1);
  FUZZ_CHECK(types.count(UniversalBinaryPolicy::cpuTypeARM64) == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzing::bytesOf(data, size);
  if (!input.empty() && data[0] == 0xFF) {
    checkHeader(input.substr(1));
  } else {
    checkManifest(input);
  }
  return 0;
}
