#include "core/transport/http_request_builder.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/json/json_coding.h"
#include "core/replies/service_readers.h"
#include "core/model/velmora_error.h"

namespace velmora {

namespace {

[[noreturn]] void refuse() {
  throw VelmoraError(VelmoraError::invalidData);
}

QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// RFC 9110 token characters: anything else in a method would corrupt the request line.
bool isMethodToken(std::string_view method) {
  if (method.empty()) return false;
  return std::all_of(method.begin(), method.end(), [](unsigned char c) {
    if (c >= '0' && c <= '9') return true;
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// A token is sent verbatim in a header: a line break or NUL would end the header early and
// let the rest be read as headers of its own.
bool isHeaderSafe(std::string_view value) {
  return std::none_of(value.begin(), value.end(),
                      [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool isPlayerAPI(const QUrl& url, std::string_view urlText, const std::string& panelOrigin) {
  if (panelOrigin == builtInPanelOrigin()) return isPanelURL(urlText);
  // The same rule for an injected origin (loopback servers in tests).
  if (!url.isValid() || url.hasFragment()) return false;
  if (url.path(QUrl::FullyEncoded) != QLatin1String("/player_api.php")) return false;
  const QUrl origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery);
  return origin.toString(QUrl::FullyEncoded) == qtText(panelOrigin);
}

std::string_view rawAuthority(std::string_view url) {
  const std::size_t start = url.find("//");
  if (start == std::string_view::npos) return {};
  const std::string_view rest = url.substr(start + 2);
  return rest.substr(0, rest.find_first_of("/?#"));
}

void requireFinite(const nlohmann::json& value) {
  if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    throw JSONEncodingError("JSON encoding: number is not finite");
  }
  if (value.is_structured()) {
    for (const auto& element : value) requireFinite(element);
  }
}

QByteArray serialise(const nlohmann::json& body) {
  requireFinite(body);
  try {
    const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
  } catch (const nlohmann::json::type_error&) {
    throw JSONEncodingError("JSON encoding: text is not valid UTF-8");
  }
}

bool isOwnAPI(const QUrl& url, const std::string& apiBaseURL) {
  if (apiBaseURL.empty()) return false;
  const QUrl base(qtText(apiBaseURL), QUrl::StrictMode);
  if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()) {
    return false;
  }
  return url.scheme() == QLatin1String("https") &&
         url.host(QUrl::FullyEncoded) == base.host(QUrl::FullyEncoded) &&
         url.port(443) == base.port(443);
}

}  // namespace

PreparedHTTPRequest prepareHTTPRequest(const HTTPClientSettings& settings, std::string_view url,
                                       std::string_view method,
                                       const std::optional<nlohmann::json>& body,
                                       const std::optional<std::string>& token,
                                       const std::optional<UUID>& idempotencyKey,
                                       std::optional<double> timeout) {
  // URL policy, before anything is built.
  const QUrl parsed(qtText(url), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.isRelative()) refuse();
  if (parsed.host().isEmpty() || !parsed.userInfo().isEmpty() || parsed.hasFragment()) refuse();
  // QUrl drops an empty user ("https://@host"), but the text still names one.
  if (rawAuthority(url).find('@') != std::string_view::npos) refuse();
  // QUrl lower-cases the scheme; only the exact text "https" counts as HTTPS.
  const bool https = url.starts_with("https:");
  if (!https) {
    if (method != "GET" || body || token || !isPlayerAPI(parsed, url, settings.panelOrigin)) {
      refuse();
    }
  }
  if (!isMethodToken(method)) refuse();
  if (token && !isHeaderSafe(*token)) refuse();
  if (timeout && !(std::isfinite(*timeout) && *timeout > 0)) refuse();
  if (body && !body->is_object()) refuse();

  PreparedHTTPRequest prepared;
  prepared.url = parsed;
  prepared.method = QByteArray(method.data(), static_cast<qsizetype>(method.size()));

  QNetworkRequest& request = prepared.request;
  request.setUrl(parsed);
  // The caller's interval (60 s by default) limits silence on the wire; the client bounds the
  // whole exchange on top of it.
  const double idleSeconds = timeout.value_or(60.0);
  const double idleMs =
      std::min(idleSeconds * 1000.0, static_cast<double>(std::numeric_limits<int>::max()));
  request.setTransferTimeout(std::max(1, static_cast<int>(idleMs)));
  request.setRawHeader("Accept", "application/json");
  prepared.ownAPI = https && isOwnAPI(parsed, settings.apiBaseURL);
  // The account's bearer token is for the service alone: anywhere else it is a programming
  // error, refused before anything is sent.
  if (token && !prepared.ownAPI) refuse();
  if (token) request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(*token));
  if (body) {
    prepared.body = serialise(*body);
    prepared.hasBody = true;
    request.setRawHeader("Content-Type", "application/json");
  }
  if (idempotencyKey) {
    if (!prepared.ownAPI || method != "POST") refuse();
    request.setRawHeader("Idempotency-Key",
                         QByteArray::fromStdString(idempotencyKey->lowerString()));
  }
  request.setRawHeader("X-Velmora-Client-Runtime", prepared.ownAPI ? "macos" : "native");
  if (prepared.ownAPI && parsed.path(QUrl::FullyDecoded) == QLatin1String("/me/provider-session")) {
    request.setRawHeader("X-Velmora-Catalog-Policy", "paid-v1");
  }
  return prepared;
}

}  // namespace velmora
