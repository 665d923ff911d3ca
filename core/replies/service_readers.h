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

// The one panel reached over plain HTTP: the installed origin, or defaultBuiltInPanelOrigin()
// while none is. Compared as text, exactly and case-sensitively, wherever the built-in panel is
// named. The reference stays valid for the life of the process.
const std::string& builtInPanelOrigin();

// "http://" + the build's panel host + ":8080".
const std::string& defaultBuiltInPanelOrigin();

// Makes `origin` the built-in panel's origin for the whole process; tests and the demo run point
// it at their loopback panel. Call it before any reply is read: a reader running meanwhile may
// see either origin. `origin` must be "http://" + host + ":" + port, the host a lower-case DNS
// name or an IPv4 loopback address, the port 1-65535 without leading zeros (the default origin
// is always accepted). Anything else throws std::invalid_argument and changes nothing.
void installBuiltInPanelOrigin(const std::string& origin);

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
