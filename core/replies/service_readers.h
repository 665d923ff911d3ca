#pragma once

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/date.h"
#include "core/model/provider_session.h"
#include "core/model/welcome_offer.h"

class QUrl;

namespace velmora {

// "http://" + the built-in panel's host + ":8080": the one panel reached over plain HTTP.
// Compared as text, exactly and case-sensitively, wherever the built-in panel is named.
const std::string& builtInPanelOrigin();

// Whether a provider session may name this panel origin: the built-in one, or a canonical
// https origin ("https://" + lower-case host + optional ":port", port 1-65535 and never 443).
bool isAllowedProviderOrigin(std::string_view origin);

// Whether a plain-HTTP address is the built-in panel's player API: builtInPanelOrigin() +
// "/player_api.php", any query, no fragment. The text form is exact, letter case included; the
// QUrl form judges the URL as Qt holds it (and sends it), with its host already lower-cased.
bool isPanelURL(std::string_view url);
bool isPanelURL(const QUrl& url);

// The provider-session reply. Throws VelmoraError::invalidData for any defect, including an
// expiry that is not later than `now`; an unusable live policy alone leaves the session without
// policy revision and exclusions.
ProviderSession parseProviderSession(simdjson::dom::object reply, Date now);

// The welcome-offer reply. Throws VelmoraError::invalidData.
WelcomeOffer parseWelcomeOffer(simdjson::dom::object reply);

// One count of the welcome offer's "catalogue" object: 0 without a catalogue, otherwise a
// whole number from 0 to 1,000,000 under `key`. Anything else throws VelmoraError::invalidData.
std::int64_t welcomeCatalogueCount(std::string_view key,
                                   std::optional<simdjson::dom::object> catalogue);

}  // namespace velmora
