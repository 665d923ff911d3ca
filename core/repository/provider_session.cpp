// The provider session: one copy held by the repository, reused for a minute, fetched by one
// shared flight that concurrent callers join, and adopted with the rule that decides whether
// what was read from the panel so far stays valid.
#include <exception>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/model/velmora_error.h"
#include "core/replies/service_readers.h"
#include "core/repository/catalog_area.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"

namespace velmora {

using repository::isVelmoraError;
using repository::stale;

namespace {

constexpr double kProviderReuseSeconds = 60;

// QCoro 0.8 moves from a non-const lvalue handed to co_return: the held session is returned
// as a copy so that the repository keeps its own.
ProviderSession heldCopy(const ProviderSession& held) {
  return held;
}

}  // namespace

QCoro::Task<ProviderSession> SessionArea::providerSession(bool force, std::stop_token stop) {
  Fields& s = fields_;
  if (!s.session) throw VelmoraError(VelmoraError::authentication);
  const std::uint64_t generation = s.authGeneration;
  const Date now = configuration_.wallClock->now();

  if (!(s.bootstrapFlight && (!force || s.bootstrapFlight->forced))) {
    if (!force && s.provider && s.provider->expiresAt > now) {
      // A clock that stepped back makes the age negative: refetch rather than trust it.
      const double age = now - s.providerCheckedAt;
      if (age >= 0 && age < kProviderReuseSeconds) co_return heldCopy(*s.provider);
    }
    // A forced call does not join an unforced flight: it replaces it, and the replaced
    // flight's waiters come back and join this one.
    if (s.bootstrapFlight) s.bootstrapFlight->task.cancel();
    BootstrapFlight flight;
    flight.forced = force;
    const UUID id = flight.id;
    const std::uint64_t sourceGeneration = s.sourceGeneration;
    flight.task = SharedTask<ProviderSession>::start(
        [this, id, generation, sourceGeneration](std::stop_token taskStop) {
          return loadProviderSession(id, generation, sourceGeneration, std::move(taskStop));
        });
    s.bootstrapFlight = std::move(flight);
  }

  // Waits for the outcome even when this caller is cancelled, so whoever resumes first while
  // the flight is current clears its record; the result is read from `provider`.
  const UUID id = s.bootstrapFlight->id;
  const SharedTask<ProviderSession> task = s.bootstrapFlight->task;
  std::exception_ptr failure;
  try {
    co_await task.wait();
  } catch (...) {
    failure = std::current_exception();
  }

  if (!failure) {
    bool rejoin = false;
    try {
      if (s.authGeneration != generation || !s.session) stale();
      throwIfCancelled(stop);
      if (s.bootstrapFlight && s.bootstrapFlight->id != id) {
        rejoin = true;
      } else {
        if (s.bootstrapFlight) s.bootstrapFlight.reset();
        if (s.provider && s.provider->expiresAt > configuration_.wallClock->now()) {
          co_return heldCopy(*s.provider);
        }
        throw VelmoraError(VelmoraError::accessExpired);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (rejoin) {
      try {
        co_return co_await providerSession(false, stop);
      } catch (...) {
        failure = std::current_exception();
      }
    }
  }

  if (s.authGeneration != generation || !s.session) stale();
  throwIfCancelled(stop);
  if (s.bootstrapFlight && s.bootstrapFlight->id == id) {
    s.bootstrapFlight.reset();
    std::rethrow_exception(failure);
  }
  // Replaced meanwhile: the newer flight decides (its failure passes on unchanged).
  if (s.bootstrapFlight) co_return co_await providerSession(false, stop);
  if (s.provider && s.provider->expiresAt > configuration_.wallClock->now()) {
    co_return heldCopy(*s.provider);
  }
  std::rethrow_exception(failure);
}

QCoro::Task<ProviderSession> SessionArea::loadProviderSession(UUID id, std::uint64_t generation,
                                                              std::uint64_t sourceGeneration,
                                                              std::stop_token stop) {
  Fields& s = fields_;
  const auto isCurrentFlight = [&] { return s.bootstrapFlight && s.bootstrapFlight->id == id; };
  std::exception_ptr failure;
  try {
    const JSONObjectReply reply = co_await authorizedJSON(
        "/me/provider-session", "GET", std::nullopt, std::nullopt, std::nullopt, stop);
    if (s.authGeneration != generation || !s.session) stale();
    throwIfCancelled(stop);
    // A replaced flight's late reply must not overwrite what its successor adopts.
    if (!isCurrentFlight()) stale();
    if (s.sourceGeneration != sourceGeneration) stale();

    ProviderSession next = parseProviderSession(reply.object, configuration_.wallClock->now());
    if (next.accountID != s.session->accountID) stale();

    if (!s.provider || !isSameProviderSource(*s.provider, next)) {
      resetSourceState();
    } else if (!next.policyRevision) {
      // No usable live policy in this reply: the previous one stays in force.
      next.policyRevision = s.provider->policyRevision;
      next.excludedLiveIDs = s.provider->excludedLiveIDs;
    } else if (next.policyRevision != s.provider->policyRevision) {
      catalog_.dropLiveProjection();
    }
    s.provider = next;
    s.providerCheckedAt = configuration_.wallClock->now();
    catalog_.confirmSource(next);
    co_return next;
  } catch (...) {
    failure = std::current_exception();
  }
  // A refused or unreadable grant of the current flight drops the panel state it granted.
  if (s.authGeneration == generation && isCurrentFlight() &&
      s.sourceGeneration == sourceGeneration &&
      (isVelmoraError(failure, VelmoraError::accessExpired) ||
       isVelmoraError(failure, VelmoraError::invalidData))) {
    resetSourceState();
  }
  std::rethrow_exception(failure);
}

}  // namespace velmora
