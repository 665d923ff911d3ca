#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/model/catalog.h"
#include "core/model/date.h"
#include "core/platform/files.h"
#include "core/storage/metadata_cache.h"

// Shared pieces of the targets that read an entry stored beside the line-up memo: a fixed
// world of Turkish channels in one scope, and the entry written around a value the input gives.
namespace velmora::fuzzing {

inline constexpr std::string_view kEntryScope = "acc:v1";
inline constexpr std::string_view kRewrittenScope =
    "acc:v2";  // where a read entry is written again
inline constexpr Date kEntryNow = 760'000'000;
inline constexpr Date kCallerLimit = kEntryNow + 86'400;
inline const FileIdentity kEntryMemo{41, 42, 4096, 1'700'000'000'000'000'000,
                                     1'700'000'000'000'000'001};

inline CatalogItem liveChannel(std::string id, std::string title, std::string categoryID) {
  CatalogItem item;
  item.id = std::move(id);
  item.kind = MediaKind::live;
  item.title = title;
  item.sourceTitle = std::move(title);
  item.categoryID = std::move(categoryID);
  item.categoryName = "TR | ULUSAL";
  item.scope = std::string(kEntryScope);
  return item;
}

// Six channels in three categories, two of each: the given list of every such world.
inline std::vector<CatalogItem> givenChannels() {
  return {liveChannel("1", "TR: Kanal D HD", "10"), liveChannel("2", "TR: Kanal D FHD", "10"),
          liveChannel("3", "TR: TRT 1", "20"),      liveChannel("4", "TR: TRT 1 (Yedek)", "20"),
          liveChannel("5", "TR: Show TV", "30"),    liveChannel("6", "TR: Show TV HD", "30")};
}

// The value of the entry `key` as it lies on disk; null when there is none.
inline nlohmann::json storedValue(const MetadataCache& cache, std::string_view scope,
                                  std::string_view key) {
  std::ifstream file(cache.entryPath(scope, key), std::ios::binary);
  return nlohmann::json::parse(file, nullptr, false).value("value", nlohmann::json());
}

// The entry `key` of the scope as a sound envelope, saved a minute ago, around `value`.
inline void writeStoredValue(const MetadataCache& cache, std::string_view key,
                             std::string_view value) {
  std::string bytes = "{\"expiresAt\":" + std::to_string(kEntryNow + 3'600) +
                      ",\"savedAt\":" + std::to_string(kEntryNow - 60) + ",\"scope\":\"" +
                      std::string(kEntryScope) + "\",\"value\":";
  bytes += value;
  bytes += ",\"version\":1}";
  const std::filesystem::path path = cache.entryPath(kEntryScope, key);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

}  // namespace velmora::fuzzing
