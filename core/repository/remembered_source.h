#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/model/provider_session.h"

namespace velmora {

// The provider source signed in last, as a small record beside the metadata cache: the scope
// its catalogue items and cache envelopes are filed under, nothing that grants access. The next
// start reads that source's stored catalogues before the session is restored.
struct RememberedSource {
  std::string scope;       // "<provider account>:<source version>"
  std::string cacheScope;  // the envelopes' scope (the content policy too)

  static RememberedSource of(const ProviderSession& provider);
  friend bool operator==(const RememberedSource&, const RememberedSource&) = default;
};

// The record's file in the cache directory `cacheRoot`. Not a "*.json" entry, so the cache's
// eviction neither counts nor deletes it.
std::filesystem::path rememberedSourcePath(const std::filesystem::path& cacheRoot);

// The record, or nothing when it is missing, not a regular file, or not one this code wrote.
std::optional<RememberedSource> readRememberedSource(const std::filesystem::path& file);
// Best effort, atomically: a record that cannot be written leaves the old one or none.
void writeRememberedSource(const std::filesystem::path& file, const RememberedSource& source);
void forgetRememberedSource(const std::filesystem::path& file);

}  // namespace velmora
