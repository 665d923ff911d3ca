#pragma once

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/model/uuid.h"
#include "core/transport/http_client_settings.h"
#include "core/transport/http_result.h"

namespace velmora {

// The one HTTP client of the repository: HTTPS everywhere (plain HTTP only for the built-in
// panel's player API), the service's headers, no cache, no cookies, no redirects, a 20 MiB
// reply cap enforced while the reply arrives, at most `connectionsPerHost` exchanges per host,
// and every exchange bounded by `exchangeBound`.
//
// Thread affinity: the client (and the QNetworkAccessManager inside) belongs to the thread that
// created it, which must run an event loop — in the application, the repository executor.
// request() must be called and awaited there; it throws std::logic_error elsewhere. Only the
// stop_token may be triggered from any thread.
//
// Destroying the client aborts every running exchange; their callers resume with
// VelmoraError::network.
class HTTPClient {
 public:
  static constexpr std::int64_t maximumBytes = 20'971'520;

  explicit HTTPClient(HTTPClientSettings settings);
  ~HTTPClient();
  HTTPClient(const HTTPClient&) = delete;
  HTTPClient& operator=(const HTTPClient&) = delete;

  const HTTPClientSettings& settings() const;

  // One exchange. `method` is sent unchanged; `body` (a JSON object) is sent compact with
  // "Content-Type: application/json"; `token` becomes a bearer "Authorization";
  // `idempotencyKey` is allowed on own-API "POST"s only; `timeout` (seconds, positive) replaces
  // the default idle limit of 60 s, while the whole exchange stays under `exchangeBound`.
  //
  // Returns the status and body of any HTTP response. Throws VelmoraError::invalidData (URL or
  // argument policy, nothing sent), JSONEncodingError (body without a JSON form, nothing sent),
  // VelmoraError::limit (reply over the cap, declared or received), VelmoraError::network
  // (transport failure, time-out, a refused response, and cancellation through `stop`, which
  // aborts the transfer).
  QCoro::Task<HTTPResult> request(std::string url, std::string method,
                                  std::optional<nlohmann::json> body,
                                  std::optional<std::string> token,
                                  std::optional<UUID> idempotencyKey, std::optional<double> timeout,
                                  std::stop_token stop = {});

  // Opens a connection to the host of `url` (and its TLS session, for HTTPS) ahead of the
  // first exchange there, which then takes it instead of connecting itself. Sends nothing;
  // an unusable URL or a host that does not answer is ignored. Same thread rule as request().
  void preconnect(std::string_view url);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
