#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "core/model/catalog_item.h"
#include "core/model/date.h"
#include "core/model/provider_session.h"

namespace velmora {

// The object that names one catalogue entry to the service's personal library:
// "source" ("personal"), "sourceVersion" (the scope after its last ":"), "kind", "id", and
// "extension" (when not empty) and "seriesId" (episodes only). The entry must have been read
// under `scope` ("<accountID>:<sourceVersion>") and carry a panel identifier, a series
// identifier exactly when it is an episode, and a playable extension or none.
// Throws VelmoraError::invalidData.
nlohmann::json personalReferenceObject(const CatalogItem& item, std::string_view scope);

// The stream address of one entry on the session's panel:
// origin/{live|movie|series}/<user>/<password>/<id>.<extension>, credentials percent-encoded.
// Every reason the entry may not be played now (expired grant, series, withheld live channel,
// unplayable extension) is VelmoraError::accessExpired; a malformed entry or address is
// VelmoraError::invalidData. The result carries the panel credentials: never log it.
std::string streamURL(const CatalogItem& item, const ProviderSession& session, Date now);

// Percent-encoding of a path credential: everything but A-Z a-z 0-9 "-._~" becomes %XX with
// upper-case hex digits per UTF-8 byte ("+" included). Ill-formed UTF-8 has no encoding and
// gives nothing.
std::optional<std::string> percentEncodedCredential(std::string_view text);

}  // namespace velmora
