// The universal-binary check on synthetic fat headers and on real files.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/update/universal_binary_policy.h"
#include "update_test_support.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::FatSlice;
using testing::fatHeader;
using testing::kCPUTypeARM64;
using testing::kCPUTypeI386;
using testing::kCPUTypeX86_64;
using testing::Outcome;
using testing::outcomeName;
using testing::outcomeOf;

// The magic tells both the width of the table entries (20 bytes in the narrow form, 32 in the wide
// one) and the byte order of the fields after it. The CIGAM values are the same numbers with their
// bytes reversed.
constexpr std::uint32_t kFatMagic = 0xCAFEBABE;
constexpr std::uint32_t kFatCigam = 0xBEBAFECA;
constexpr std::uint32_t kFatMagic64 = 0xCAFEBABF;
constexpr std::uint32_t kFatCigam64 = 0xBFBAFECA;
// Passed to validateHeader as a plain number, so the header cases need no file of that size on
// disk.
constexpr std::uint64_t kFileSize = 1'000'000;
// Sharing arm64's CPU type makes the arm64e case a test of two slices with one CPU type.
constexpr std::uint64_t kArm64E = kCPUTypeARM64;  // arm64e differs only in its subtype

// The bytes are a std::string because headers hold NUL bytes, which a C string would end at.
struct HeaderCase {
  const char* name;
  std::string bytes;
  std::uint64_t fileSize;
  Outcome expected;
};

// Leaves out fatHeader's third argument, the slice count, which one case overrides to make the
// count disagree with the table.
std::string header(std::uint32_t magic, const std::vector<FatSlice>& slices) {
  return fatHeader(magic, slices);
}

