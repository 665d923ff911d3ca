// The panel load of one catalogue kind: the category and stream lists of a kind requested
// together, or on the built-in panel the films of each accepted category, three requests at a
// time; the replies read on workers; the result stored in memory and on disk.
#include <coroutine>
#include <cstddef>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/async/cancellation_error.h"
#include "core/async/linked_stop_source.h"
#include "core/async/shared_task.h"
#include "core/async/thread_context.h"
#include "core/async/worker.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/panel_readers.h"
#include "core/replies/service_readers.h"
#include "core/repository/cache_on_worker.h"
#include "core/repository/catalog_cache_scope.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr std::size_t kCategoryRequestsInFlight = 3;
constexpr std::size_t kCategoryBodiesLargest = 33'554'432;  // bytes, all category replies
constexpr std::size_t kCategoryNameLargest = 256;

struct KindActions {
  const char* categories;
  const char* streams;
};

KindActions actionsFor(MediaKind kind) {
  switch (kind) {
    case MediaKind::live: return {"get_live_categories", "get_live_streams"};
    case MediaKind::movie: return {"get_vod_categories", "get_vod_streams"};
    case MediaKind::series: return {"get_series_categories", "get_series"};
    case MediaKind::episode: break;
  }
  throw VelmoraError(VelmoraError::invalidData);
}

// One of two sibling requests: its failure stops the other at once.
QCoro::Task<QByteArray> stoppingSiblingOnFailure(QCoro::Task<QByteArray> request,
                                                 LinkedStopSource* siblings) {
  try {
    co_return co_await std::move(request);
  } catch (...) {
    siblings->requestStop();
    throw;
  }
}

// The replies of the per-category requests as they arrive, in arrival order, for the one
// owner that starts the requests and takes the replies. Touched on the executor only.
struct CategoryReplies {
  struct Reply {
    std::size_t index = 0;
    QByteArray body;
    std::exception_ptr error;
  };

  std::deque<Reply> ready;
  std::coroutine_handle<> owner;
  QObject* home = currentThreadContext();

  void deliver(Reply reply) {
    ready.push_back(std::move(reply));
    if (owner) postResume(home, std::exchange(owner, {}));
  }

  // Awaitable: the next reply.
  struct Next {
    CategoryReplies& replies;
    bool await_ready() const noexcept { return !replies.ready.empty(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { replies.owner = handle; }
    Reply await_resume() {
      Reply reply = std::move(replies.ready.front());
      replies.ready.pop_front();
      return reply;
    }
  };
  Next next() { return Next{*this}; }
};

QCoro::Task<void> requestCategoryStreams(RepositoryActor& actor, ProviderSession session,
                                         std::optional<std::string> categoryID, std::size_t index,
                                         std::shared_ptr<CategoryReplies> replies,
                                         std::stop_token stop) {
  CategoryReplies::Reply reply;
  reply.index = index;
  try {
    throwIfCancelled(stop);
    reply.body = co_await actor.panelRequest(std::move(session), "get_vod_streams",
                                             std::move(categoryID), stop);
  } catch (...) {
    reply.error = std::current_exception();
  }
  replies->deliver(std::move(reply));
}

// The film categories of the built-in panel that may be shown, in reply order. One id with two
// different names is a reply we cannot trust.
std::vector<std::string> acceptedMovieCategories(const QByteArray& body, const std::string& origin,
                                                 bool includesAdult) {
  const JSONArrayReply categories = jsonArray(body, kMaximumCatalogEntries);
  std::map<std::string, std::string> seen;
  std::vector<std::string> accepted;
  for (const simdjson::dom::object& entry : categories.objects) {
    std::string id = panelIdentifier(field(entry, "category_id"));
    if (id.empty()) continue;
    std::string name = displayText(field(entry, "category_name"), kCategoryNameLargest);
    if (name.empty()) continue;
    if (const auto known = seen.find(id); known != seen.end()) {
      if (text::canonicallyEqual(known->second, name)) continue;
      throw VelmoraError(VelmoraError::invalidData);
    }
    const bool allowed = isAllowedMovieCategory(name, origin, includesAdult);
    seen.emplace(id, std::move(name));
    if (allowed) accepted.push_back(std::move(id));
  }
  return accepted;
}

// The accepted categories' films joined in category order, each reply contributing only the
// films of its own category, then read as the film catalogue.
Catalog joinCategoryStreamBodies(const std::vector<std::string>& accepted,
                                 const std::vector<QByteArray>& bodies,
                                 const QByteArray& categoryBody, const ProviderSession& session) {
  std::vector<JSONArrayReply> replies;
  replies.reserve(bodies.size());
  std::vector<simdjson::dom::object> joined;
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    // The allowance is counted over the whole list, entries of other categories included.
    JSONArrayReply reply = jsonArray(bodies[i], kMaximumCatalogEntries);
    simdjson::dom::array list;
    if (reply.document.root().get_array().get(list) != simdjson::SUCCESS ||
        list.size() > kMaximumCatalogEntries - joined.size()) {
      throw VelmoraError(VelmoraError::invalidData);
    }
    for (const simdjson::dom::object& entry : reply.objects) {
      if (panelIdentifier(field(entry, "category_id")) == accepted[i]) joined.push_back(entry);
    }
    replies.push_back(std::move(reply));
  }
  const JSONArrayReply categories = jsonArray(categoryBody, kMaximumCatalogEntries);
  return parseStreams(MediaKind::movie, joined, categories.objects, sourceScopeOf(session),
                      session.origin, session.includesAdult);
}

// The envelope of a loaded catalogue, written once the write before it has ended (however).
QCoro::Task<void> writeEnvelopeAfter(SharedTask<void> previous, MetadataCache cache,
                                     Catalog catalog, std::string scope, std::string key,
                                     Date expiresAt, Date savedAt) {
  if (previous) {
    try {
      co_await previous.wait({});
    } catch (...) {
      // Its own loads heard of its failure.
    }
  }
  co_await writeCacheOnWorker(std::move(cache), std::move(catalog), std::move(scope),
                              std::move(key), expiresAt, savedAt);
}

}  // namespace

