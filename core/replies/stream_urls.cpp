/*
 * Builds the two outward forms of a catalogue entry: the JSON object that names it to the service
 * and the address that plays it. streamURL() runs personalReferenceObject() first and drops its
 * result, so an entry must pass the same identity checks in both. Credentials go through
 * percentEncodedCredential() before they join the path, and Qt parses the finished text as a last
 * check. Refusals are thrown as VelmoraError, and no state is kept between calls.
 */
#include "core/replies/stream_urls.h"

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/json/json_readers.h"
#include "core/model/media_kind.h"
#include "core/replies/panel_readers.h"
#include "core/model/velmora_error.h"
#include "core/text/unicode.h"

namespace velmora {
namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Episodes share the "series" path segment. A series itself has no segment and gives an empty
// view, which streamURL() never puts in an address because it refuses that kind earlier.
std::string_view kindPath(MediaKind kind) {
  switch (kind) {
    case MediaKind::live: return "live";
    case MediaKind::movie: return "movie";
    case MediaKind::episode: return "series";
    case MediaKind::series: break;
  }
  return {};
}

}  // namespace

std::optional<std::string> percentEncodedCredential(std::string_view text) {
  if (!text::isValidUTF8(text)) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size() * 3);
  // Bytes are read as unsigned, so those from 0x80 up give table indexes 0-15 below instead of
  // negative ones. For example, "+" is 0x2B and becomes "%2B".
  for (unsigned char c : text) {
    if (isUnreserved(c)) {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0x0F]);
    }
  }
  return encoded;
}

nlohmann::json personalReferenceObject(const CatalogItem& item, std::string_view scope) {
  const auto invalid = [] { return VelmoraError(VelmoraError::invalidData); };
  if (!text::canonicallyEqual(item.scope, scope)) throw invalid();  // account ids are outside text
  if (!isPanelIdentifierText(item.id)) throw invalid();
  // The split is at the last colon, so "a:b:v1" yields version "v1". A colon at position 0 would
  // leave the account part empty and is refused.
  const std::size_t lastColon = scope.rfind(':');
  if (lastColon == std::string_view::npos || lastColon == 0) throw invalid();
  const std::string_view sourceVersion = scope.substr(lastColon + 1);
  const bool isEpisode = item.kind == MediaKind::episode;
  if (isEpisode ? !isPanelIdentifierText(item.seriesID) : !item.seriesID.empty()) throw invalid();
  if (!item.extension.empty() && !isAllowedStreamExtension(item.extension)) throw invalid();

  nlohmann::json reference = {
      {"source", "personal"},
      {"sourceVersion", std::string(sourceVersion)},
      {"kind", std::string(rawValue(item.kind))},
      {"id", item.id},
  };
  if (!item.extension.empty()) reference["extension"] = item.extension;
  if (isEpisode) reference["seriesId"] = item.seriesID;
  return reference;
}

std::string streamURL(const CatalogItem& item, const ProviderSession& session, Date now) {
  // Only an entry of the current source is addressed; the reference checks say which is one.
  const std::string scope = session.accountID + ":" + session.sourceVersion;
  personalReferenceObject(item, scope);

  const auto mayNotPlay = [] { return VelmoraError(VelmoraError::accessExpired); };
  // Written as a negated "later than", so a grant expiring exactly at `now` already counts as
  // expired.
  if (!(session.expiresAt > now)) throw mayNotPlay();
  if (item.kind == MediaKind::series) throw mayNotPlay();
  if (item.kind == MediaKind::live && session.excludedLiveIDs.contains(item.id)) {
    throw mayNotPlay();
  }
  // The reference check skips an empty extension; here the extension is tested in every case,
  // because the address ends in it.
  if (!isAllowedStreamExtension(item.extension)) throw mayNotPlay();

  const auto username = percentEncodedCredential(session.username);
  const auto password = percentEncodedCredential(session.password);
  if (!username || !password) throw VelmoraError(VelmoraError::invalidData);

  std::string address;
  address.reserve(session.origin.size() + username->size() + password->size() + item.id.size() +
                  32);
  address.append(session.origin)
      .append("/")
      .append(kindPath(item.kind))
      .append("/")
      .append(*username)
      .append("/")
      .append(*password)
      .append("/")
      .append(item.id)
      .append(".")
      .append(item.extension);
  // Strict mode rejects malformed text instead of repairing it. The parsed URL serves only as a
  // test; the text itself is returned.
  const QUrl parsed(QString::fromStdString(address), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty()) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  return address;
}

}  // namespace velmora
