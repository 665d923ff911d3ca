// The strict reader of the update manifest: one JSON object with exactly nine keys, each
// checked against its rule.
#include <array>

#include <velmora/build_settings.h>

#include <QString>
#include <QUrl>

#include "core/json/json_readers.h"
#include "core/json/strict_json.h"
#include "core/model/velmora_error.h"
#include "core/platform/endpoints.h"
#include "core/replies/whole_number.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"
#include "core/update/native_update_policy.h"

namespace velmora {

namespace {

// The key count check in parse compares against the size of this array, so a tenth key added here
// changes what counts as a complete manifest and refuses the nine-key form.
constexpr std::array<std::string_view, 9> kManifestKeys = {
    "bundleIdentifier", "versionName", "buildNumber", "minSystemVersion", "architectures", "dmgUrl",
    "sha256",           "sizeBytes",   "notes"};
constexpr std::string_view kDigestPattern = "^[a-f0-9]{64}$";
// C0 controls other than the line feed, delete and the C1 controls.
constexpr std::string_view kNotesControlPattern = R"([\x00-\x09\x0b-\x1f\x7f-\x9f])";
constexpr std::string_view kLowestSystemVersion = "13.0";

// Marked noreturn because the helpers below dereference an optional or index a vector straight
// after a failed check would have called it.
[[noreturn]] void refuse() {
  throw VelmoraError(VelmoraError::invalidData);
}

// Hands back a view, not a copy, so the helpers that keep the text build their own std::string
// from it.
std::string_view requireString(const JSONField& value) {
  const auto text = jsonString(value);
  if (!text) refuse();
  return *text;
}

// The text is stored as written, not normalised: "1.2.0" stays "1.2.0" although it compares equal
// to "1.2", and the image address is built from that exact spelling.
std::string requireVersion(const JSONField& value) {
  const std::string_view text = requireString(value);
  if (!NativeUpdatePolicy::versionComponents(text)) refuse();
  return std::string(text);
}

// The lower bound is 1, so a zero build number or an empty image is refused along with negative
// values.
std::int64_t requireWholeNumber(const JSONField& value, std::int64_t maximum) {
  const auto number = wholeNumberIn(value, 1, maximum);
  if (!number) refuse();
  return *number;
}

std::vector<std::string> requireArchitectures(const JSONField& value) {
  simdjson::dom::array array;
  // A missing value is tested first, before it is dereferenced. The size test here is what makes
  // names[0] and names[1] valid below.
  if (!value || value->get_array().get(array) != simdjson::SUCCESS || array.size() != 2) {
    refuse();
  }
  std::vector<std::string> names;
  for (const simdjson::dom::element item : array) {
    names.emplace_back(requireString(item));
  }
  // Either order passes and is kept, but a repeated name such as "arm64" twice fails both halves.
  const bool both = (names[0] == "arm64" && names[1] == "x86_64") ||
                    (names[0] == "x86_64" && names[1] == "arm64");
  if (!both) refuse();
  return names;
}

std::string requireImageURL(const JSONField& value, std::string_view versionName,
                            std::string_view webBaseURL) {
  // The address is derived, not taken from the manifest: version 1.4.2 has to give a path ending
  // in Velmora-Pro-1.4.2-macos-universal.dmg. The version has passed its pattern by now, so it
  // adds digits and dots and cannot introduce another path segment.
  const std::string expected = std::string(webBaseURL) + "/downloads/Velmora-Pro-" +
                               std::string(versionName) + "-macos-universal.dmg";
  if (!text::canonicallyEqual(requireString(value), expected)) refuse();
  // The comparison above says nothing about the base address itself, so a base that is not HTTPS
  // or has no host is refused here.
  const QUrl url(QString::fromStdString(expected), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) refuse();
  // Returns the derived spelling, since canonically equal text may still differ from it in code
  // points.
  return expected;
}

std::string requireDigest(const JSONField& value) {
  // Upper-case digits are refused because verifyFile compares this text directly with the
  // lower-case output of hexString.
  const std::string_view text = requireString(value);
  if (!regexMatchesWhole(text, kDigestPattern)) refuse();
  return std::string(text);
}

std::string requireNotes(const JSONField& value) {
  // For example, 2,048 characters of three bytes each take 6,144 bytes, so the cheap test fails,
  // yet they are 2,048 UTF-16 units and pass.
  const std::string_view text = requireString(value);
  // A UTF-8 byte count within the limit proves the UTF-16 count is too.
  if (text.size() > NativeUpdatePolicy::maximumNotesUTF16Units &&
      text::utf16Length(text) > NativeUpdatePolicy::maximumNotesUTF16Units) {
    refuse();
  }
  // Line feeds are allowed, while a tab or a carriage return refuses the whole manifest.
  if (regexSearch(text, kNotesControlPattern)) refuse();
  return std::string(text);
}

}  // namespace

NativeUpdateDescriptor NativeUpdatePolicy::parse(std::string_view manifest) {
  return parse(manifest, Endpoints::fromBuildSettings().webBaseURL);
}

NativeUpdateDescriptor NativeUpdatePolicy::parse(std::string_view manifest,
                                                 std::string_view webBaseURL) {
  // Checked before any scanning, so oversized text costs no parsing and is reported as limit, not
  // invalidData.
  if (manifest.size() > maximumManifestBytes) throw VelmoraError(VelmoraError::limit);
  StrictJSON::validate(manifest, true);
  const JSONDocument document = JSONDocument::parse(manifest, maximumManifestBytes);
  simdjson::dom::object object;
  if (document.root().get_object().get(object) != simdjson::SUCCESS) refuse();

  // Keys are unique (the pre-scan refused repeats), so nine members holding the nine keys are
  // exactly the nine keys.
  if (object.size() != kManifestKeys.size()) refuse();
  for (const std::string_view key : kManifestKeys) {
    if (!field(object, key)) refuse();
  }

  if (!text::canonicallyEqual(requireString(field(object, "bundleIdentifier")), build::appID)) {
    refuse();
  }
  NativeUpdateDescriptor descriptor;
  descriptor.bundleIdentifier = build::appID;
  descriptor.versionName = requireVersion(field(object, "versionName"));
  descriptor.minSystemVersion = requireVersion(field(object, "minSystemVersion"));
  descriptor.buildNumber = requireWholeNumber(field(object, "buildNumber"), maximumBuildNumber);
  descriptor.architectures = requireArchitectures(field(object, "architectures"));
  // Needs descriptor.versionName, so the version must be read before this line.
  descriptor.dmgURL = requireImageURL(field(object, "dmgUrl"), descriptor.versionName, webBaseURL);
  descriptor.sha256 = requireDigest(field(object, "sha256"));
  descriptor.sizeBytes = requireWholeNumber(field(object, "sizeBytes"), maximumDownloadBytes);
  descriptor.notes = requireNotes(field(object, "notes"));

  // Both texts have version components by now, so the comparison yields an order; an empty result
  // would not equal less and would slip through. A minimum of 12.6 is refused, 13.0.0 counts as
  // equal and passes.
  if (compareVersions(descriptor.minSystemVersion, kLowestSystemVersion) ==
      std::strong_ordering::less) {
    refuse();
  }
  return descriptor;
}

}  // namespace velmora
