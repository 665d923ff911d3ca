/*
 * Reads a configuration property list and returns its identifiers only if every check holds. The
 * size limit comes first, then parsing, then the bundle identifier, then one pattern for each
 * remaining entry. A single failure yields nothing, so callers never see half-filled options, and
 * valid() runs the same path so the two cannot disagree.
 */
#include "core/analytics/analytics_client_configuration.h"

#include <string>
#include <tuple>

#include "core/analytics/property_list.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora {
namespace {

// Whole-text matches: a trailing newline never passes.
constexpr std::string_view kAppIDPattern = "1:[0-9]+:ios:[0-9a-f]+";
// One letter, 4 to 28 middle characters and a last one that is no hyphen: 6 to 30 in all.
constexpr std::string_view kProjectIDPattern = "[a-z][a-z0-9-]{4,28}[a-z0-9]";
constexpr std::string_view kSenderIDPattern = "[0-9]{6,20}";

std::string apiKeyPattern() {
  return std::string(AnalyticsClientConfiguration::kAPIKeyPrefix) + "[A-Za-z0-9_-]{35}";
}

}  // namespace

std::optional<AnalyticsClientOptions> AnalyticsClientConfiguration::options(
    std::string_view data, std::string_view bundleID) {
  if (data.size() > kMaximumBytes) return std::nullopt;
  const auto entries = readPropertyListStringDictionary(data);
  if (!entries) return std::nullopt;

  // The named entry when it is a string that matches `pattern` as a whole.
  const auto entry = [&](std::string_view key,
                         std::string_view pattern) -> std::optional<std::string> {
    const auto found = entries->find(key);
    // A key can be present without a string value; that counts as missing.
    if (found == entries->end() || !found->second) return std::nullopt;
    if (!regexMatchesWhole(*found->second, pattern)) return std::nullopt;
    return found->second;
  };

  const auto bundle = entries->find(kBundleIDKey);
  if (bundle == entries->end() || !bundle->second ||
      !text::canonicallyEqual(*bundle->second, bundleID)) {
    return std::nullopt;
  }
  AnalyticsClientOptions result;
  result.bundleID = *bundle->second;
  // Must be a named local: the tuple below keeps only a view of it.
  const std::string keyPattern = apiKeyPattern();
  for (auto [key, pattern, field] :
       {std::tuple{kAppIDKey, kAppIDPattern, &result.appID},
        std::tuple{kAPIKeyKey, std::string_view(keyPattern), &result.apiKey},
        std::tuple{kProjectIDKey, kProjectIDPattern, &result.projectID},
        std::tuple{kSenderIDKey, kSenderIDPattern, &result.senderID}}) {
    // Each field is written only after its own pattern matched.
    auto value = entry(key, pattern);
    if (!value) return std::nullopt;
    *field = std::move(*value);
  }
  return result;
}

bool AnalyticsClientConfiguration::valid(std::string_view data, std::string_view bundleID) {
  return options(data, bundleID).has_value();
}

}  // namespace velmora
