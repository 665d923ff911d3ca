// The manifest reader's rules, each against a manifest that differs from a good one in one
// place.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <velmora/build_settings.h>

#include "core/platform/endpoints.h"
#include "core/update/native_update_policy.h"
#include "update_test_support.h"

namespace velmora {
namespace {

using testing::Outcome;
using testing::outcomeName;
using testing::outcomeOf;

std::string quoted(const std::string& text) {
  return nlohmann::json(text).dump();
}

std::string imageURL(const std::string& version) {
  return Endpoints::fromBuildSettings().webBaseURL + "/downloads/Velmora-Pro-" + version +
         "-macos-universal.dmg";
}

const std::string kDigest(64, 'c');

// The manifest as ordered key and raw JSON value pairs, so a case can repeat or reorder keys.
struct Manifest {
  std::vector<std::pair<std::string, std::string>> members = {
      {"bundleIdentifier", quoted(build::appID)},
      {"versionName", quoted("2.4.0")},
      {"buildNumber", "240"},
      {"minSystemVersion", quoted("13.0")},
      {"architectures", R"(["arm64","x86_64"])"},
      {"dmgUrl", quoted(imageURL("2.4.0"))},
      {"sha256", quoted(kDigest)},
      {"sizeBytes", "1048576"},
      {"notes", quoted("Yeni sürüm: daha hızlı açılış.")},
  };

