#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "core/artwork/artwork_variant.h"

namespace velmora {
namespace {

struct SourceCase {
  const char* name;
  ArtworkVariant variant;
  std::string artwork;
  std::optional<std::string> expected;  // nothing: refused
};

void PrintTo(const SourceCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kTMDB = "https://image.tmdb.org";

class ArtworkSourceTest : public testing::TestWithParam<SourceCase> {};

TEST_P(ArtworkSourceTest, GivesTheAddressToFetch) {
  const SourceCase& c = GetParam();
  EXPECT_EQ(source(c.variant, c.artwork), c.expected);
}

std::vector<SourceCase> sourceCases() {
  using enum ArtworkVariant;
  std::vector<SourceCase> cases = {
      {"plain", logo, "https://cdn.example/a/b.png", "https://cdn.example/a/b.png"},
      {"port", feature, "https://cdn.example:8443/b.png", "https://cdn.example:8443/b.png"},
      {"ipLiteral", logo, "https://[::1]:9/b.png", "https://[::1]:9/b.png"},
      {"percentEncodedPathKept", poster, "https://cdn.example/%C3%A7/b%20c.jpg",
       "https://cdn.example/%C3%A7/b%20c.jpg"},
      {"atSignInPathIsNoUser", poster, "https://cdn.example/a@b.jpg", "https://cdn.example/a@b.jpg"},
      {"noPath", logo, "https://cdn.example", "https://cdn.example"},
      {"empty", poster, "", std::nullopt},
      {"httpLogo", logo, "http://cdn.example/b.png", std::nullopt},
      {"httpPoster", poster, "http://image.tmdb.org/t/p/w500/a.jpg", std::nullopt},
      {"httpFeature", feature, "http://cdn.example/b.png", std::nullopt},
      {"schemeCaseNotFolded", logo, "HTTPS://cdn.example/b.png", std::nullopt},
      {"leadingBlankNotTrimmed", logo, " https://cdn.example/b.png", std::nullopt},
      {"trailingBlankNotTrimmed", logo, "https://cdn.example/b.png ", std::nullopt},
      {"blankInPath", logo, "https://cdn.example/b c.png", std::nullopt},
      {"nonASCIINotEncoded", logo, "https://cdn.example/ç.png", std::nullopt},
      {"brokenEscape", logo, "https://cdn.example/%zz.png", std::nullopt},
      {"truncatedEscape", logo, "https://cdn.example/a%2", std::nullopt},
      {"query", logo, "https://cdn.example/b.png?w=1", std::nullopt},
      {"bareQuestionMark", poster, "https://cdn.example/b.png?", std::nullopt},
      {"fragment", feature, "https://cdn.example/b.png#top", std::nullopt},
      {"bareHash", logo, "https://cdn.example/b.png#", std::nullopt},
      {"user", logo, "https://me@cdn.example/b.png", std::nullopt},
      {"userAndPassword", logo, "https://me:secret@cdn.example/b.png", std::nullopt},
      {"emptyUser", logo, "https://@cdn.example/b.png", std::nullopt},
      {"noAuthority", logo, "https:/cdn.example/b.png", std::nullopt},
      {"emptyHost", logo, "https:///b.png", std::nullopt},
      {"portOnly", logo, "https://:443/b.png", std::nullopt},
      {"badPort", logo, "https://cdn.example:https/b.png", std::nullopt},
      {"relative", logo, "//cdn.example/b.png", std::nullopt},
      {"notAURL", logo, "poster.jpg", std::nullopt},
      // The movie database's poster renditions.
      {"w185NotListed", poster, kTMDB + "/t/p/w185/abc.jpg", kTMDB + "/t/p/w185/abc.jpg"},
      {"w342AlreadyTarget", poster, kTMDB + "/t/p/w342/abc.jpg", kTMDB + "/t/p/w342/abc.jpg"},
      {"sixPieces", poster, kTMDB + "/t/p/w500/extra/abc.jpg", kTMDB + "/t/p/w500/extra/abc.jpg"},
      {"fourPieces", poster, kTMDB + "/t/p/w500", kTMDB + "/t/p/w500"},
      {"emptyFile", poster, kTMDB + "/t/p/w500/", kTMDB + "/t/p/w500/"},
      {"otherPrefix", poster, kTMDB + "/x/p/w500/abc.jpg", kTMDB + "/x/p/w500/abc.jpg"},
      {"sizeCaseNotFolded", poster, kTMDB + "/t/p/W500/abc.jpg", kTMDB + "/t/p/W500/abc.jpg"},
      {"encodedFileKept", poster, kTMDB + "/t/p/w780/a%20b.jpg", kTMDB + "/t/p/w342/a%20b.jpg"},
      {"otherHost", poster, "https://images.example/t/p/w500/abc.jpg",
       "https://images.example/t/p/w500/abc.jpg"},
      {"hostCaseNotFolded", poster, "https://IMAGE.tmdb.org/t/p/w500/abc.jpg",
       "https://IMAGE.tmdb.org/t/p/w500/abc.jpg"},
      {"hostWithPort", poster, "https://image.tmdb.org:443/t/p/w500/abc.jpg",
       "https://image.tmdb.org:443/t/p/w342/abc.jpg"},
      {"logoNeverRewritten", logo, kTMDB + "/t/p/w1280/abc.jpg", kTMDB + "/t/p/w1280/abc.jpg"},
      {"featureNeverRewritten", feature, kTMDB + "/t/p/w1280/abc.jpg",
       kTMDB + "/t/p/w1280/abc.jpg"},
      {"featureStillValidates", feature, kTMDB + "/t/p/w1280/abc.jpg?x", std::nullopt},
  };
  for (const char* size : {"original", "w400", "w500", "w600_and_h900_bestv2", "w780", "w1280"}) {
    cases.push_back({"rewrite", poster, kTMDB + "/t/p/" + size + "/abc.jpg",
                     kTMDB + "/t/p/w342/abc.jpg"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Rules, ArtworkSourceTest, testing::ValuesIn(sourceCases()),
                         [](const testing::TestParamInfo<SourceCase>& info) {
                           return std::string(info.param.name) + "_" +
                                  std::to_string(info.index);
                         });

TEST(ArtworkVariantTest, RawValuesAndKeys) {
  EXPECT_EQ(artworkVariantFromRawValue(192), ArtworkVariant::logo);
  EXPECT_EQ(artworkVariantFromRawValue(512), ArtworkVariant::poster);
  EXPECT_EQ(artworkVariantFromRawValue(1400), ArtworkVariant::feature);
  for (int other : {342, 0, -512, 513}) {
    EXPECT_EQ(artworkVariantFromRawValue(other), std::nullopt) << other;
  }
  EXPECT_EQ(std::hash<ArtworkVariant>{}(ArtworkVariant::poster), std::hash<int>{}(512));
  // The key keeps the string as given, not the rewritten address.
  EXPECT_EQ(artworkCacheKey(ArtworkVariant::poster, kTMDB + "/t/p/w500/a.jpg"),
            "512|" + kTMDB + "/t/p/w500/a.jpg");
  const std::unordered_set<std::string> keys = {
      artworkCacheKey(ArtworkVariant::logo, "x"), artworkCacheKey(ArtworkVariant::poster, "x"),
      artworkCacheKey(ArtworkVariant::feature, "x")};
  EXPECT_EQ(keys.size(), 3u);
}

}  // namespace
}  // namespace velmora
