#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include "core/json/json_readers.h"
#include "core/model/provider_session.h"
#include "core/model/uuid.h"
#include "core/repository/repository_configuration.h"
#include "core/storage/metadata_cache.h"

namespace velmora {

class RepositoryActor;

// The base of the actor's areas: the narrow calls every area may make on the actor and on the
// session area, named as the operations they forward to. An area keeps its own fields and
// reaches another area's state only through these calls or that area's public ones. Everything
// runs on the actor's thread.
class RepositoryArea {
 protected:
  explicit RepositoryArea(RepositoryActor& actor);
  ~RepositoryArea() = default;
  RepositoryArea(const RepositoryArea&) = delete;
  RepositoryArea& operator=(const RepositoryArea&) = delete;

  void assertOnExecutor() const;
  MetadataCache& cache() const;

  // The sign-in and the provider source of the moment.
  std::uint64_t currentAuthGeneration() const;
  std::uint64_t currentSourceGeneration() const;
  bool signedIn() const;
  const std::optional<ProviderSession>& currentProvider() const;
  std::string sourceScope() const;
  void ensureCurrent(std::uint64_t authGeneration, std::uint64_t sourceGeneration,
                     std::string_view scope, const std::stop_token& stop = {});
  QCoro::Task<ProviderSession> providerSession(bool force, std::stop_token stop = {});
  QCoro::Task<JSONObjectReply> authorizedJSON(std::string path, std::string method,
                                              std::optional<nlohmann::json> body = std::nullopt,
                                              std::optional<UUID> idempotencyKey = std::nullopt,
                                              std::optional<double> timeout = std::nullopt,
                                              std::stop_token stop = {});
  QCoro::Task<QByteArray> panelRequest(ProviderSession provider, std::string action,
                                       std::optional<std::string> id, std::stop_token stop = {});

  RepositoryActor& actor_;
  const RepositoryConfiguration& configuration_;
};

}  // namespace velmora