// The first slice ends at 404,096, before the second starts at 500,000, and the second ends at
// 900,000, inside kFileSize. A case built on these slices therefore fails only for what it
// changes.
const std::vector<FatSlice> kGoodSlices = {{kCPUTypeX86_64, 4096, 400'000},
                                           {kCPUTypeARM64, 500'000, 400'000}};

// Offsets are chosen from the table size: 8 header bytes plus 20 for each narrow entry puts the
// end of a two-slice table at 48, so offset 47 fails and 48 passes. Two wide entries end at 72, so
// 48 bytes of a wide header are too few, though they would fill a narrow table.
std::vector<HeaderCase> headerCases() {
  // Two cases guard the 64-bit arithmetic. Offset 0x100000000 plus 16 is exactly the file size
  // given, and cut to 32 bits the offset would become 0 and be refused. Offset 0xFFFFFFFFFFFFF000
  // plus 0x2000 wraps to 0x1000, which lies inside the file, so comparing the plain sum with the
  // file size would let it through.
  std::vector<HeaderCase> cases = {
      {"big-endian narrow", header(kFatMagic, kGoodSlices), kFileSize, Outcome::passes},
      {"byte-swapped narrow", header(kFatCigam, kGoodSlices), kFileSize, Outcome::passes},
      {"big-endian wide", header(kFatMagic64, kGoodSlices), kFileSize, Outcome::passes},
      {"byte-swapped wide", header(kFatCigam64, kGoodSlices), kFileSize, Outcome::passes},
      {"wide offsets past 4 GiB",
       header(kFatMagic64, {{kCPUTypeX86_64, 0x1'0000'0000, 16}, {kCPUTypeARM64, 4096, 16}}),
       0x1'0000'0010, Outcome::passes},
      {"thin 64-bit executable", std::string("\xFE\xED\xFA\xCF\0\0\0\2", 8), kFileSize,
       Outcome::invalidData},
      {"thin, byte-swapped", std::string("\xCF\xFA\xED\xFE\0\0\0\2", 8), kFileSize,
       Outcome::invalidData},
      {"seven bytes", header(kFatMagic, kGoodSlices).substr(0, 7), kFileSize,
       Outcome::invalidData},
      {"table cut short", header(kFatMagic, kGoodSlices).substr(0, 8 + 20 + 19), kFileSize,
       Outcome::invalidData},
      {"wide table read as narrow is cut", header(kFatMagic64, kGoodSlices).substr(0, 8 + 40),
       kFileSize, Outcome::invalidData},
      {"one slice", header(kFatMagic, {kGoodSlices[0]}), kFileSize, Outcome::invalidData},
      {"nine slices", fatHeader(kFatMagic, std::vector<FatSlice>(9, kGoodSlices[0])), kFileSize,
       Outcome::invalidData},
      {"count of nine over a table of two", fatHeader(kFatMagic, kGoodSlices, 9u), kFileSize,
       Outcome::invalidData},
      {"arm64 missing",
       header(kFatMagic, {{kCPUTypeX86_64, 4096, 1000}, {kCPUTypeI386, 8192, 1000}}), kFileSize,
       Outcome::invalidData},
      {"x86_64 missing",
       header(kFatMagic, {{kCPUTypeI386, 4096, 1000}, {kCPUTypeARM64, 8192, 1000}}), kFileSize,
       Outcome::invalidData},
      {"arm64e beside arm64",
       header(kFatMagic, {{kCPUTypeX86_64, 4096, 1000},
                          {kCPUTypeARM64, 8192, 1000},
                          {kArm64E, 16384, 1000}}),
       kFileSize, Outcome::invalidData},
      {"a third architecture",
       header(kFatMagic, {{kCPUTypeX86_64, 4096, 1000},
                          {kCPUTypeARM64, 8192, 1000},
                          {kCPUTypeI386, 16384, 1000}}),
       kFileSize, Outcome::passes},
      {"offset 0", header(kFatMagic, {{kCPUTypeX86_64, 0, 1000}, {kCPUTypeARM64, 8192, 1000}}),
       kFileSize, Outcome::invalidData},
      {"offset inside the table",
       header(kFatMagic, {{kCPUTypeX86_64, 47, 1000}, {kCPUTypeARM64, 8192, 1000}}), kFileSize,
       Outcome::invalidData},
      {"offset right at the table end",
       header(kFatMagic, {{kCPUTypeX86_64, 48, 1000}, {kCPUTypeARM64, 8192, 1000}}), kFileSize,
       Outcome::passes},
      {"size 0", header(kFatMagic, {{kCPUTypeX86_64, 4096, 0}, {kCPUTypeARM64, 8192, 1000}}),
       kFileSize, Outcome::invalidData},
      {"slice ends at the end of the file",
       header(kFatMagic, {{kCPUTypeX86_64, 4096, 1000}, {kCPUTypeARM64, 8192, kFileSize - 8192}}),
       kFileSize, Outcome::passes},
      {"slice past the end of the file",
       header(kFatMagic,
              {{kCPUTypeX86_64, 4096, 1000}, {kCPUTypeARM64, 8192, kFileSize - 8192 + 1}}),
       kFileSize, Outcome::invalidData},
      {"slice larger than the file",
       header(kFatMagic, {{kCPUTypeX86_64, 4096, 1000}, {kCPUTypeARM64, 8192, kFileSize + 1}}),
       kFileSize, Outcome::invalidData},
      {"offset plus size wraps around",
       header(kFatMagic64, {{kCPUTypeX86_64, 4096, 1000},
                            {kCPUTypeARM64, 0xFFFF'FFFF'FFFF'F000, 0x2000}}),
       kFileSize, Outcome::invalidData},
      {"touching slices",
       header(kFatMagic, {{kCPUTypeX86_64, 4096, 4096}, {kCPUTypeARM64, 8192, 4096}}), kFileSize,
       Outcome::passes},
      {"slices sharing one byte",
       header(kFatMagic, {{kCPUTypeX86_64, 4096, 4097}, {kCPUTypeARM64, 8192, 4096}}), kFileSize,
       Outcome::invalidData},
      {"a slice inside another",
       header(kFatMagic, {{kCPUTypeX86_64, 4096, 90'000}, {kCPUTypeARM64, 8192, 10}}), kFileSize,
       Outcome::invalidData},
      {"an earlier slice after a later one, overlapping",
       header(kFatMagic, {{kCPUTypeX86_64, 8192, 4096}, {kCPUTypeARM64, 4096, 4097}}), kFileSize,
       Outcome::invalidData},
  };
  // The count is read in the header's byte order: a swapped header whose count was written
  // big-endian reads as 0x02000000 slices.
  std::string misordered = header(kFatCigam, kGoodSlices);
  // The count sits in bytes 4 to 7, right after the magic. The length 4 is needed because the
  // literal starts with a NUL and would otherwise make an empty string.
  misordered.replace(4, 4, std::string("\0\0\0\2", 4));
  cases.push_back({"count in the wrong byte order", misordered, kFileSize, Outcome::invalidData});
  return cases;
}

// Outcomes are compared by name, so a mismatch prints readable words, and the trace says which
// case it belongs to.
TEST(UniversalBinaryHeader, Cases) {
  for (const HeaderCase& c : headerCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcomeName(outcomeOf([&] {
                UniversalBinaryPolicy::validateHeader(c.bytes, c.fileSize);
              })),
              outcomeName(c.expected));
  }
}

// Runs verify on paths, so the file's type and size count as well as its header. Each case builds
// its own file when the loop reaches it.
TEST(UniversalBinaryFile, RealFiles) {
  testing::TemporaryFolder folder;
  const std::string good = testing::universalExecutable();
  struct Case {
    const char* name;
    std::function<fs::path()> make;
    Outcome expected;
  };
  // The order matters: the symbolic link case points at the file that the first case writes.
  const std::vector<Case> cases = {
      {"universal executable", [&] {
         testing::writeBytes(folder / "good", good);
         return folder / "good";
       }, Outcome::passes},
      {"empty file", [&] {
         testing::writeBytes(folder / "empty", "");
         return folder / "empty";
       }, Outcome::invalidData},
      {"symbolic link to a universal executable", [&] {
         // The target passes on its own, so the refusal can only come from the path being a link.
         fs::create_symlink(folder / "good", folder / "link");
         return folder / "link";
       }, Outcome::invalidData},
      {"larger than 512 MiB (sparse)", [&] {
         testing::writeBytes(folder / "huge", good);
         // One byte over 512 * 1024 * 1024. Growing the file leaves its good header in place, so
         // size is the only reason to refuse it.
         fs::resize_file(folder / "huge", 536'870'913);
         return folder / "huge";
       }, Outcome::invalidData},
      {"exactly 512 MiB (sparse), header still checked", [&] {
         testing::writeBytes(folder / "largest", good);
         // The limit itself is still allowed.
         fs::resize_file(folder / "largest", 536'870'912);
         return folder / "largest";
       }, Outcome::passes},
      {"arm64 only", [&] {
         // The i386 slice keeps the count at two, so the case fails for the missing x86_64 slice
         // and not for having a single slice.
         std::string thin = fatHeader(
             kFatMagic, {{kCPUTypeARM64, 4096, 4096}, {kCPUTypeI386, 8192, 4096}});
         // The second slice ends at 8192 + 4096 = 12,288. Without the padding the slices would lie
         // past the end of the file and the case would fail for that instead.
         thin.resize(16'384);
         testing::writeBytes(folder / "thin", thin);
         return folder / "thin";
       }, Outcome::invalidData},
      {"a folder", [&] {
         fs::create_directory(folder / "dir");
         return folder / "dir";
       }, Outcome::invalidData},
      {"no file", [&] { return folder / "missing"; }, Outcome::fileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made outside outcomeOf, so an error while preparing the file fails the test instead of
    // passing for an expected fileError.
    const fs::path path = c.make();
    EXPECT_EQ(outcomeName(outcomeOf([&] { UniversalBinaryPolicy::verify(path); })),
              outcomeName(c.expected));
  }
}

}  // namespace
}  // namespace velmora
