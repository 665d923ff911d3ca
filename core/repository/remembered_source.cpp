/*
 * Keeps one small JSON record that names a provider source by its two scope texts. Writing turns a
 * RememberedSource, which `of` derives from a session, into the record; reading accepts it back
 * only with the expected version, both scopes as strings and scopes that match each other, and
 * otherwise answers nothing. No failure to write is reported to the caller: it ends in an attempt
 * to delete the file.
 */
#include "core/repository/remembered_source.h"

#include <nlohmann/json.hpp>

#include <system_error>

#include "core/platform/files.h"
#include "core/repository/catalog_cache_scope.h"
#include "core/repository/provider_source.h"

namespace velmora {

namespace {

constexpr std::size_t kLargestRecordBytes = 4096;
constexpr int kRecordVersion = 1;

}  // namespace

RememberedSource RememberedSource::of(const ProviderSession& provider) {
  return {sourceScopeOf(provider), catalogCacheScope(provider)};
}

std::filesystem::path rememberedSourcePath(const std::filesystem::path& cacheRoot) {
  return cacheRoot / "last-source";
}

std::optional<RememberedSource> readRememberedSource(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = readFileNoFollow(file, kLargestRecordBytes);
  if (!bytes) return std::nullopt;
  // With exceptions switched off, broken JSON comes back as a discarded value, which is not an
  // object, so the next check refuses it as well.
  const nlohmann::json record = nlohmann::json::parse(*bytes, nullptr, false);
  if (!record.is_object()) return std::nullopt;
  const auto version = record.find("version");
  const auto scope = record.find("scope");
  const auto cacheScope = record.find("cacheScope");
  if (version == record.end() || scope == record.end() || cacheScope == record.end() ||
      !version->is_number_integer() || *version != kRecordVersion || !scope->is_string() ||
      !cacheScope->is_string()) {
    return std::nullopt;
  }
  // The slash is part of the prefix test below: scope "7:1" goes with "7:1/x" but not with
  // "7:12/x".
  RememberedSource source{scope->get<std::string>(), cacheScope->get<std::string>()};
  // The envelopes' scope always extends the source's: anything else was not written here.
  if (source.scope.empty() || !source.cacheScope.starts_with(source.scope + "/")) {
    return std::nullopt;
  }
  return source;
}

void writeRememberedSource(const std::filesystem::path& file, const RememberedSource& source) {
  const nlohmann::json record = {
      {"version", kRecordVersion}, {"scope", source.scope}, {"cacheScope", source.cacheScope}};
  std::string bytes;
  try {
    bytes = record.dump();
  } catch (const nlohmann::json::exception&) {
    forgetRememberedSource(file);  // broken UTF-8 in a scope: the next start reads nothing ahead
    return;
  }
  // A record of another source left behind would only cost the next start a wasted read.
  if (!ensurePrivateDirectory(file.parent_path()) ||
      !writeFileAtomically(file, bytes, WriteDurability::unsynced)) {
    forgetRememberedSource(file);
  }
}

void forgetRememberedSource(const std::filesystem::path& file) {
  // The error_code overload does not throw on a file system error, and a file that is already gone
  // is no error.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace velmora