QCoro::Task<Catalog> CatalogArea::fetchCatalog(MediaKind kind, ProviderSession session,
                                               std::uint64_t authGeneration,
                                               std::uint64_t sourceGeneration,
                                               std::stop_token stop) {
  const std::string scope = sourceScopeOf(session);
  std::optional<Catalog> catalog;
  if (kind == MediaKind::movie && session.origin == builtInPanelOrigin()) {
    catalog = co_await loadDefaultPanelMovieCategories(session, stop);
  } else {
    const KindActions actions = actionsFor(kind);
    LinkedStopSource siblings(stop);
    auto streamsRequest = stoppingSiblingOnFailure(
        panelRequest(session, actions.streams, std::nullopt, siblings.token()), &siblings);
    auto categoriesRequest = stoppingSiblingOnFailure(
        panelRequest(session, actions.categories, std::nullopt, siblings.token()), &siblings);
    QByteArray streams;
    QByteArray categories;
    std::exception_ptr failure;
    try {
      streams = co_await std::move(streamsRequest);
    } catch (...) {
      failure = std::current_exception();
    }
    try {
      categories = co_await std::move(categoriesRequest);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);

    auto read = [kind, streams = std::move(streams), categories = std::move(categories), scope,
                 origin = session.origin, adult = session.includesAdult] {
      const JSONArrayReply streamList = jsonArray(streams, kMaximumCatalogEntries);
      const JSONArrayReply categoryList = jsonArray(categories, kMaximumCatalogEntries);
      return parseStreams(kind, streamList.objects, categoryList.objects, scope, origin, adult);
    };
    catalog = co_await runOnWorker(std::move(read));
  }

  Fields& s = fields_;
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  const Date savedAt = configuration_.wallClock->now();
  s.catalogs[kind] = CacheHit<Catalog>{*catalog, savedAt, false};
  if (kind == MediaKind::live) ++s.liveRawRevision;

  // Encoding a large catalogue takes a while: off the executor, beside the line-up, which the
  // waiters of the load project before they await the write (catalog()).
  startEnvelopeWrite(kind, *catalog, session, savedAt);
  Catalog result = std::move(*catalog);
  co_return result;
}

void CatalogArea::startEnvelopeWrite(MediaKind kind, const Catalog& catalog,
                                     const ProviderSession& session, Date savedAt) {
  SharedTask<void>& last = envelopeWrites_[kind];
  last =
      SharedTask<void>::start([previous = last, cache = cache(), catalog,
                               scope = catalogCacheScope(session), key = catalogCacheKey(kind),
                               expiresAt = currentProvider()->expiresAt, savedAt](std::stop_token) {
        return writeEnvelopeAfter(previous, cache, catalog, scope, key, expiresAt, savedAt);
      });
}

QCoro::Task<void> CatalogArea::awaitEnvelopeWrite(MediaKind kind, std::stop_token stop) {
  const auto running = envelopeWrites_.find(kind);
  if (running == envelopeWrites_.end() || !running->second) co_return;
  const SharedTask<void> write = running->second;
  co_await write.wait(stop);
}

QCoro::Task<Catalog> CatalogArea::loadDefaultPanelMovieCategories(ProviderSession session,
                                                                  std::stop_token stop) {
  const QByteArray categoryBody =
      co_await panelRequest(session, "get_vod_categories", std::nullopt, stop);
  auto choose = [categoryBody, origin = session.origin, adult = session.includesAdult] {
    return acceptedMovieCategories(categoryBody, origin, adult);
  };
  const std::vector<std::string> accepted = co_await runOnWorker(std::move(choose));

  // The per-category requests: never more than three at a time, the next one starting as soon
  // as a reply is in; the first failure (or the size limit) stops the others, which are awaited.
  std::vector<QByteArray> bodies(accepted.size());
  {
    auto replies = std::make_shared<CategoryReplies>();
    LinkedStopSource group(stop);
    std::vector<QCoro::Task<void>> children;
    std::size_t started = 0;
    std::size_t running = 0;
    std::size_t total = 0;
    std::exception_ptr failure;
    const auto startNext = [&] {
      std::optional<std::string> id = accepted[started];
      children.push_back(
          requestCategoryStreams(actor_, session, std::move(id), started, replies, group.token()));
      ++started;
      ++running;
    };
    while (started < accepted.size() && running < kCategoryRequestsInFlight) startNext();
    while (running > 0) {
      auto next = replies->next();
      CategoryReplies::Reply reply = co_await next;
      --running;
      if (failure) continue;  // draining the stopped requests
      if (reply.error) {
        failure = reply.error;
      } else {
        total += static_cast<std::size_t>(reply.body.size());
        if (total > kCategoryBodiesLargest) {
          failure = std::make_exception_ptr(VelmoraError(VelmoraError::limit));
        } else {
          bodies[reply.index] = std::move(reply.body);
          if (started < accepted.size()) startNext();
        }
      }
      if (failure) group.requestStop();
    }
    if (failure) std::rethrow_exception(failure);
  }

  auto join = [accepted, bodies = std::move(bodies), categoryBody, session] {
    return joinCategoryStreamBodies(accepted, bodies, categoryBody, session);
  };
  Catalog catalog = co_await runOnWorker(std::move(join));
  co_return catalog;
}

}  // namespace velmora
