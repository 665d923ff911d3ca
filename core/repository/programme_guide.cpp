// The programme guide of one live channel: the panel's short guide, or when that is empty or
// unusable its full guide table from now on. Nothing is cached.
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/async/cancellation_error.h"
#include "core/async/worker.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/series_readers.h"
#include "core/repository/repository_actor.h"

namespace velmora {

namespace {

constexpr std::size_t kFullGuideShown = 48;

std::vector<Programme> readGuide(const QByteArray& body) {
  const JSONObjectReply reply = jsonObject(body);
  return parseEPGListings(reply.object);
}

// Whether a failed short guide leaves the decision to the full table: a lost connection, a
// refusal of the guide alone or a guide we cannot read. Everything else ends the call.
bool fallsBackToFullTable(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const VelmoraError& error) {
    return error == VelmoraError::invalidData || error == VelmoraError::network;
  } catch (...) {
    return false;
  }
}

}  // namespace

QCoro::Task<std::vector<Programme>> CatalogArea::epg(CatalogItem channel, std::stop_token stop) {
  if (channel.kind != MediaKind::live) throw VelmoraError(VelmoraError::invalidData);
  const CatalogItem current = co_await resolvedItem(std::move(channel), stop);
  const ProviderSession session = co_await providerSession(false, stop);

  std::exception_ptr failure;
  try {
    const QByteArray body = co_await panelRequest(session, "get_short_epg", current.id, stop);
    auto read = [body] { return readGuide(body); };
    std::vector<Programme> guide = co_await runOnWorker(std::move(read));
    // As the panel lists them, ended ones included.
    if (!guide.empty()) co_return guide;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !fallsBackToFullTable(failure)) {
    std::rethrow_exception(failure);
  }

  const QByteArray body = co_await panelRequest(session, "get_simple_data_table", current.id, stop);
  auto read = [body] { return readGuide(body); };
  const std::vector<Programme> table = co_await runOnWorker(std::move(read));
  std::vector<Programme> upcoming;
  for (const Programme& programme : table) {
    if (programme.endsAt > configuration_.wallClock->now()) upcoming.push_back(programme);
  }
  if (upcoming.size() > kFullGuideShown) upcoming.resize(kFullGuideShown);
  co_return upcoming;
}

}  // namespace velmora
