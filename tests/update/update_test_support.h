#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/model/velmora_error.h"
#include "core/update/tool_runner.h"
#include "core/update/update_platform.h"

namespace velmora::testing {

// How an update operation ended, errors of every kind it may pass on included.
enum class Outcome { passes, invalidData, limit, updateUnavailable, fileError, launchError };

inline Outcome outcomeOf(const std::function<void()>& body) {
  try {
    body();
    return Outcome::passes;
  } catch (const VelmoraError& error) {
    switch (error.errorCase()) {
      case VelmoraError::invalidData: return Outcome::invalidData;
      case VelmoraError::limit: return Outcome::limit;
      case VelmoraError::updateUnavailable: return Outcome::updateUnavailable;
      default: ADD_FAILURE() << "unexpected case " << error.what(); return Outcome::passes;
    }
  } catch (const std::system_error&) {
    return Outcome::fileError;
  } catch (const ToolLaunchError&) {
    return Outcome::launchError;
  }
}

inline std::string outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::passes: return "passes";
    case Outcome::invalidData: return "invalidData";
    case Outcome::limit: return "limit";
    case Outcome::updateUnavailable: return "updateUnavailable";
    case Outcome::fileError: return "fileError";
    case Outcome::launchError: return "launchError";
  }
  return "?";
}

// A fresh folder removed with the test.
class TemporaryFolder {
 public:
  TemporaryFolder() { EXPECT_TRUE(folder_.isValid()); }
  std::filesystem::path path() const { return folder_.path().toStdString(); }
  std::filesystem::path operator/(const std::string& name) const { return path() / name; }

 private:
  QTemporaryDir folder_;
};

void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// Deterministic bytes that repeat no short pattern.
std::string patternBytes(std::size_t size, std::uint32_t seed);

// Lower-case hexadecimal SHA-256, computed apart from the code under test.
std::string referenceSHA256(const std::string& bytes);

// A platform whose answers a test chooses.
class FakeUpdatePlatform final : public UpdatePlatform {
 public:
  std::optional<std::string> version = "14.5.0";
  std::optional<std::filesystem::path> bundle = "/Applications/Velmora Pro.app";
  std::vector<std::filesystem::path> opened;

  std::optional<std::string> systemVersion() const override { return version; }
  std::optional<std::filesystem::path> applicationBundlePath() const override { return bundle; }
  std::filesystem::path cachesDirectory() const override { return "/nonexistent/caches"; }
  void openImage(const std::filesystem::path& image) override { opened.push_back(image); }
};

// One slice of a synthetic fat header.
struct FatSlice {
  std::uint32_t cpuType;
  std::uint64_t offset;
  std::uint64_t size;
};

// Fat header bytes with `magic` (entries narrow or wide and byte order as the magic says) and
// the given slices; `count` overrides the slice count written into the header.
std::string fatHeader(std::uint32_t magic, const std::vector<FatSlice>& slices,
                      std::optional<std::uint32_t> count = std::nullopt);

inline constexpr std::uint32_t kCPUTypeI386 = 0x00000007;
inline constexpr std::uint32_t kCPUTypeX86_64 = 0x01000007;
inline constexpr std::uint32_t kCPUTypeARM64 = 0x0100000C;

// A universal executable with x86_64 and arm64 slices, `size` bytes long.
std::string universalExecutable(std::size_t size = 16'384);

}  // namespace velmora::testing
