// Player-API requests to the IPTV panel: ten known actions, their identifier parameters, the
// staleness checks around the exchange, and the panel's refusals. Also the stream address of
// an entry on the panel of the provider session held now.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/stream_urls.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"

namespace velmora {

namespace {

[[noreturn]] void invalid() {
  throw VelmoraError(VelmoraError::invalidData);
}

enum class Identifier { none, optional, required };

struct PanelAction {
  std::string_view name;
  Identifier identifier;
  std::string_view parameter;  // the identifier's query name
  bool forbiddenIsExpiry;      // a 403 means the grant was refused
};

// The allow-list. A 403 to the film information or the programme guide says nothing about the
// grant (panels refuse those for single entries), so only the others reset the source.
constexpr std::array<PanelAction, 10> kActions = {{
    {"get_vod_categories", Identifier::none, {}, true},
    {"get_vod_streams", Identifier::optional, "category_id", true},
    {"get_series_categories", Identifier::none, {}, true},
    {"get_series", Identifier::none, {}, true},
    {"get_live_categories", Identifier::none, {}, true},
    {"get_live_streams", Identifier::none, {}, true},
    {"get_series_info", Identifier::required, "series_id", true},
    {"get_vod_info", Identifier::required, "vod_id", false},
    {"get_short_epg", Identifier::required, "stream_id", false},
    {"get_simple_data_table", Identifier::required, "stream_id", false},
}};

const PanelAction* findAction(std::string_view name) {
  for (const PanelAction& action : kActions) {
    if (action.name == name) return &action;
  }
  return nullptr;
}

// "name=value" with the same unreserved set as the stream addresses, so "+", "&", "=", "#",
// "%", spaces and non-ASCII characters reach the panel's decoder unchanged.
void appendQueryItem(std::string& url, std::string_view name, std::string_view value) {
  const auto encodedName = percentEncodedCredential(name);
  const auto encodedValue = percentEncodedCredential(value);
  if (!encodedName || !encodedValue) invalid();
  url.push_back(url.find('?') == std::string::npos ? '?' : '&');
  url.append(*encodedName).append("=").append(*encodedValue);
}

}  // namespace

QCoro::Task<QByteArray> SessionArea::panelRequest(ProviderSession provider, std::string action,
                                                  std::optional<std::string> id,
                                                  std::stop_token stop) {
  Fields& s = fields_;
  const std::uint64_t authGeneration = s.authGeneration;
  const std::uint64_t sourceGeneration = s.sourceGeneration;
  const std::string scope = sourceScopeOf(provider);
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  if (!s.provider || !isSameProviderSource(*s.provider, provider)) {
    throw VelmoraError(VelmoraError::staleSource);
  }

  const PanelAction* known = findAction(action);
  if (!known) invalid();
  std::string url = provider.origin + "/player_api.php";
  appendQueryItem(url, "username", provider.username);
  appendQueryItem(url, "password", provider.password);
  appendQueryItem(url, "action", known->name);
  switch (known->identifier) {
    case Identifier::none: break;
    case Identifier::optional:
      if (id) {
        if (!isPanelIdentifierText(*id)) invalid();
        appendQueryItem(url, known->parameter, *id);
      }
      break;
    case Identifier::required:
      if (!id || !isPanelIdentifierText(*id)) invalid();
      appendQueryItem(url, known->parameter, *id);
      break;
  }
  if (known->name == "get_short_epg") appendQueryItem(url, "limit", "24");

  // The client refuses an address that does not form a URL (invalidData, nothing sent).
  const HTTPResult result = co_await client().request(
      std::move(url), "GET", std::nullopt, std::nullopt, std::nullopt, std::nullopt, stop);
  ensureCurrent(authGeneration, sourceGeneration, scope, stop);
  if (result.status == 200) co_return result.data;
  // The panel has no tokens of ours: a 401 is never answered with a token refresh.
  if (result.status == 401 || (result.status == 403 && known->forbiddenIsExpiry)) {
    resetSourceState();
    throw VelmoraError(VelmoraError::accessExpired);
  }
  throw VelmoraError(VelmoraError::network);
}

std::string SessionArea::streamURL(const CatalogItem& item) const {
  const auto& provider = fields_.provider;
  if (!provider) throw VelmoraError(VelmoraError::accessExpired);
  return velmora::streamURL(item, *provider, configuration_.wallClock->now());
}

}  // namespace velmora
