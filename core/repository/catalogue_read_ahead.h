#pragma once

#include <functional>
#include <map>
#include <optional>

#include "core/async/shared_task.h"
#include "core/model/catalog.h"
#include "core/model/date.h"
#include "core/model/media_kind.h"
#include "core/repository/remembered_source.h"
#include "core/repository/stored_home_page.h"
#include "core/storage/metadata_cache.h"

namespace velmora {

// The stored catalogues of the source signed in last, and its stored home page, read and
// decoded on workers from the moment the repository is made, while the window is built and the
// session restored. The disk tier takes a kind's read once the restored source proves to be
// that one; for any other source, a sign-out or no session at all every read is dropped, never
// shown and not kept.
class CatalogueReadAhead {
 public:
  // An entry read ahead, with the expiry its envelope carries.
  template <class Value>
  struct StoredRead {
    CacheHit<Value> hit;
    Date storedExpiry = 0;
  };
  using Read = StoredRead<Catalog>;
  using Task = SharedTask<std::optional<Read>>;
  using HomePageRead = StoredRead<StoredHomePage>;
  using HomePageTask = SharedTask<std::optional<HomePageRead>>;

  CatalogueReadAhead() = default;
  // Starts the reads of the source `record` names in `cache`, at once and on any thread;
  // nothing starts without a usable record. With `afterHomePage`, the catalogues' reads begin
  // only once the home page's read found none to show, or at release(): decoding them on every
  // core would otherwise slow down the building of the page they are not needed for.
  static CatalogueReadAhead start(const MetadataCache& cache, const std::filesystem::path& record,
                                  Date now, bool afterHomePage = false);

  const std::optional<RememberedSource>& source() const noexcept { return source_; }
  bool empty() const noexcept { return reads_.empty(); }

  // The read of `kind` when `source` is the one read ahead, handed over once; any other source
  // drops every read.
  std::optional<Task> take(MediaKind kind, const RememberedSource& source);
  // The read of the home page, likewise.
  std::optional<HomePageTask> takeHomePage(const RememberedSource& source);
  // Lets the catalogues' reads begin (they may already have); on any thread.
  void release() const;
  // Drops the reads unless `source` is the one read ahead.
  void keepOnlyFor(const RememberedSource& source);
  void drop();

  // A read taken at `now` for a session that expires at `expiresAt`, held to the cache's time
  // rule again (it was read earlier); nothing when that makes it a miss.
  template <class Value>
  static std::optional<CacheHit<Value>> usable(StoredRead<Value> read, Date expiresAt, Date now) {
    const std::optional<bool> stale =
        MetadataCache::staleness(read.hit.savedAt, read.storedExpiry, expiresAt, now);
    if (!stale) return std::nullopt;
    read.hit.stale = *stale;
    return std::move(read.hit);
  }

 private:
  friend struct CatalogAreaProbe;  // tests

  std::optional<RememberedSource> source_;
  std::map<MediaKind, Task> reads_;
  std::optional<HomePageTask> homePage_;
  // Begins the catalogues' reads, once; shared with the home page's read.
  std::function<void()> launchCatalogues_;
};

}  // namespace velmora
