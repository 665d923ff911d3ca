/*
 * Builders shared by the browse tests: they create catalogue items with short argument lists, make
 * a Date from UTC calendar fields, and reduce items to their ids for comparison. movie and series
 * both go through entry, so a change to the CatalogItem constructor is absorbed in one place.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/catalog_item.h"
#include "core/model/date.h"

namespace velmora::testing_support {

// Only fields that tests vary are parameters; the rest are fixed. Without further arguments an
// item has no category, no artwork and year 0.
inline CatalogItem entry(MediaKind kind, std::string id, std::string title,
                         std::string category = "", std::string artwork = "",
                         std::int64_t year = 0) {
  return CatalogItem(std::move(id), kind, std::move(title), "c-" + category, std::move(category),
                     std::move(artwork), "mp4", "acct:v1", "", 0, 0, "", "", year);
}

inline CatalogItem movie(std::string id, std::string title, std::string category = "",
                         std::string artwork = "", std::int64_t year = 0) {
  return entry(MediaKind::movie, std::move(id), std::move(title), std::move(category),
               std::move(artwork), year);
}

inline CatalogItem series(std::string id, std::string title, std::string category = "",
                          std::string artwork = "", std::int64_t year = 0) {
  return entry(MediaKind::series, std::move(id), std::move(title), std::move(category),
               std::move(artwork), year);
}

// A point in time given in UTC.
inline Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                int second = 0) {
  using namespace std::chrono;
  const sys_days date = std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
  // 1 March 2026 at 09:00 gives 1,772,355,600 seconds since 1970, whatever the machine's time
  // zone.
  const auto sinceEpoch = date.time_since_epoch() + hours{hour} + minutes{minute} + seconds{second};
  return dateFromUnixSeconds(static_cast<double>(duration_cast<seconds>(sinceEpoch).count()));
}

// Order and repeats are kept, so a comparison can detect both.
inline std::vector<std::string> ids(const std::vector<CatalogItem>& items) {
  std::vector<std::string> out;
  for (const CatalogItem& item : items) out.push_back(item.id);
  return out;
}

}  // namespace velmora::testing_support
