// The home page built as each catalogue comes: the films' and series' part made for earlier
// catalogues is reused only where the fresh build would give the same page.
#include "app/state/presentation_builder.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <string>
#include <vector>

#include "app_state/operations_fixture.h"
#include "core/async/cancellation_error.h"
#include "core/browse/listing_facts.h"

namespace velmora {
namespace {

using testing::makeKindItem;

// Year, category and artwork repeat every 2, 3 and 4 items, so the list mixes their combinations:
// item 0 has the featured year, Dram and no artwork, item 2 the featured year, Aksiyon and
// artwork, item 3 the year 2001, Dram and artwork. The prefix goes into the ids, so lists "f" and
// "g" share none.
Catalog films(int count, const std::string& prefix) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < count; ++i) {
    CatalogItem item = makeKindItem(prefix + std::to_string(i), MediaKind::movie);
    item.releaseYear = i % 2 == 0 ? Discovery::featuredYear : 2001;
    item.categoryName = i % 3 == 0 ? "Dram" : "Aksiyon";
    if (i % 4 != 0) item.artworkURL = "https://img/" + item.id;
    items.push_back(std::move(item));
  }
  return Catalog(MediaKind::movie, std::move(items));
}

Catalog series(int count) {
  std::vector<CatalogItem> items;
  for (int i = 0; i < count; ++i) {
    CatalogItem item = makeKindItem("s" + std::to_string(i), MediaKind::series);
    item.releaseYear = Discovery::featuredYear;
    item.artworkURL = "https://img/s" + std::to_string(i);
    items.push_back(std::move(item));
  }
  return Catalog(MediaKind::series, std::move(items));
}

// With the flag set, the live catalogue also holds a film, placed first. Such a catalogue is not
// channels only, and the reuse test expects the featured part to be made again for it.
Catalog channels(bool withAFilm) {
  std::vector<CatalogItem> items;
  for (const char* name : {"TR: TRT 1", "TR: Show TV", "DE: ZDF", "TR: ATV"}) {
    items.push_back(makeKindItem(std::string("c-") + name, MediaKind::live, name));
  }
  if (withAFilm) {
    CatalogItem film = makeKindItem("in-live", MediaKind::movie);
    film.releaseYear = Discovery::featuredYear;
    film.artworkURL = "https://img/in-live";
    items.insert(items.begin(), std::move(film));
  }
  return Catalog(MediaKind::live, std::move(items));
}

// Makes one channel part for each catalogue, in the same order as the catalogues, and hands both
// to the builder. The featured part comes back beside the page so that tests can compare it by
// pointer.
std::pair<BrowsePresentation, std::shared_ptr<const HomeFeaturedPart>> build(
    const std::array<Catalog, 3>& catalogs, HomeFeaturedParts& parts, Date day,
    const std::vector<const Discovery::ListingFacts*>& facts = {}) {
  std::vector<std::vector<CatalogItem>> made;
  for (const Catalog& catalog : catalogs) made.push_back(Discovery::homeChannels(catalog.items()));
  // Pointers are taken in a second loop, once made has stopped growing. Taken in the first, they
  // would dangle when the vector moved its elements.
  std::vector<const std::vector<CatalogItem>*> channelParts;
  for (const std::vector<CatalogItem>& part : made) channelParts.push_back(&part);
  return buildHomePresentation(catalogs, channelParts, parts, UUID(), day, {}, facts);
}

// An empty HomeFeaturedParts has nothing to reuse, so this is the page that every reusing build is
// measured against.
BrowsePresentation fresh(const std::array<Catalog, 3>& catalogs, Date day,
                         const std::vector<const Discovery::ListingFacts*>& facts = {}) {
  HomeFeaturedParts parts;
  return build(catalogs, parts, day, facts).first;
}