  Manifest& set(const std::string& key, const std::string& raw) {
    for (auto& member : members) {
      if (member.first == key) member.second = raw;
    }
    return *this;
  }
  Manifest& version(const std::string& name) {
    return set("versionName", quoted(name)).set("dmgUrl", quoted(imageURL(name)));
  }
  Manifest& remove(const std::string& key) {
    std::erase_if(members, [&](const auto& member) { return member.first == key; });
    return *this;
  }
  Manifest& add(const std::string& key, const std::string& raw) {
    members.emplace_back(key, raw);
    return *this;
  }
  std::string text() const {
    std::string out = "{";
    for (const auto& [key, raw] : members) {
      if (out.size() > 1) out += ",";
      out += quoted(key) + ":" + raw;
    }
    return out + "}";
  }
};

std::string padded(std::string text, std::size_t size) {
  text.resize(size, ' ');  // white space after the object is still one JSON document
  return text;
}

std::string utf16Units(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i + 1 < count; i += 2) text += "\xF0\x9F\x98\x80";  // two units
  if (count % 2 == 1) text += "\xC5\x9F";                                    // "ş", one unit
  return text;
}

struct ManifestCase {
  const char* name;
  std::function<std::string()> manifest;
  Outcome expected;
  std::function<void(const NativeUpdateDescriptor&)> check = {};
};

std::function<std::string()> with(const std::string& key, const std::string& raw) {
  return [=] { return Manifest().set(key, raw).text(); };
}

const std::vector<ManifestCase>& manifestCases() {
  static const std::vector<ManifestCase> cases = {
      {"good manifest", [] { return Manifest().text(); }, Outcome::passes,
       [](const NativeUpdateDescriptor& d) {
         EXPECT_EQ(d, (NativeUpdateDescriptor{build::appID, "2.4.0", 240, "13.0",
                                              {"arm64", "x86_64"}, imageURL("2.4.0"), kDigest,
                                              1'048'576, "Yeni sürüm: daha hızlı açılış."}));
       }},
      {"keys in another order", [] {
         Manifest m;
         std::reverse(m.members.begin(), m.members.end());
         return m.text();
       }, Outcome::passes},
      // Size cap and structure.
      {"exactly 16384 bytes", [] { return padded(Manifest().text(), 16'384); }, Outcome::passes},
      {"16385 bytes", [] { return padded(Manifest().text(), 16'385); }, Outcome::limit},
      {"16385 bytes of no JSON", [] { return std::string(16'385, '['); }, Outcome::limit},
      {"a tenth key", [] { return Manifest().add("channel", quoted("beta")).text(); },
       Outcome::invalidData},
      {"a key missing", [] { return Manifest().remove("notes").text(); }, Outcome::invalidData},
      {"a key given twice",
       [] { return Manifest().remove("notes").add("sha256", quoted(kDigest)).text(); },
       Outcome::invalidData},
      {"a key given twice by an escape",
       [] { return Manifest().remove("notes").add("sha\\u0032\\u0035\\u0036", quoted(kDigest))
                .text(); }, Outcome::invalidData},
      {"top level array", [] { return "[" + Manifest().text() + "]"; }, Outcome::invalidData},
      {"not JSON", [] { return std::string("{\"bundleIdentifier\":"); }, Outcome::invalidData},
      {"empty body", [] { return std::string(); }, Outcome::invalidData},
      {"another application", with("bundleIdentifier", quoted("tv.other.app")),
       Outcome::invalidData},
      // buildNumber.
      {"build 1", with("buildNumber", "1"), Outcome::passes,
       [](const NativeUpdateDescriptor& d) { EXPECT_EQ(d.buildNumber, 1); }},
      {"build 2147483647", with("buildNumber", "2147483647"), Outcome::passes,
       [](const NativeUpdateDescriptor& d) { EXPECT_EQ(d.buildNumber, 2'147'483'647); }},
      {"build 2147483648", with("buildNumber", "2147483648"), Outcome::invalidData},
      {"build 1.0", with("buildNumber", "1.0"), Outcome::passes,
       [](const NativeUpdateDescriptor& d) { EXPECT_EQ(d.buildNumber, 1); }},
      {"build 42.5", with("buildNumber", "42.5"), Outcome::invalidData},
      {"build 0", with("buildNumber", "0"), Outcome::invalidData},
      {"build -1", with("buildNumber", "-1"), Outcome::invalidData},
      {"build true", with("buildNumber", "true"), Outcome::invalidData},
      {"build as text", with("buildNumber", quoted("1")), Outcome::invalidData},
      {"build null", with("buildNumber", "null"), Outcome::invalidData},
      // architectures.
      {"x86_64 before arm64", with("architectures", R"(["x86_64","arm64"])"), Outcome::passes,
       [](const NativeUpdateDescriptor& d) {
         EXPECT_EQ(d.architectures, (std::vector<std::string>{"x86_64", "arm64"}));
       }},
      {"arm64 twice", with("architectures", R"(["arm64","arm64"])"), Outcome::invalidData},
      {"a third entry", with("architectures", R"(["arm64","x86_64","arm64e"])"),
       Outcome::invalidData},
      {"one entry", with("architectures", R"(["arm64"])"), Outcome::invalidData},
      {"architectures as text", with("architectures", quoted("arm64,x86_64")),
       Outcome::invalidData},
      {"architectures not texts", with("architectures", "[1,2]"), Outcome::invalidData},
      // versionName (the image address follows the version).
      {"four components", [] { return Manifest().version("2.4.0.1").text(); }, Outcome::passes},
      {"six-digit component", [] { return Manifest().version("2.123456").text(); },
       Outcome::passes},
      {"leading zero", [] { return Manifest().version("02.4.0").text(); }, Outcome::invalidData},
      {"one component", [] { return Manifest().version("2").text(); }, Outcome::invalidData},
      {"five components", [] { return Manifest().version("2.4.0.1.1").text(); },
       Outcome::invalidData},
      {"seven-digit component", [] { return Manifest().version("2.1234567").text(); },
       Outcome::invalidData},
      {"trailing line feed", [] { return Manifest().version("2.4\n").text(); },
       Outcome::invalidData},
      {"letter in version", [] { return Manifest().version("2.4a").text(); },
       Outcome::invalidData},
      // dmgUrl.
      {"image of another version", with("dmgUrl", quoted(imageURL("2.4.1"))),
       Outcome::invalidData},
      {"image address with a query", with("dmgUrl", quoted(imageURL("2.4.0") + "?x=1")),
       Outcome::invalidData},
      {"image address in other case", with("dmgUrl", quoted(
           Endpoints::fromBuildSettings().webBaseURL + "/downloads/velmora-pro-2.4.0-macos-universal.dmg")),
       Outcome::invalidData},
      {"image over plain HTTP", with("dmgUrl", quoted("http" + imageURL("2.4.0").substr(5))),
       Outcome::invalidData},
      {"image on another host", with("dmgUrl", quoted(
           "https://evil.example/downloads/Velmora-Pro-2.4.0-macos-universal.dmg")),
       Outcome::invalidData},
      // minSystemVersion.
      {"minimum 13.0", with("minSystemVersion", quoted("13.0")), Outcome::passes},
      {"minimum 14.2.1", with("minSystemVersion", quoted("14.2.1")), Outcome::passes},
      {"minimum 12.7", with("minSystemVersion", quoted("12.7")), Outcome::invalidData},
      {"minimum 12.99.99", with("minSystemVersion", quoted("12.99.99")), Outcome::invalidData},
      {"minimum without components", with("minSystemVersion", quoted("13")),
       Outcome::invalidData},
      // sha256.
      {"upper-case digest", with("sha256", quoted(std::string(64, 'C'))), Outcome::invalidData},
      {"63 digits", with("sha256", quoted(std::string(63, 'c'))), Outcome::invalidData},
      {"digest with line feed", with("sha256", quoted(kDigest + "\n")), Outcome::invalidData},
      // sizeBytes.
      {"size 512 MiB", with("sizeBytes", "536870912"), Outcome::passes},
      {"size over 512 MiB", with("sizeBytes", "536870913"), Outcome::invalidData},
      {"size 0", with("sizeBytes", "0"), Outcome::invalidData},
      {"size false", with("sizeBytes", "false"), Outcome::invalidData},
      // notes.
      {"empty notes", with("notes", quoted("")), Outcome::passes},
      {"notes with line feeds", with("notes", quoted("Bir\nİki\n")), Outcome::passes},
      {"notes with a tab", with("notes", quoted("Bir\tİki")), Outcome::invalidData},
      {"notes with a carriage return", with("notes", quoted("Bir\r\nİki")),
       Outcome::invalidData},
      {"notes with NUL", with("notes", R"("a\u0000b")"), Outcome::invalidData},
      {"notes with delete", with("notes", quoted("a\x7f" "b")), Outcome::invalidData},
      {"notes with a C1 control", with("notes", quoted("a\xC2\x85" "b")), Outcome::invalidData},
      {"notes of 2048 UTF-16 units", with("notes", quoted(utf16Units(2'048))), Outcome::passes},
      {"notes of 2049 UTF-16 units", with("notes", quoted(utf16Units(2'049))),
       Outcome::invalidData},
      {"notes of 2048 ASCII", with("notes", quoted(std::string(2'048, 'n'))), Outcome::passes},
      {"notes of 2049 ASCII", with("notes", quoted(std::string(2'049, 'n'))),
       Outcome::invalidData},
  };
  return cases;
}

TEST(ManifestReader, EachRule) {
  for (const ManifestCase& c : manifestCases()) {
    SCOPED_TRACE(c.name);
    const std::string manifest = c.manifest();
    std::optional<NativeUpdateDescriptor> descriptor;
    const Outcome outcome = outcomeOf([&] { descriptor = NativeUpdatePolicy::parse(manifest); });
    EXPECT_EQ(outcomeName(outcome), outcomeName(c.expected));
    if (descriptor && c.check) c.check(*descriptor);
  }
}

TEST(ManifestReader, TheTwoCapsAreTheirBoundaries) {
  // The 2,048-unit notes of astral characters are more than 2,048 bytes: the count is UTF-16.
  EXPECT_GT(utf16Units(2'048).size(), 2'048u);
  EXPECT_EQ(padded(Manifest().text(), 16'384).size(), NativeUpdatePolicy::maximumManifestBytes);
}

TEST(ManifestReader, EndpointsComeFromTheWebHost) {
  const std::string web = Endpoints::fromBuildSettings().webBaseURL;
  EXPECT_EQ(NativeUpdatePolicy::manifestURL(), web + "/downloads/velmora-macos-update.json");
  EXPECT_EQ(NativeUpdatePolicy::downloadPageURL(), web + "/indir");
}

TEST(ManifestReader, HexStringIsTwoLowerCaseDigitsPerByte) {
  EXPECT_EQ(NativeUpdatePolicy::hexString(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
  EXPECT_EQ(NativeUpdatePolicy::hexString(""), "");
}

}  // namespace
}  // namespace velmora
