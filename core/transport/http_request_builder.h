#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "core/model/uuid.h"
#include "core/transport/http_client_settings.h"

namespace velmora {

// One request ready to send: the URL policy passed, headers set, body serialised.
struct PreparedHTTPRequest {
  QUrl url;
  QByteArray method;
  QNetworkRequest request;  // URL, headers and the per-request idle time-out
  QByteArray body;          // empty when no body was given
  bool hasBody = false;
  bool ownAPI = false;
};

// Applies the URL policy and builds the request with the service's headers; the transport
// attributes (redirects, cookies, cache, TLS) are the client's. Throws
// VelmoraError::invalidData for a URL or argument that breaks the policy, JSONEncodingError for
// a body without a JSON form (a non-finite number, text that is not UTF-8). Nothing here
// touches the network, so the rules can be checked without a server.
PreparedHTTPRequest prepareHTTPRequest(const HTTPClientSettings& settings, std::string_view url,
                                       std::string_view method,
                                       const std::optional<nlohmann::json>& body,
                                       const std::optional<std::string>& token,
                                       const std::optional<UUID>& idempotencyKey,
                                       std::optional<double> timeout);

}  // namespace velmora
