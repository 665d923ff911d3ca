#include "core/replies/service_readers.h"

#include <QString>
#include <QUrl>

#include <velmora/build_settings.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>

#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/text/regex_cache.h"

namespace velmora {
namespace {

using simdjson::dom::element_type;

constexpr std::string_view kPlayerAPIPath = "/player_api.php";
constexpr std::size_t kMaximumExcludedLiveIDs = 50'000;
constexpr std::int64_t kMaximumCatalogueCount = 1'000'000;

[[noreturn]] void reject() {
  throw VelmoraError(VelmoraError::invalidData);
}

QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters of an RFC 3986 reg-name, lower case only: a canonical host is written in lower
// case and percent escapes never survive the comparison with the canonical form.
bool isCanonicalHostCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Decimal port 1-65535 written without leading zeros.
std::optional<int> decimalPort(std::string_view text) {
  if (text.empty() || text.size() > 5 || text[0] == '0') return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65'535) return std::nullopt;
  return port;
}

// A decimal port of an https origin: 443 is the default and never written.
std::optional<int> canonicalPort(std::string_view text) {
  const auto port = decimalPort(text);
  if (port == 443) return std::nullopt;
  return port;
}

bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "127.a.b.c", each part 0-255 without leading zeros.
bool isIPv4Loopback(std::string_view host) {
  int parts = 0;
  std::size_t start = 0;
  while (start <= host.size()) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view part = host.substr(start, dot - start);
    if (!isDigits(part) || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    int value = 0;
    for (char c : part) value = value * 10 + (c - '0');
    if (value > 255 || (parts == 0 && value != 127)) return false;
    ++parts;
    start = dot + 1;
  }
  return parts == 4;
}

// A DNS label as Qt keeps it: lower-case letters, digits and inner hyphens, 1-63 characters.
bool isDNSLabel(std::string_view label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
    return false;
  }
  return std::all_of(label.begin(), label.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// A loopback address or a lower-case DNS name; other IP literals never name the panel.
bool isPanelHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  bool allNumeric = true;
  std::string_view last;
  std::size_t start = 0;
  while (start <= host.size()) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    last = host.substr(start, dot - start);
    if (!isDNSLabel(last)) return false;
    allNumeric = allNumeric && isDigits(last);
    start = dot + 1;
  }
  if (allNumeric) return isIPv4Loopback(host);
  return !isDigits(last);  // "a.1" reads as neither a name nor an address
}

// "http://" + host + ":" + port, in the form Qt keeps and sends, so that both forms of
// isPanelURL() agree on it.
bool isInstallablePanelOrigin(std::string_view origin) {
  constexpr std::string_view scheme = "http://";
  if (!origin.starts_with(scheme)) return false;
  const std::string_view authority = origin.substr(scheme.size());
  const std::size_t colon = authority.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = authority.substr(0, colon);
  const auto port = decimalPort(authority.substr(colon + 1));
  if (!isPanelHost(host) || !port) return false;
  const QUrl url(qtText(origin), QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("http") &&
         url.host(QUrl::FullyEncoded) == qtText(host) && url.port() == *port &&
         url.userInfo().isEmpty() && url.path().isEmpty() && !url.hasQuery() &&
         !url.hasFragment() && url.toString(QUrl::FullyEncoded) == qtText(origin);
}

// Null while the default is in force; otherwise one of the texts kept below.
constinit std::atomic<const std::string*> installedPanelOrigin{nullptr};

std::optional<simdjson::dom::object> objectValue(const JSONField& value) {
  simdjson::dom::object object;
  if (!value || value->get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  return object;
}

std::optional<simdjson::dom::array> arrayValue(const JSONField& value) {
  simdjson::dom::array array;
  if (!value || value->get_array().get(array) != simdjson::SUCCESS) return std::nullopt;
  return array;
}

bool stringEquals(const JSONField& value, std::string_view expected) {
  const auto text = jsonString(value);
  return text && *text == expected;
}

struct LivePolicy {
  std::string revision;
  std::set<std::string> excludedIDs;
};

// All or nothing: any defect means the session has no live policy at all.
std::optional<LivePolicy> readLivePolicy(const JSONField& value) {
  const auto policy = objectValue(value);
  if (!policy) return std::nullopt;
  const auto revision = jsonString(field(*policy, "revision"));
  if (!revision || !regexMatchesWhole(*revision, "^[a-f0-9]{64}$")) return std::nullopt;
  const auto excluded = arrayValue(field(*policy, "excludedIds"));
  if (!excluded || excluded->size() > kMaximumExcludedLiveIDs) return std::nullopt;
  LivePolicy result{std::string(*revision), {}};
  for (simdjson::dom::element element : *excluded) {
    if (element.type() != element_type::STRING) return std::nullopt;
    std::string identifier = panelIdentifier(element);
    if (identifier.empty()) return std::nullopt;
    result.excludedIDs.insert(std::move(identifier));
  }
  return result;
}

struct OfferTerms {
  std::int64_t amountMinor;
  std::int64_t regularAmountMinor;
  std::string_view packageSlug;
};

constexpr std::int64_t kSinglePriceMinor = 12'500;
constexpr std::int64_t kDualPriceMinor = 19'950;

// The terms a welcome offer must state for one and for two viewers.
constexpr std::array<OfferTerms, 2> kOfferTerms = {{
    {kSinglePriceMinor, 25'000, "1-ay"},
    {kDualPriceMinor, 39'900, "1-ay-2-kullanici"},
}};

// Reads one offer and answers its number of users (1 or 2).
std::int64_t readOffer(simdjson::dom::object offer, std::int64_t otherUsers) {
  const auto users = boundedInteger(field(offer, "users"), 2);
  if (!users || *users < 1 || *users == otherUsers) reject();
  const OfferTerms& terms = kOfferTerms[static_cast<std::size_t>(*users - 1)];
  if (!stringEquals(field(offer, "id"), WelcomeOffer::campaign)) reject();
  if (!stringEquals(field(offer, "currency"), "try")) reject();
  if (boundedInteger(field(offer, "durationMonths"), 12) != 1) reject();
  if (boundedInteger(field(offer, "amountMinor"), 100'000) != terms.amountMinor) reject();
  if (boundedInteger(field(offer, "regularAmountMinor"), 100'000) != terms.regularAmountMinor) {
    reject();
  }
  if (!stringEquals(field(offer, "packageSlug"), terms.packageSlug)) reject();
  return *users;
}

}  // namespace

const std::string& defaultBuiltInPanelOrigin() {
  static const std::string origin = std::string("http://") + build::panelHost + ":8080";
  return origin;
}

const std::string& builtInPanelOrigin() {
  const std::string* installed = installedPanelOrigin.load(std::memory_order_acquire);
  return installed ? *installed : defaultBuiltInPanelOrigin();
}

void installBuiltInPanelOrigin(const std::string& origin) {
  if (origin == defaultBuiltInPanelOrigin()) {
    installedPanelOrigin.store(nullptr, std::memory_order_release);
    return;
  }
  if (!isInstallablePanelOrigin(origin)) {
    // The text itself stays out of the message: a panel address is never logged.
    throw std::invalid_argument(
        "built-in panel origin must be http://HOST:PORT with a loopback or DNS host");
  }
  static std::mutex mutex;
  // Never shrinks, so a reference that builtInPanelOrigin() handed out stays valid; a test
  // process installs a handful of loopback origins at most.
  static auto* const kept = new std::deque<std::string>;
  std::lock_guard lock(mutex);
  auto found = std::find(kept->begin(), kept->end(), origin);
  if (found == kept->end()) found = kept->insert(kept->end(), origin);
  installedPanelOrigin.store(&*found, std::memory_order_release);
}

bool isAllowedProviderOrigin(std::string_view origin) {
  if (origin == builtInPanelOrigin()) return true;
  // The text must already be the canonical form, so it is checked as written; anything else
  // (upper case, a path or "/", user, query, fragment, backslash, default port) fails here.
  constexpr std::string_view scheme = "https://";
  if (!origin.starts_with(scheme)) return false;
  const std::string_view authority = origin.substr(scheme.size());
  const std::size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return false;
  for (char c : host) {
    if (!isCanonicalHostCharacter(c)) return false;
  }
  int port = -1;
  if (colon != std::string_view::npos) {
    const auto written = canonicalPort(authority.substr(colon + 1));
    if (!written) return false;
    port = *written;
  }
  // Every accepted origin must also form the same URL for Qt, so panel requests built on it
  // cannot fail or go elsewhere.
  const QUrl url(qtText(origin), QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") &&
         url.host(QUrl::FullyEncoded) == qtText(host) && url.port() == port &&
         url.userInfo().isEmpty() && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

bool isPanelURL(const QUrl& url) {
  if (!url.isValid() || url.hasFragment()) return false;
  if (url.path(QUrl::FullyEncoded) != qtText(kPlayerAPIPath)) return false;
  const QUrl origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery);
  return origin.toString(QUrl::FullyEncoded) == qtText(builtInPanelOrigin());
}

bool isPanelURL(std::string_view url) {
  const std::string& origin = builtInPanelOrigin();
  if (!url.starts_with(origin) || !url.substr(origin.size()).starts_with(kPlayerAPIPath)) {
    return false;
  }
  const std::string_view rest = url.substr(origin.size() + kPlayerAPIPath.size());
  if (!rest.empty() && rest[0] != '?') return false;
  for (unsigned char c : rest) {
    if (c <= 0x20 || c >= 0x7F || c == '#' || c == '\\') return false;
  }
  return isPanelURL(QUrl(qtText(url), QUrl::StrictMode));
}

ProviderSession parseProviderSession(simdjson::dom::object reply, Date now) {
  ProviderSession session;
  session.accountID = requiredText(field(reply, "accountId"), 256);
  session.sourceVersion = requiredText(field(reply, "sourceVersion"), 128);
  session.username = requiredText(field(reply, "username"), 256);
  session.password = requiredText(field(reply, "password"), 2'048);
  // Scopes are "<accountID>:<sourceVersion>"; both rules keep that split unambiguous.
  if (session.accountID.find(':') != std::string::npos) reject();
  if (!regexMatchesWhole(session.sourceVersion, "^[A-Za-z0-9_-]{1,128}$")) reject();

  const auto origin = jsonString(field(reply, "providerOrigin"));
  if (!origin || !isAllowedProviderOrigin(*origin)) reject();
  session.origin = std::string(*origin);

  const auto moviePolicy = jsonString(field(reply, "moviePolicy"));
  if (!moviePolicy) reject();
  if (*moviePolicy == "paid-package") {
    // Paid adult content is only ever served by the built-in panel.
    if (session.origin != builtInPanelOrigin()) reject();
    session.includesAdult = true;
  } else if (*moviePolicy != "general-audience-only") {
    reject();
  }

  const auto expiresAt = parseISO8601Date(field(reply, "expiresAt"));
  if (!expiresAt || !(*expiresAt > now)) reject();
  session.expiresAt = *expiresAt;

  if (auto policy = readLivePolicy(field(reply, "livePolicy"))) {
    session.policyRevision = std::move(policy->revision);
    session.excludedLiveIDs = std::move(policy->excludedIDs);
  }
  return session;
}

std::int64_t welcomeCatalogueCount(std::string_view key,
                                   std::optional<simdjson::dom::object> catalogue) {
  if (!catalogue) return 0;
  const auto count = boundedInteger(field(*catalogue, key), kMaximumCatalogueCount);
  if (!count) reject();
  return *count;
}

WelcomeOffer parseWelcomeOffer(simdjson::dom::object reply) {
  if (!stringEquals(field(reply, "campaign"), WelcomeOffer::campaign)) reject();
  const auto eligible = strictBool(field(reply, "eligible"));
  if (!eligible) reject();

  const auto state = jsonString(field(reply, "state"));
  if (!state) reject();
  if (*state == "pending" || *state == "dismissed") {
    if (!*eligible) reject();
  } else if (*state == "not_eligible" || *state == "redeemed") {
    if (*eligible) reject();
  } else {
    reject();
  }

  const auto offers = arrayValue(field(reply, "offers"));
  if (!offers) reject();
  std::vector<simdjson::dom::object> offerObjects;
  for (simdjson::dom::element element : *offers) {
    simdjson::dom::object offer;
    if (element.get_object().get(offer) != simdjson::SUCCESS) reject();
    offerObjects.push_back(offer);
  }
  if (*eligible) {
    if (offerObjects.size() != 2) reject();
    const std::int64_t first = readOffer(offerObjects[0], 0);
    readOffer(offerObjects[1], first);
  } else if (!offerObjects.empty()) {
    reject();
  }

  const JSONField catalogueField = field(reply, "catalogue");
  const auto catalogue = objectValue(catalogueField);
  if (*eligible && !catalogue) reject();

  WelcomeOffer offer;
  offer.state = std::string(*state);
  offer.eligible = *eligible;
  offer.movies = welcomeCatalogueCount("movies", catalogue);
  offer.live = welcomeCatalogueCount("live", catalogue);
  offer.series = welcomeCatalogueCount("series", catalogue);
  offer.singlePriceMinor = kSinglePriceMinor;
  offer.dualPriceMinor = kDualPriceMinor;
  return offer;
}

}  // namespace velmora
