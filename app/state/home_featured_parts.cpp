#include "app/state/home_featured_parts.h"

#include <algorithm>
#include <utility>

#include "core/async/cancellation_error.h"

namespace velmora {

struct HomeFeaturedParts::Making {
  HomeFeaturedPart inputs;  // its featured shelves empty
  std::stop_source stop;
  // Under the parts' lock: the builds that want it (neither done nor superseded), whether
  // none is left, whether it ended.
  int wantedBy = 0;
  bool abandoned = false;
  bool done = false;
  std::shared_ptr<const HomeFeaturedPart> part;  // once done, unless the making failed
};

namespace {

bool holdsFilmsOrSeries(const Catalog& catalog) {
  return std::any_of(catalog.items().begin(), catalog.items().end(), [](const CatalogItem& item) {
    return item.kind == MediaKind::movie || item.kind == MediaKind::series;
  });
}

}  // namespace

HomeFeaturedParts::HomeFeaturedParts(Make make)
    : make_(make ? std::move(make) : Make([](const auto& lists, Date day, std::stop_token stop,
                                             const auto& facts) {
        return Discovery::homeFeatured(lists, day, std::move(stop), facts);
      })) {}

std::shared_ptr<const HomeFeaturedPart> HomeFeaturedParts::last() const {
  std::lock_guard lock(mutex_);
  return last_;
}

int HomeFeaturedParts::waitingBuilds() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

bool HomeFeaturedParts::serves(const HomeFeaturedPart& part, const HomeFeaturedPart& wanted) {
  if (part.dayKey != wanted.dayKey) return false;
  for (std::size_t i = 0; i < wanted.catalogs.size(); ++i) {
    const bool same = &part.catalogs[i].items() == &wanted.catalogs[i].items();
    if (!same && (part.holdsFilmsOrSeries[i] || wanted.holdsFilmsOrSeries[i])) return false;
  }
  return true;
}

std::shared_ptr<const HomeFeaturedPart> HomeFeaturedParts::partFor(
    const std::array<Catalog, 3>& catalogs, Date day, std::stop_token stop,
    const std::vector<const Discovery::ListingFacts*>& facts) {
  auto making = std::make_shared<Making>();
  HomeFeaturedPart& wanted = making->inputs;
  wanted.catalogs = catalogs;
  wanted.dayKey = Discovery::dayKey(day);
  // Whether a list holds films or series is known for the lists a part was made of; only the
  // others are looked through (a live catalogue has tens of thousands of items).
  std::vector<const HomeFeaturedPart*> known;
  std::shared_ptr<const HomeFeaturedPart> lastSeen;
  std::vector<std::shared_ptr<Making>> makingsSeen;
  {
    std::lock_guard lock(mutex_);
    lastSeen = last_;
    makingsSeen = makings_;
  }
  if (lastSeen) known.push_back(lastSeen.get());
  for (const auto& seen : makingsSeen) known.push_back(&seen->inputs);
  for (std::size_t i = 0; i < catalogs.size(); ++i) {
    const auto same = std::find_if(known.begin(), known.end(), [&](const HomeFeaturedPart* part) {
      return &part->catalogs[i].items() == &catalogs[i].items();
    });
    wanted.holdsFilmsOrSeries[i] =
        same != known.end() ? (*same)->holdsFilmsOrSeries[i] : holdsFilmsOrSeries(catalogs[i]);
  }

  while (true) {
    throwIfCancelled(stop);
    std::shared_ptr<Making> joined;
    {
      std::lock_guard lock(mutex_);
      if (last_ && serves(*last_, wanted)) return last_;
      for (const auto& under : makings_) {
        if (!under->abandoned && serves(under->inputs, wanted)) {
          joined = under;
          break;
        }
      }
      if (!joined) {
        makings_.push_back(making);
        ++making->wantedBy;
      } else {
        ++joined->wantedBy;
      }
    }
    if (!joined) return makeHere(making, stop, facts, day);
    if (auto part = waitFor(joined, stop)) return part;
    // That making failed: this build tries again, most likely making the part itself.
  }
}

std::shared_ptr<const HomeFeaturedPart> HomeFeaturedParts::waitFor(
    const std::shared_ptr<Making>& making, const std::stop_token& stop) {
  // Registered outside the lock: a stop already requested runs the callback here at once.
  const std::stop_callback superseded(stop, [this, making] { drop(making); });
  std::unique_lock lock(mutex_);
  ++waiting_;
  const bool done = changed_.wait(lock, stop, [&making] { return making->done; });
  --waiting_;
  if (!done) throw CancellationError();
  return making->part;
}

std::shared_ptr<const HomeFeaturedPart> HomeFeaturedParts::makeHere(
    const std::shared_ptr<Making>& making, const std::stop_token& stop,
    const std::vector<const Discovery::ListingFacts*>& facts, Date day) {
  const std::stop_callback superseded(stop, [this, making] { drop(making); });
  const auto finish = [this, &making](std::shared_ptr<const HomeFeaturedPart> part) {
    {
      std::lock_guard lock(mutex_);
      making->done = true;
      making->part = part;
      if (part) last_ = std::move(part);
      std::erase(makings_, making);
    }
    changed_.notify_all();
  };
  std::shared_ptr<HomeFeaturedPart> part;
  try {
    std::vector<const std::vector<CatalogItem>*> lists;
    for (const Catalog& catalog : making->inputs.catalogs) lists.push_back(&catalog.items());
    part = std::make_shared<HomeFeaturedPart>(making->inputs);
    part->featured = make_(lists, day, making->stop.get_token(), facts);
  } catch (...) {
    finish(nullptr);
    throw;
  }
  finish(part);
  // The builds that waited have their part; this one may have been superseded meanwhile.
  throwIfCancelled(stop);
  return part;
}

void HomeFeaturedParts::drop(const std::shared_ptr<Making>& making) {
  {
    std::lock_guard lock(mutex_);
    if (--making->wantedBy > 0 || making->done) return;
    making->abandoned = true;  // no build joins it any more
  }
  making->stop.request_stop();  // outside the lock: it runs whatever the making registered
}

}  // namespace velmora
