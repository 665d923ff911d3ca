// Version components, their comparison, and the decision whether a manifest offers an update
// to this installation on this system.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <velmora/build_settings.h>

#include "core/platform/endpoints.h"
#include "core/update/native_update_policy.h"
#include "core/update/update_services.h"
#include "update_test_support.h"

namespace velmora {
namespace {

using testing::FakeUpdatePlatform;
using testing::Outcome;
using testing::outcomeName;
using testing::outcomeOf;

// The accepted rows have two to four dot-separated numbers, up to 999999 and without leading
// zeros. Malformed text has to come back as nullopt, not as a partial list: "1.2a" must not yield
// 1 and 2.
TEST(VersionComponents, Forms) {
  struct Case {
    std::string version;
    std::optional<std::vector<int>> expected;
  };
  const std::vector<Case> cases = {
      {"1.2", std::vector<int>{1, 2}},
      {"0.0", std::vector<int>{0, 0}},
      {"1.2.3.4", std::vector<int>{1, 2, 3, 4}},
      {"999999.0.10", std::vector<int>{999'999, 0, 10}},
      {"1", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"01.2", std::nullopt},
      {"1.02", std::nullopt},
      {"1.2a", std::nullopt},
      {"1.1234567", std::nullopt},
      {"1..2", std::nullopt},
      {".1.2", std::nullopt},
      {"1.2.", std::nullopt},
      {"1.2\n", std::nullopt},
      {" 1.2", std::nullopt},
      {"-1.2", std::nullopt},
      {"١.٢", std::nullopt},  // Arabic-Indic digits are digits, but not these
      {"", std::nullopt},
      // 33 characters fail on length alone; 32 would still have to match the pattern.
      {std::string(33, '1'), std::nullopt},
      {"1.2" + std::string(30, ' '), std::nullopt},
  };
  for (const Case& c : cases) {
    // The trace names the failing version, since every row shares the same expectation line.
    SCOPED_TRACE(c.version);
    EXPECT_EQ(NativeUpdatePolicy::versionComponents(c.version), c.expected);
  }
}

// Components compare as numbers, so 1.10 is above 1.9 although it sorts below it as text. Missing
// trailing components count as zero, which makes 1.2 equal to 1.2.0. One malformed side is enough
// to give nullopt instead of an order.
TEST(CompareVersions, Order) {
  using std::strong_ordering;
  struct Case {
    const char* first;
    const char* second;
    std::optional<strong_ordering> expected;
  };
  const std::vector<Case> cases = {
      {"1.2", "1.2.0", strong_ordering::equal},
      {"1.2.0.0", "1.2", strong_ordering::equal},
      {"1.10", "1.9", strong_ordering::greater},
      {"1.9", "1.10", strong_ordering::less},
      {"1.0.0", "1.0.1", strong_ordering::less},
      {"2.0", "1.999999.999999.999999", strong_ordering::greater},
      {"13.6", "14.0", strong_ordering::less},
      {"1.2", "1", std::nullopt},
      {"x", "1.2", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
    EXPECT_EQ(NativeUpdatePolicy::compareVersions(c.first, c.second), c.expected);
  }
}

// Builds a manifest in which only version, build and minimum vary, so a refusal can be traced to
// one of them. The version goes into the image URL as well as versionName, which keeps the two in
// agreement in every row.
std::string manifest(const std::string& version, int build, const std::string& minimum) {
  return nlohmann::json{
      {"bundleIdentifier", build::appID},
      {"versionName", version},
      {"buildNumber", build},
      {"minSystemVersion", minimum},
      {"architectures", {"arm64", "x86_64"}},
      {"dmgUrl", Endpoints::fromBuildSettings().webBaseURL + "/downloads/Velmora-Pro-" + version +
                     "-macos-universal.dmg"},
      {"sha256", std::string(64, 'e')},
      {"sizeBytes", 1000},
      {"notes", ""}}
      .dump();
}

TEST(OfferDecision, VersionBuildAndSystem) {
  struct Case {
    const char* name;
    std::string offeredVersion;
    int offeredBuild;
    std::string minimum;
    std::string currentVersion;
    std::int64_t currentBuild;
    // When this is nullopt, validate takes the system version from the platform instead.
    std::optional<std::string> system;
    Outcome expected;
  };
  // The version decides first and the build only breaks a tie: 1.0.1 build 5 is offered over 1.0.0
  // build 9, while 0.9.9 build 99 is not. A malformed installed or system version counts as no
  // update, but a fault in the manifest itself stays invalidData.
  const std::vector<Case> cases = {
      {"newer patch", "1.0.1", 5, "13.0", "1.0.0", 9, "14.5", Outcome::passes},
      {"same version, higher build", "1.0.0", 10, "13.0", "1.0", 9, "14.5", Outcome::passes},
      {"same version, same build", "1.0.0", 9, "13.0", "1.0.0", 9, "14.5",
       Outcome::updateUnavailable},
      {"same version, lower build", "1.0.0", 8, "13.0", "1.0.0", 9, "14.5",
       Outcome::updateUnavailable},
      {"older version, higher build", "0.9.9", 99, "13.0", "1.0.0", 9, "14.5",
       Outcome::updateUnavailable},
      {"installed version malformed", "2.0.0", 99, "13.0", "1.0.0-beta", 9, "14.5",
       Outcome::updateUnavailable},
      {"system older than minimum", "2.0.0", 1, "14.0", "1.0.0", 9, "13.6",
       Outcome::updateUnavailable},
      {"system equal to minimum", "2.0.0", 1, "14.0", "1.0.0", 9, "14.0.0", Outcome::passes},
      {"system version malformed", "2.0.0", 1, "13.0", "1.0.0", 9, "fourteen",
       Outcome::updateUnavailable},
      {"platform version used when none given", "2.0.0", 1, "14.5", "1.0.0", 9, std::nullopt,
       Outcome::passes},
      {"platform version below minimum", "2.0.0", 1, "15.0", "1.0.0", 9, std::nullopt,
       Outcome::updateUnavailable},
      {"manifest faults pass through", "2.0", 1, "12.0", "1.0.0", 9, "14.5",
       Outcome::invalidData},
  };
  FakeUpdatePlatform platform;  // reports 14.5.0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = manifest(c.offeredVersion, c.offeredBuild, c.minimum);
    // Stays empty when validate throws, so the comparison with parse below runs just for the rows
    // that produced an offer.
    std::optional<NativeUpdateDescriptor> descriptor;
    const Outcome outcome = outcomeOf([&] {
      descriptor = NativeUpdatePolicy::validate(body, c.currentVersion, c.currentBuild, c.system,
                                                platform);
    });
    // Comparing names instead of enum values makes a failure print words such as "limit".
    EXPECT_EQ(outcomeName(outcome), outcomeName(c.expected));
    if (descriptor) {
      // The decision must hand back what the manifest says, unchanged by the versions it was
      // weighed against.
      EXPECT_EQ(*descriptor, NativeUpdatePolicy::parse(body));
    }
  }
}

TEST(OfferDecision, OversizedManifestIsLimit) {
  FakeUpdatePlatform platform;
  std::string body = manifest("2.0.0", 1, "13.0");
  // One byte over 16 KiB. Trailing spaces are legal JSON whitespace, so the padded manifest is
  // still well formed and its size is the one thing that can refuse it.
  body.resize(16'385, ' ');
  EXPECT_EQ(outcomeName(outcomeOf([&] {
              NativeUpdatePolicy::validate(body, "1.0.0", 1, "14.5", platform);
            })),
            outcomeName(Outcome::limit));
}

// This build has no trust anchor for update images: the road ends in "no compatible update"
// before anything is downloaded, and an image never reaches a tool or the workspace.
TEST(ProductionWiring, FailsClosed) {
  // The version is far above the installed 1.0.0 and the minimum is 13.0, so the refusals below
  // cannot be put down to an old offer.
  const std::string body = manifest("99.0.0", 1, "13.0");
  UpdateServices services;
  // This is the cause of the next refusal: with no system version passed in and none from the
  // platform, the minimum cannot be met.
  EXPECT_EQ(services.platform.systemVersion(), std::nullopt);
  EXPECT_EQ(outcomeName(outcomeOf([&] {
              NativeUpdatePolicy::validate(body, "1.0.0", 1, std::nullopt, services.platform);
            })),
            outcomeName(Outcome::updateUnavailable));
  // The overload without a platform is the same road.
  EXPECT_EQ(outcomeName(outcomeOf([&] {
              NativeUpdatePolicy::validate(body, "1.0.0", 1, std::nullopt);
            })),
            outcomeName(Outcome::updateUnavailable));

  // Skips the policy and goes straight to the verifier and the platform, to show that each of them
  // refuses by itself and does not rely on the earlier step having stopped the update.
  testing::TemporaryFolder folder;
  const auto image = folder / "Velmora-Pro-99.0.0-macos-universal.dmg";
  testing::writeBytes(image, "image");
  EXPECT_EQ(outcomeName(outcomeOf([&] {
              services.verifier.verifyUpdate(image, NativeUpdatePolicy::parse(body));
            })),
            outcomeName(Outcome::updateUnavailable));
  // The refusal must come before any working folder is made beside the image.
  EXPECT_FALSE(std::filesystem::exists(folder / "VerifiedImage"));
  EXPECT_EQ(outcomeName(outcomeOf([&] { services.platform.openImage(image); })),
            outcomeName(Outcome::updateUnavailable));
}

}  // namespace
}  // namespace velmora