// The listing facts of each catalogue, as the store makes them when a catalogue comes.
struct CatalogFacts {
  explicit CatalogFacts(const std::array<Catalog, 3>& catalogs) {
    for (const Catalog& catalog : catalogs) {
      owned.push_back(std::make_unique<Discovery::ListingFacts>(catalog));
      given.push_back(owned.back().get());
    }
  }
  // Each ListingFacts has its own allocation, so the pointers in given stay good while this vector
  // grows. They last only as long as this struct.
  std::vector<std::unique_ptr<Discovery::ListingFacts>> owned;
  std::vector<const Discovery::ListingFacts*> given;
};

TEST(HomePresentationBuildTest, ReusesTheFeaturedPartOnlyWhereTheFreshBuildAgrees) {
  const Date day = dateFromUnixSeconds(1'772'355'600);  // 2026-03-01
  // Exactly 24 hours later, so the same time on the next day.
  const Date nextDay = day + 86'400;
  // The cases copy these catalogues, and a copy counts as the same one. films(40, "f") called
  // again gives equal items but another catalogue, and its case expects no reuse.
  const Catalog someFilms = films(40, "f"), otherFilms = films(40, "g"), someSeries = series(30);
  const std::array<Catalog, 3> before = {someFilms, someSeries, Catalog(MediaKind::live)};

  struct Case {
    const char* what;
    std::array<Catalog, 3> catalogs;
    Date day;
    bool reused;
  };
  // Reuse needs the same films, the same series and the same day, and a third catalogue that adds
  // nothing to the featured part. Swapping an empty live catalogue for plain channels keeps the
  // part; each of the last five cases breaks one of the conditions.
  const Case cases[] = {
      {"the channels came", {someFilms, someSeries, channels(false)}, day, true},
      {"nothing changed", before, day, true},
      {"an equal copy of the films", {films(40, "f"), someSeries, channels(false)}, day, false},
      {"other films", {otherFilms, someSeries, channels(false)}, day, false},
      {"the series went", {someFilms, Catalog(MediaKind::series), channels(false)}, day, false},
      {"a film among the channels", {someFilms, someSeries, channels(true)}, day, false},
      {"the next day", {someFilms, someSeries, channels(false)}, nextDay, false},
  };
  for (const Case& c : cases) {
    // Each case starts with empty parts and fills them from the earlier catalogues, so no case can
    // reuse what another left.
    HomeFeaturedParts parts;
    const auto earlier = build(before, parts, day).second;
    ASSERT_NE(earlier, nullptr);
    // Two empty pages would compare equal, so this makes sure the comparisons below have something
    // to compare.
    ASSERT_FALSE(earlier->featured.hero.empty());
    const auto [presentation, part] = build(c.catalogs, parts, c.day);
    // Compares the pointers: the very same part, not one with equal contents.
    EXPECT_EQ(part == earlier, c.reused) << c.what;
    EXPECT_EQ(parts.last(), part) << c.what;
    // The page must be right in both outcomes: reuse may save work but must not show in the
    // result.
    const BrowsePresentation page = fresh(c.catalogs, c.day);
    EXPECT_EQ(presentation.hero, page.hero) << c.what;
    EXPECT_EQ(presentation.shelves, page.shelves) << c.what;
    // With the facts of these catalogues, and with those of the earlier ones (other lists'
    // facts where a catalogue changed), the fresh page again.
    for (const CatalogFacts& facts : {CatalogFacts(c.catalogs), CatalogFacts(before)}) {
      const BrowsePresentation withFacts = fresh(c.catalogs, c.day, facts.given);
      EXPECT_EQ(withFacts.hero, page.hero) << c.what;
      EXPECT_EQ(withFacts.shelves, page.shelves) << c.what;
    }
    // The page of the catalogues joined, as the route's plain presentation makes it.
    std::vector<CatalogItem> joined;
    for (const Catalog& catalog : c.catalogs) {
      joined.insert(joined.end(), catalog.items().begin(), catalog.items().end());
    }
    const BrowsePresentation plain = buildPresentation(AppRoute::home, joined, "", UUID(), c.day);
    EXPECT_EQ(presentation.hero, plain.hero) << c.what;
    EXPECT_EQ(presentation.shelves, plain.shelves) << c.what;
  }
}

// A making held until released: how many began, and whether one was told to stop.
class HeldMaking {
 public:
  // The returned function keeps a pointer to this object, so the HeldMaking has to outlive the
  // HomeFeaturedParts it is given to.
  HomeFeaturedParts::Make make() {
    return [this](const std::vector<const std::vector<CatalogItem>*>& lists, Date day,
                  std::stop_token stop, const std::vector<const Discovery::ListingFacts*>& facts) {
      std::unique_lock lock(mutex_);
      ++began_;
      changed_.notify_all();
      // This wait returns the predicate's value, so it is false only when a stop was asked for
      // before the release. Once released, a making goes on even if a stop has been requested too.
      if (!changed_.wait(lock, stop, [this] { return released_; })) {
        ++stopped_;
        throw CancellationError();
      }
      // The real making runs without the lock, so a second making and the counters are not held up
      // by it.
      lock.unlock();
      return Discovery::homeFeatured(lists, day, {}, facts);
    };
  }
  void waitForBegun(int count) {
    std::unique_lock lock(mutex_);
    // The time limit turns a making that never begins into a failed check instead of a hung test.
    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return began_ >= count; }));
  }
  void release() {
    std::lock_guard lock(mutex_);
    // The flag stays set, so a making that begins after the release passes straight through.
    released_ = true;
    changed_.notify_all();
  }
  int began() const {
    std::lock_guard lock(mutex_);
    return began_;
  }
  int stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  mutable std::mutex mutex_;
  // The _any form is needed because std::condition_variable has no wait that takes a stop token.
  std::condition_variable_any changed_;
  int began_ = 0;
  int stopped_ = 0;
  bool released_ = false;
};

