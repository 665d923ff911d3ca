/*
 * Passes each call of an area straight to the RepositoryActor it was built with, so areas share
 * the actor's sign-in, source and cache instead of holding copies. The three request methods are
 * plain functions, not coroutines: they move their arguments on and hand back the actor's own
 * task. An area reads the generations and the scope, waits, then has ensureCurrent compare them
 * with the present ones.
 */
#include "core/repository/repository_area.h"

#include <utility>

#include "core/repository/repository_actor.h"

namespace velmora {

// Both members are references, so the actor must outlive the area, and its configuration must be
// ready before any area is constructed.
RepositoryArea::RepositoryArea(RepositoryActor& actor)
    : actor_(actor), configuration_(actor.configuration()) {}

void RepositoryArea::assertOnExecutor() const {
  actor_.assertOnExecutor();
}

MetadataCache& RepositoryArea::cache() const {
  return actor_.cache();
}

std::uint64_t RepositoryArea::currentAuthGeneration() const {
  return actor_.currentAuthGeneration();
}

std::uint64_t RepositoryArea::currentSourceGeneration() const {
  return actor_.currentSourceGeneration();
}

bool RepositoryArea::signedIn() const {
  return actor_.signedIn();
}

// Hands out a reference: copy the session before a co_await if the value must stay the same across
// the wait.
const std::optional<ProviderSession>& RepositoryArea::currentProvider() const {
  return actor_.currentProvider();
}

std::string RepositoryArea::sourceScope() const {
  return actor_.sourceScope();
}

// Call this after a wait with the values taken before it, as seriesDetail does after its disk read
// and again after its panel read, before it stores anything.
void RepositoryArea::ensureCurrent(std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                                   std::string_view scope, const std::stop_token& stop) {
  actor_.ensureCurrent(authGeneration, sourceGeneration, scope, stop);
}

QCoro::Task<ProviderSession> RepositoryArea::providerSession(bool force, std::stop_token stop) {
  return actor_.providerSession(force, std::move(stop));
}

QCoro::Task<JSONObjectReply> RepositoryArea::authorizedJSON(std::string path, std::string method,
                                                            std::optional<nlohmann::json> body,
                                                            std::optional<UUID> idempotencyKey,
                                                            std::optional<double> timeout,
                                                            std::stop_token stop) {
  return actor_.authorizedJSON(std::move(path), std::move(method), std::move(body),
                               std::move(idempotencyKey), std::move(timeout), std::move(stop));
}

// The provider session comes in by value, so a source change during the request does not alter the
// one it was given.
QCoro::Task<QByteArray> RepositoryArea::panelRequest(ProviderSession provider, std::string action,
                                                     std::optional<std::string> id,
                                                     std::stop_token stop) {
  return actor_.panelRequest(std::move(provider), std::move(action), std::move(id),
                             std::move(stop));
}

}  // namespace velmora
