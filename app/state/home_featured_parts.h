#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "core/browse/discovery.h"
#include "core/model/catalog.h"
#include "core/model/date.h"

namespace velmora {

// The films' and series' part of a home page (Discovery::homeFeatured), with the catalogues it
// was made of (held, so that their lists stay theirs) and the day.
struct HomeFeaturedPart {
  std::array<Catalog, 3> catalogs;
  std::array<bool, 3> holdsFilmsOrSeries{};
  std::string dayKey;
  Discovery::HomeFeatured featured;
};

// The home page's featured parts as the builds on the workers make them: the last one made and
// those being made. The home page is built again as each catalogue comes, and a build often
// begins while the one before it is still making the same part (a live catalogue changes none
// of it); it then waits for that making instead of repeating it beside it. A making stops early
// only once every build that wants it has been superseded. Safe on any thread.
class HomeFeaturedParts {
 public:
  using Make = std::function<Discovery::HomeFeatured(
      const std::vector<const std::vector<CatalogItem>*>& lists, Date day, std::stop_token stop,
      const std::vector<const Discovery::ListingFacts*>& facts)>;

  // `make` makes a part; Discovery::homeFeatured unless given.
  explicit HomeFeaturedParts(Make make = {});

  // The part for `catalogs` on the Istanbul day of `day`: the last one made when it was made
  // of the same films and series on that day (each catalogue the same list, or one without
  // films and series then and now), else the one being made for them, else made here with
  // `facts[i]` the listing facts of `catalogs[i]` when given. A requested `stop` ends the wait
  // or the making with CancellationError.
  std::shared_ptr<const HomeFeaturedPart> partFor(
      const std::array<Catalog, 3>& catalogs, Date day, std::stop_token stop,
      const std::vector<const Discovery::ListingFacts*>& facts = {});

  std::shared_ptr<const HomeFeaturedPart> last() const;
  // How many builds wait for a making under way.
  int waitingBuilds() const;

 private:
  struct Making;

  // Whether `part` (its featured shelves aside) serves the catalogues on the day.
  static bool serves(const HomeFeaturedPart& part, const HomeFeaturedPart& wanted);
  std::shared_ptr<const HomeFeaturedPart> waitFor(const std::shared_ptr<Making>& making,
                                                  const std::stop_token& stop);
  std::shared_ptr<const HomeFeaturedPart> makeHere(
      const std::shared_ptr<Making>& making, const std::stop_token& stop,
      const std::vector<const Discovery::ListingFacts*>& facts, Date day);
  // A build no longer wants the making: the last one to go stops it.
  void drop(const std::shared_ptr<Making>& making);

  const Make make_;
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::shared_ptr<const HomeFeaturedPart> last_;
  std::vector<std::shared_ptr<Making>> makings_;
  int waiting_ = 0;
};

}  // namespace velmora