// Polls until a build is counted as waiting, for at most ten seconds. The last check wants the
// exact count, so too many waiting builds fail it as well.
void waitForWaiting(const HomeFeaturedParts& parts, int count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (parts.waitingBuilds() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
  ASSERT_EQ(parts.waitingBuilds(), count);
}

using Built = std::pair<BrowsePresentation, std::shared_ptr<const HomeFeaturedPart>>;

// A home build over `catalogs` on a thread of its own, stopped by `stop`.
std::future<Built> startBuild(HomeFeaturedParts& parts, const std::array<Catalog, 3>& catalogs,
                              Date day, const std::stop_source& stop) {
  // The catalogues, day and token are copied because the thread can outlast the caller's
  // temporaries; parts is a reference and must outlive the future. The async policy matters: a
  // deferred build would not begin until get(), and the waits for its making would time out.
  return std::async(std::launch::async, [&parts, catalogs, day, token = stop.get_token()] {
    std::vector<std::vector<CatalogItem>> made;
    for (const Catalog& catalog : catalogs) made.push_back(Discovery::homeChannels(catalog.items()));
    std::vector<const std::vector<CatalogItem>*> channelParts;
    for (const std::vector<CatalogItem>& part : made) channelParts.push_back(&part);
    return buildHomePresentation(catalogs, channelParts, parts, UUID(), day, token);
  });
}

// The home page is built again as each catalogue comes: a build over the films and series that
// begins while the one before it makes their part (held here) waits for that making.
struct TwoHomeBuilds {
  const Date day = dateFromUnixSeconds(1'772'355'600);
  const Catalog someFilms = films(40, "f"), someSeries = series(30);
  // Both sets hold copies of the same films and series, which is what makes the second build want
  // the part the first is making.
  const std::array<Catalog, 3> filmsCame = {someFilms, someSeries, Catalog(MediaKind::live)};
  const std::array<Catalog, 3> channelsCame = {someFilms, someSeries, channels(false)};
  HeldMaking held;
  HomeFeaturedParts parts{held.make()};
  std::stop_source first, second;
  // The futures come last so that they are destroyed first. A future from std::async waits for its
  // thread when destroyed, and that thread still uses parts and held.
  std::future<Built> making, waiting;

  // Whatever a failed check left waiting ends before the builds are waited for.
  ~TwoHomeBuilds() {
    first.request_stop();
    second.request_stop();
    held.release();
  }

  // The films' build makes the part; the channels' build, begun meanwhile, waits for it.
  void begin() {
    making = startBuild(parts, filmsCame, day, first);
    // Only when the making has begun is it certain that the first build makes the part and the
    // second finds it under way. Started together, either could be the maker.
    held.waitForBegun(1);
    waiting = startBuild(parts, channelsCame, day, second);
    waitForWaiting(parts, 1);
  }
};

TEST(HomeFeaturedPartsTest, ABuildWaitsForTheMakingOfTheSameFilmsAndSeries) {
  {
    SCOPED_TRACE("both builds go on");
    TwoHomeBuilds builds;
    builds.begin();
    builds.held.release();
    const Built a = builds.making.get(), b = builds.waiting.get();
    // One making served both builds, and the check after this one finds the same part object in
    // each.
    EXPECT_EQ(builds.held.began(), 1);
    EXPECT_EQ(a.second, b.second);
    EXPECT_EQ(builds.parts.last(), a.second);
    // The part came from a build that had no channels, yet the second build's page must equal a
    // fresh one that has them.
    const BrowsePresentation page = fresh(builds.channelsCame, builds.day);
    EXPECT_EQ(b.first.hero, page.hero);
    EXPECT_EQ(b.first.shelves, page.shelves);
  }
  {
    SCOPED_TRACE("the build making it is superseded while another waits");
    TwoHomeBuilds builds;
    builds.begin();
    // The stop comes before the release, so the first build gives up while its making is still
    // held. The making has to go on because the other build still wants it.
    builds.first.request_stop();
    builds.held.release();
    EXPECT_THROW(builds.making.get(), CancellationError);
    const Built b = builds.waiting.get();
    // The waiting build got the making already begun: it was neither stopped nor started over.
    EXPECT_EQ(builds.held.began(), 1);
    EXPECT_EQ(builds.held.stopped(), 0);
    ASSERT_NE(b.second, nullptr);
    EXPECT_EQ(b.first.shelves, fresh(builds.channelsCame, builds.day).shelves);
  }
  {
    SCOPED_TRACE("every build that wants it is superseded");
    TwoHomeBuilds builds;
    builds.begin();
    builds.first.request_stop();
    builds.second.request_stop();
    EXPECT_THROW(builds.making.get(), CancellationError);
    EXPECT_THROW(builds.waiting.get(), CancellationError);
    // The held making was never released, so it ended through its own stop token, which is set
    // once no build wants the part. The stopped making leaves no part behind.
    EXPECT_EQ(builds.held.stopped(), 1);
    EXPECT_EQ(builds.parts.last(), nullptr);
    // The next build makes the part itself.
    std::stop_source third;
    auto again = startBuild(builds.parts, builds.channelsCame, builds.day, third);
    // The count includes the stopped making, so 2 means that the third build began one of its own.
    builds.held.waitForBegun(2);
    builds.held.release();
    EXPECT_NE(again.get().second, nullptr);
  }
  {
    SCOPED_TRACE("other films are made beside");
    TwoHomeBuilds builds;
    // begin() is not used here, since it waits for a second build to join the first, and these two
    // must not join.
    auto some = startBuild(builds.parts, builds.filmsCame, builds.day, builds.first);
    builds.held.waitForBegun(1);
    auto other = startBuild(builds.parts, {films(40, "g"), builds.someSeries, channels(false)},
                            builds.day, builds.second);
    builds.held.waitForBegun(2);
    // Two makings are held side by side and neither build waits for the other's, because their
    // films differ.
    EXPECT_EQ(builds.parts.waitingBuilds(), 0);
    builds.held.release();
    EXPECT_NE(some.get().second, other.get().second);
  }
}

}  // namespace
}  // namespace velmora
