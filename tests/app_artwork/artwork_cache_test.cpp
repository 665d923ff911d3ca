/*
 * Runs the artwork cache against a scripted HTTPS server on the loopback address and compares the
 * pictures it returns with the requests the server saw. That request count tells a memory or disk
 * hit from a download, since the picture looks the same either way. A test sets its replies first,
 * then loads by address and variant. To empty the memory but keep the disk folder it builds a
 * second cache with makeCache, and for other time-outs or capacities it builds one from
 * trustingSettings. Block and freshness periods pass by advancing the fixture's clock, while reply
 * delays and download time-outs run in real time.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "artwork_cache_fixture.h"
#include "artwork_images.h"
#include "core/platform/files.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using fake::RouteMatch;
using fake::ScriptedReply;
using namespace testing_images;

// The header says JPEG whatever the body is. The padded PNG bodies below also go out this way and
// must still load, so the declared type does not decide how a file is decoded.
ScriptedReply image(QByteArray bytes) {
  ScriptedReply reply;
  reply.body = std::move(bytes);
  reply.withHeader("Content-Type", "image/jpeg");
  return reply;
}

// Counts stored entries by their ending and ignores anything else in the folder. A folder that
// cannot be listed counts as 0, so an expectation of 0 also holds before the folder exists.
std::size_t entryFiles(const std::filesystem::path& folder) {
  std::size_t count = 0;
  const std::vector<DirectoryEntry> entries = listDirectory(folder).value_or(std::vector<DirectoryEntry>{});
  for (const DirectoryEntry& entry : entries) {
    if (entry.isRegularFile && entry.name.ends_with(".art")) ++count;
  }
  return count;
}

using ArtworkCacheTest = ArtworkCacheFixture;

TEST_F(ArtworkCacheTest, ConcurrentRequestsForOneKeyShareOneDownload) {
  ScriptedReply slow = image(jpeg(600, 900));
  // The delay keeps the first download under way while the second request is made. Without it the
  // second could be a plain memory hit and the test would not exercise sharing.
  slow.delay = 300ms;
  server.setReply("GET", "/a.jpg", slow);
  QFuture<QImage> first = cache().loadImage(url("/a.jpg"), ArtworkVariant::poster);
  QFuture<QImage> second = cache().loadImage(url("/a.jpg"), ArtworkVariant::poster);
  const QImage a = result(first);
  const QImage b = result(second);
  ASSERT_FALSE(a.isNull());
  // A poster is at most 512 on its longer side: 600 × 512 / 900 = 341.3, so 341 wide.
  EXPECT_EQ(a.size(), QSize(341, 512));
  EXPECT_EQ(a.cacheKey(), b.cacheKey());  // the very same decoded image
  EXPECT_EQ(requestsTo("/a.jpg"), 1);
  // Now a memory hit, answered on the caller's thread.
  EXPECT_EQ(cache().cachedImage(url("/a.jpg"), ArtworkVariant::poster).cacheKey(), a.cacheKey());
  // Memory is looked up by variant as well as address, so the poster held there does not answer
  // for the logo.
  EXPECT_TRUE(cache().cachedImage(url("/a.jpg"), ArtworkVariant::logo).isNull());
}

TEST_F(ArtworkCacheTest, AnotherVariantIsAnotherThumbnailFromTheStoredFile) {
  server.setReply("GET", "/b.jpg", image(jpeg(2000, 3000)));
  const QImage poster = load(url("/b.jpg"), ArtworkVariant::poster);
  const QImage feature = load(url("/b.jpg"), ArtworkVariant::feature);
  EXPECT_EQ(poster.size(), QSize(341, 512));
  // 2000 × 1400 / 3000 = 933.3. The decoder never enlarges, so this size can only come from the
  // original bytes; had the disk kept the 341 × 512 poster, the feature picture would be that
  // small too.
  EXPECT_EQ(feature.size(), QSize(933, 1400));
  EXPECT_EQ(requestsTo("/b.jpg"), 1);
}

TEST_F(ArtworkCacheTest, AFailedKeyIsBlockedForTwentySeconds) {
  server.setReply("GET", "/missing.jpg", ScriptedReply::statusOnly(404));
  EXPECT_TRUE(load(url("/missing.jpg")).isNull());
  EXPECT_EQ(requestsTo("/missing.jpg"), 1);
  // Just inside the block. The 0.2 s added further down brings the total to 20.1 s, just past it.
  clock->advance(19.9);
  EXPECT_TRUE(load(url("/missing.jpg")).isNull());
  EXPECT_EQ(requestsTo("/missing.jpg"), 1);
  // The block is per key: the same address at another size is tried.
  EXPECT_TRUE(load(url("/missing.jpg"), ArtworkVariant::logo).isNull());
  // The logo's own failure counts as the second request and leaves the poster's block running from
  // its first failure.
  EXPECT_EQ(requestsTo("/missing.jpg"), 2);
  clock->advance(0.2);
  // The address starts to work only now, so a picture here proves that a new request was made once
  // the block ran out.
  server.setReply("GET", "/missing.jpg", image(jpeg(60, 90)));
  EXPECT_FALSE(load(url("/missing.jpg")).isNull());
  EXPECT_EQ(requestsTo("/missing.jpg"), 3);
}

TEST_F(ArtworkCacheTest, RefusedAddressesAndEmptyStringsGiveNothingWithoutNetwork) {
  EXPECT_TRUE(load(QString()).isNull());
  // Same host, port and path as a valid address, so only the scheme can be the cause of the
  // refusal.
  const QString http = server.url("/a.jpg").toString().replace("https:", "http:");
  EXPECT_TRUE(load(http).isNull());
  EXPECT_TRUE(load(url("/a.jpg?size=large")).isNull());
  // Counts requests for all paths, which shows that the three addresses were turned down before
  // anything was sent.
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ArtworkCacheTest, BodiesAreCappedAtEightMiB) {
  // 8 × 1024 × 1024 bytes. A body of exactly this size is accepted and one more byte is refused.
  constexpr qsizetype kCap = 8'388'608;
  // A chunked reply announces no length, so its size is known only by counting bytes as they
  // arrive. Each boundary is therefore tried both ways.
  const struct {
    const char* name;
    qsizetype size;
    bool chunked;
    bool accepted;
  } cases[] = {
      {"exactly the cap", kCap, false, true},
      {"exactly the cap, length unknown", kCap, true, true},
      {"one byte more", kCap + 1, false, false},
      {"one byte more, length unknown", kCap + 1, true, false},
      {"empty", 0, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Every case gets its own path, so neither a stored file nor a block left by an earlier case
    // can answer for it.
    const QByteArray path = "/body" + QByteArray::number(++n) + ".png";
    // paddedPng cannot go below the size of its whole PNG, so the empty case needs a body of its
    // own.
    ScriptedReply reply = image(c.size > 0 ? paddedPng(c.size) : QByteArray());
    reply.chunked = c.chunked;
    server.setReply("GET", QString::fromLatin1(path), reply);
    const QImage got = load(url(path.constData()));
    EXPECT_EQ(!got.isNull(), c.accepted) << c.name;
    // A refused body still costs one request, and it is not asked for again.
    EXPECT_EQ(requestsTo(path.constData()), 1) << c.name;
  }
}

TEST_F(ArtworkCacheTest, RedirectsAreCheckedOneByOne) {
  fake::FakeHttpServer plain;
  ASSERT_TRUE(plain.start());
  // The plain server would answer any path with a good picture, so a redirect wrongly followed
  // there would show up both as a loaded image and in its request count.
  plain.setDefaultReply(image(jpeg(60, 90)));
  server.setReply("GET", "/final.jpg", image(jpeg(60, 90)));
  const struct {
    const char* name;
    QByteArray location;
    bool followed;
  } cases[] = {
      {"to https", server.url("/final.jpg").toEncoded(), true},
      {"relative, same host", "/final.jpg", true},
      {"to plain http", plain.url("/final.jpg").toEncoded(), false},
      {"to https with a query", server.url("/final.jpg?x=1").toEncoded(), false},
      {"to https with credentials", "https://me:pw@127.0.0.1:" +
                                         QByteArray::number(server.port()) + "/final.jpg",
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QByteArray path = "/moved" + QByteArray::number(++n) + ".jpg";
    server.setReply("GET", QString::fromLatin1(path), ScriptedReply::redirect(c.location));
    // The count runs on over all cases, so each case looks only at its own increase. The second
    // case adds one although the first already fetched the same target: entries belong to the
    // address asked for, not to the one redirected to.
    const qsizetype before = requestsTo("/final.jpg");
    EXPECT_EQ(!load(url(path.constData())).isNull(), c.followed) << c.name;
    EXPECT_EQ(requestsTo("/final.jpg") - before, c.followed ? 1 : 0) << c.name;
  }
  EXPECT_EQ(plain.requestCount(), 0);
}

TEST_F(ArtworkCacheTest, NoStoreIsShownButKeptOffTheDisk) {
  // The directive comes second in the list and in capitals, so it must be found anywhere in the
  // header and without regard to case.
  server.setReply("GET", "/private.jpg",
                  image(jpeg(60, 90)).withHeader("Cache-Control", "private, NO-STORE"));
  server.setReply("GET", "/public.jpg",
                  image(jpeg(60, 90)).withHeader("Cache-Control", "max-age=60"));
  EXPECT_FALSE(load(url("/private.jpg")).isNull());
  // no-store keeps the picture off the disk only; memory still holds it for this cache's lifetime.
  EXPECT_FALSE(cache().cachedImage(url("/private.jpg"), ArtworkVariant::poster).isNull());
  EXPECT_EQ(entryFiles(diskFolder()), 0u);
  EXPECT_FALSE(load(url("/public.jpg")).isNull());
  EXPECT_EQ(entryFiles(diskFolder()), 1u);

  // A fresh memory: the stored file serves, the other goes to the network again.
  auto later = makeCache();
  EXPECT_FALSE(result(later->loadImage(url("/public.jpg"), ArtworkVariant::poster)).isNull());
  EXPECT_FALSE(result(later->loadImage(url("/private.jpg"), ArtworkVariant::poster)).isNull());
  EXPECT_EQ(requestsTo("/public.jpg"), 1);
  EXPECT_EQ(requestsTo("/private.jpg"), 2);
}

TEST_F(ArtworkCacheTest, DiskEntriesAreFreshForSevenDays) {
  server.setReply("GET", "/c.jpg", image(jpeg(60, 90)));
  EXPECT_FALSE(load(url("/c.jpg")).isNull());
  // Ages count from the first download, not from the previous step. Reading the entry at 6 days 23
  // hours does not renew it, or it would still be fresh one hour later.
  const struct {
    double age;
    qsizetype requests;  // in total, after a load with an empty memory
  } steps[] = {
      {6 * 86'400 + 23 * 3'600, 1},  // 6 days 23 hours: still fresh
      {7 * 86'400, 2},               // 7 days: stale, downloaded again (and stored anew)
      {7 * 86'400 + 6 * 86'400, 2},  // 6 days after that download
  };
  double elapsed = 0;
  for (const auto& step : steps) {
    // Advances by the difference only: 6 days 23 hours, then 1 hour, then 6 days.
    clock->advance(step.age - elapsed);
    elapsed = step.age;
    // A new cache each time, since a picture left in memory would answer without the disk entry's
    // age being looked at.
    auto cache = makeCache();
    EXPECT_FALSE(result(cache->loadImage(url("/c.jpg"), ArtworkVariant::poster)).isNull());
    EXPECT_EQ(requestsTo("/c.jpg"), step.requests) << step.age;
  }
}

TEST_F(ArtworkCacheTest, AShortEntryIsDroppedAndDownloadedAgain) {
  server.setReply("GET", "/torn.jpg", image(jpeg(60, 90)));
  EXPECT_FALSE(load(url("/torn.jpg")).isNull());
  const std::vector<DirectoryEntry> entries = *listDirectory(diskFolder());
  // Must stop the test on failure, because the next step takes the first entry.
  ASSERT_EQ(entries.size(), 1u);
  // What a power loss can leave of a write that was never flushed.
  std::filesystem::resize_file(diskFolder() / entries.front().name, entries.front().size - 100);
  auto later = makeCache();
  EXPECT_FALSE(result(later->loadImage(url("/torn.jpg"), ArtworkVariant::poster)).isNull());
  EXPECT_EQ(requestsTo("/torn.jpg"), 2);
  // The new download replaces the damaged entry instead of lying beside it.
  EXPECT_EQ(entryFiles(diskFolder()), 1u);
}

TEST_F(ArtworkCacheTest, TheFolderIsPrivateAndTheFilesTooAndNoCookiesTravel) {
  server.setReply("GET", "/d.jpg", [] {
    ScriptedReply reply = image(jpeg(60, 90));
    reply.setCookies = {"tracker=1; Path=/"};
    return reply;
  }());
  EXPECT_FALSE(load(url("/d.jpg")).isNull());
  // Memory holds only the poster, so this variant has to be made from the stored file.
  EXPECT_FALSE(load(url("/d.jpg"), ArtworkVariant::logo).isNull());
  struct stat facts {};
  ASSERT_EQ(::stat(diskFolder().c_str(), &facts), 0);
  // The mask drops the file type bits and keeps the permissions: the owner may do everything,
  // group and others nothing.
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(diskFolder().parent_path().c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
  std::size_t files = 0;
  const std::vector<DirectoryEntry> entries = listDirectory(diskFolder()).value_or(std::vector<DirectoryEntry>{});
  for (const DirectoryEntry& entry : entries) {
    ASSERT_EQ(::stat((diskFolder() / entry.name).c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u) << entry.name;
    ++files;
  }
  // The loop counts every listed file, not just those ending in .art, so this also shows that no
  // temporary file stays behind. It catches a folder that could not be listed as well, for which
  // the loop would check nothing.
  EXPECT_EQ(files, 1u);

  // The second load came from the disk; a third address goes out without the cookie.
  server.setReply("GET", "/e.jpg", image(jpeg(60, 90)));
  EXPECT_FALSE(load(url("/e.jpg")).isNull());
  const auto requests = server.requestsTo("/e.jpg");
  ASSERT_EQ(requests.size(), 1);
  EXPECT_FALSE(requests.front().hasHeader("Cookie"));
  EXPECT_FALSE(requests.front().hasHeader("Authorization"));
}

TEST_F(ArtworkCacheTest, UndecodableFilesGiveNothingAndAreBlocked) {
  // Declares 10,000,000,000 pixels in a tiny file, so it passes the body cap and has to be refused
  // by the decoder.
  server.setReply("GET", "/huge.png", image(pngHeaderOnly(100'000, 100'000)));
  const QByteArray whole = jpeg(600, 900);
  server.setReply("GET", "/cut.jpg", image(whole.left(whole.size() / 2)));
  for (const char* path : {"/huge.png", "/cut.jpg"}) {
    EXPECT_TRUE(load(url(path)).isNull()) << path;
    // The clock has not moved, so the repeat falls within the block and sends nothing.
    EXPECT_TRUE(load(url(path)).isNull()) << path;
    EXPECT_EQ(requestsTo(path), 1) << path;
  }
}

TEST_F(ArtworkCacheTest, AtMostSixConnectionsToOneHost) {
  ScriptedReply slow = image(jpeg(60, 90));
  // Holds each connection open long enough for the downloads to overlap; with instant replies the
  // peak could stay low without any limit.
  slow.delay = 300ms;
  server.setReply(RouteMatch::startingWith("GET", "/many/"), slow);
  QList<QFuture<QImage>> loads;
  for (int i = 0; i < 10; ++i) {
    loads.append(cache().loadImage(url(("/many/" + std::to_string(i) + ".jpg").c_str()),
                                   ArtworkVariant::logo));
  }
  for (const QFuture<QImage>& future : loads) EXPECT_FALSE(result(future).isNull());
  EXPECT_LE(server.peakConnections(), 6);
  EXPECT_EQ(server.requestCount(), 10);
}

// A slow host with a screenful of posters: each download waits its turn for one of the six
// connections, and its time-outs count from its own start, so every poster arrives.
TEST_F(ArtworkCacheTest, DownloadsQueuedBehindASlowHostAreNotTimedOutWhileTheyWait) {
  ScriptedReply slow = image(jpeg(60, 90));
  slow.delay = 300ms;
  server.setReply(RouteMatch::startingWith("GET", "/queued/"), slow);
  ArtworkCacheSettings settings = trustingSettings(server, diskFolder(), clock);
  // One download takes about 300 ms, well within both bounds. The last round starts after about
  // 900 ms of waiting, so a whole bound counted from the call would cut it off.
  settings.idleTimeout = 600ms;
  settings.wholeTimeout = 900ms;
  ArtworkCache bounded(settings);
  QList<QFuture<QImage>> loads;
  for (int i = 0; i < 24; ++i) {  // four rounds of six: 1.2 s for the last
    loads.append(bounded.loadImage(url(("/queued/" + std::to_string(i) + ".jpg").c_str()),
                                   ArtworkVariant::logo));
  }
  int arrived = 0;
  for (const QFuture<QImage>& future : loads) arrived += result(future).isNull() ? 0 : 1;
  EXPECT_EQ(arrived, 24);
  EXPECT_LE(server.peakConnections(), 6);
}

TEST_F(ArtworkCacheTest, SilentAndEndlessDownloadsAreCutShort) {
  const QByteArray bytes = jpeg(60, 90);
  ScriptedReply silent = image(bytes);
  silent.delay = 3s;  // nothing at all for longer than the idle time-out
  ScriptedReply trickle = image(bytes);
  // Rounds up to at most eight pieces, so seven pauses or about 1.05 s in all: past the 600 ms
  // whole bound, while each pause stays under the 500 ms idle bound.
  trickle.trickleChunk = bytes.size() / 8 + 1;  // a piece every 150 ms: never idle for long
  trickle.trickleInterval = 150ms;
  server.setReply("GET", "/silent.jpg", silent);
  server.setReply("GET", "/trickle.jpg", trickle);
  const struct {
    const char* name;
    const char* path;
    std::chrono::milliseconds whole;
    bool arrives;
  } cases[] = {
      {"idle past the time-out", "/silent.jpg", 10s, false},
      {"steady but past the whole bound", "/trickle.jpg", 600ms, false},
      {"steady within the whole bound", "/trickle.jpg", 10s, true},
  };
  for (const auto& c : cases) {
    // A folder for each case, so that no case can be served from a file another one stored.
    ArtworkCacheSettings settings = trustingSettings(server, diskFolder() / c.name, clock);
    settings.idleTimeout = 500ms;
    settings.wholeTimeout = c.whole;
    ArtworkCache bounded(settings);
    EXPECT_EQ(!result(bounded.loadImage(url(c.path), ArtworkVariant::logo)).isNull(), c.arrives)
        << c.name;
  }
}

TEST_F(ArtworkCacheTest, TheDiskStaysWithinItsCapacity) {
  ArtworkCacheSettings settings = trustingSettings(server, diskFolder(), clock);
  // Room for 900,000 bytes. Three files of 250,000 fit with some to spare, and a fourth would
  // reach 1,000,000, so five loads leave three entries.
  settings.diskCapacity = 3 * 300'000;
  ArtworkCache small(settings);
  server.setReply(RouteMatch::startingWith("GET", "/big/"), image(paddedPng(250'000)));
  for (int i = 0; i < 5; ++i) {
    const std::string path = "/big/" + std::to_string(i) + ".png";
    // Each load must succeed even when storing it means that an older entry has to go.
    EXPECT_FALSE(result(small.loadImage(url(path.c_str()), ArtworkVariant::logo)).isNull());
  }
  EXPECT_EQ(entryFiles(diskFolder()), 3u);
}

}  // namespace
}  // namespace velmora
