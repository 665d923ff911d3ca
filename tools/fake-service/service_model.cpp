/*
 * Answers API requests from accounts and sessions held in memory. install() gives the server a
 * predicate and a responder; the responder calls answer(), which adds scripted delays to what
 * answerUnshaped() returns. That tries scripted failures first, then sign-in, refresh and the
 * browser pages, and last the calls that need a bearer token. Tests and responders share this
 * state under the Gate's mutex, which is not recursive, so private helpers expect it to be held
 * and must not call the public methods that lock it. Time is the counter now_, moved by advance().
 */
#include "tools/fake-service/service_model.h"

#include <QRandomGenerator>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>

namespace velmora::fake {

/// Shared with the installed responders, so that they outlive the model safely: the model's
/// state is guarded by this lock, and a responder that finds no model answers 503.
struct ServiceModel::Gate {
  std::mutex mutex;
  // Null once the model is destroyed. Read it only with the mutex held, and keep holding the mutex
  // while the model is used.
  ServiceModel* model = nullptr;
};

namespace {

using nlohmann::json;

constexpr QStringView kRefreshPath = u"/auth/refresh";

// The paths the model answers itself (its own portal's pages among them); scripted failures
// may name any path.
bool isModelPath(const QString& path) {
  // The slash in the prefix matters: "/me" and "/me/ping" belong to the model, "/menu" does not.
  return path == kRefreshPath || path == u"/me" || path.startsWith(u"/me/") ||
         path.startsWith(u"/auth/email/") || path.startsWith(u"/auth/device/") ||
         path.startsWith(u"/p/session/");
}

QByteArray randomBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& byte : bytes) byte = char(QRandomGenerator::system()->bounded(256));
  return bytes;
}

// A small JSON error body, as the service sends with its error statuses.
ScriptedReply errorReply(int status, const char* code) {
  return ScriptedReply::json(QByteArray::fromStdString(json{{"error", code}}.dump()), status);
}

ScriptedReply unauthorized(const char* code) {
  // The same code goes into the JSON body and the challenge header, so a client can read the
  // reason from either.
  ScriptedReply reply = errorReply(401, code);
  reply.withHeader("WWW-Authenticate", QByteArray("Bearer error=\"") + code + "\"");
  return reply;
}

std::optional<QString> bearerToken(const RecordedRequest& request) {
  const auto header = request.header("Authorization");
  constexpr QByteArrayView scheme = "bearer ";
  // Lower-casing serves the comparison only. The token is cut from the original header and keeps
  // its letter case: "BEARER aBc" yields "aBc".
  if (!header || !header->toLower().startsWith(scheme)) return std::nullopt;
  const QByteArray token = header->sliced(scheme.size());
  if (token.isEmpty()) return std::nullopt;
  return QString::fromUtf8(token);
}

}  // namespace

// ---- Calls the model answers ----------------------------------------------------------------

ScriptedReply ServiceModel::answerUnshaped(const RecordedRequest& request) {
  const bool isRefresh = request.path == kRefreshPath;
  // Counted before a scripted failure can return, so failed attempts show up in refreshCount() as
  // well.
  if (isRefresh && request.method == "POST") ++refreshCount_;
  // A scripted failure returns before a handler runs, so the state stays as it was: a scripted 500
  // on a refresh leaves both tokens valid.
  if (auto failure = takeFailure(request)) return *std::move(failure);
  if (auto signIn = answerSignIn(request)) return *std::move(signIn);
  if (isRefresh) {
    if (request.method != "POST") return errorReply(405, "method_not_allowed");
    return refresh(request);
  }
  // The checkout pages are opened by the payment browser, without the account's token.
  if (auto page = answerCheckoutPage(request)) return *std::move(page);
  if (auto page = answerPortalPage(request)) return *std::move(page);
  if (isModelPath(request.path)) return authorized(request);
  return errorReply(404, "not_found");  // only a failure could have routed it here
}

// Resolves the bearer token to a session and its account, then picks the handler by path and
// method. Missing, unknown and expired tokens all give 401, each with its own code.
ScriptedReply ServiceModel::authorized(const RecordedRequest& request) {
  const auto token = bearerToken(request);
  if (!token) return unauthorized("missing_token");
  Session* session = sessionByAccessToken(*token);
  if (!session) return unauthorized("invalid_token");
  // The expiry second itself is already too late: a token issued at 0 with a lifetime of 3600
  // works at 3599 and is refused at 3600. isAccessTokenValid() draws the same line.
  if (now_ >= session->accessExpiresAt) return unauthorized("token_expired");
  // at() throws for an unknown id, so a session must not outlive its account; removeAccount()
  // drops both under one lock.
  Account& account = accounts_.at(session->accountID);

  // The calls made for an account. Other "/me" paths are 404 for a valid token, a known path
  // with another method 405.
  struct AccountRoute {
    QByteArrayView method;
    QStringView path;
    Handler handler;
  };
  static const std::array<AccountRoute, 10> routes = {{
      // For tests of the request path while the real account calls are still to come.
      {"GET", u"/me/ping", &ServiceModel::ping},
      {"GET", u"/me", &ServiceModel::me},
      {"GET", u"/me/welcome-offer", &ServiceModel::welcomeOfferReply},
      {"POST", u"/me/welcome-offer/choice", &ServiceModel::welcomeChoice},
      {"GET", u"/me/provider-session", &ServiceModel::providerSession},
      {"GET", u"/me/account-details", &ServiceModel::accountDetailsReply},
      {"PUT", u"/me/account-details", &ServiceModel::updateAccountDetails},
      {"POST", u"/me/account-password", &ServiceModel::setAccountPassword},
      // A path ending in "/" stands for any one segment below it ("/me/viewer-profiles/<id>").
      {"PUT", u"/me/viewer-profiles/", &ServiceModel::saveViewerProfile},
      {"POST", u"/me/playback-metrics", &ServiceModel::playbackMetric},
  }};
  // For the viewer profile route, "/me/viewer-profiles/7" matches, while "/me/viewer-profiles/"
  // and "/me/viewer-profiles/7/x" do not.
  const auto matches = [&](QStringView path) {
    if (!path.endsWith(u'/')) return path == request.path;
    return request.path.startsWith(path) && request.path.size() > path.size() &&
           !QStringView(request.path).sliced(path.size()).contains(u'/');
  };
  // The library and billing paths route themselves.
  if (auto library = answerLibrary(Call{request, account})) return *std::move(library);
  if (auto billing = answerBilling(Call{request, account})) return *std::move(billing);
  // The search goes on after a method mismatch because a path can have several rows.
  // "/me/account-details" has GET and PUT, so a PUT passes the GET row first, and a DELETE matches
  // neither and ends as 405.
  bool knownPath = false;
  for (const AccountRoute& route : routes) {
    if (!matches(route.path)) continue;
    knownPath = true;
    if (route.method == request.method) return (this->*route.handler)(Call{request, account});
  }
  return knownPath ? errorReply(405, "method_not_allowed") : errorReply(404, "not_found");
}

// "POST /auth/refresh" {"refreshToken": "..."}: rotates both tokens of the session. The
// old refresh token and the old access token are refused from now on.
ScriptedReply ServiceModel::refresh(const RecordedRequest& request) {
  // With exceptions turned off, malformed JSON yields a discarded value. That is not an object, so
  // it gets the same 400 as a body of the wrong shape.
  const json body = json::parse(request.body.constData(),
                                request.body.constData() + request.body.size(), nullptr, false);
  if (!body.is_object() || body.size() != 1 || !body.contains("refreshToken") ||
      !body["refreshToken"].is_string()) {
    return errorReply(400, "invalid_request");
  }
  // The access token's expiry is not looked at here: a session whose access token ran out can
  // still be refreshed.
  Session* session =
      sessionByRefreshToken(QString::fromStdString(body["refreshToken"].get<std::string>()));
  if (!session) return errorReply(401, "invalid_refresh_token");
  // Overwriting the tokens in place is what retires the old pair, since a session stores just one
  // of each. The new lifetime counts from the refresh, not from the old expiry.
  session->accessToken = uniqueToken();
  session->refreshToken = uniqueToken();
  session->accessExpiresAt = now_ + accessTokenLifetime_;
  ++rotationCount_;
  return ScriptedReply::json(
      signInReply(accounts_.at(session->accountID), {session->accessToken, session->refreshToken}));
}

// "GET /me/ping": 200 {"ok": true, "accountId": "..."}.
ScriptedReply ServiceModel::ping(const Call& call) {
  return ScriptedReply::json(QByteArray::fromStdString(
      json{{"ok", true}, {"accountId", call.account.id.toStdString()}}.dump()));
}

// ---- Model ----------------------------------------------------------------------------------

ServiceModel::ServiceModel() : gate_(std::make_shared<Gate>()) {
  gate_->model = this;
}

ServiceModel::~ServiceModel() {
  // Waits for a responder that is using the model on the server thread. One that gets the lock
  // later finds null and does not touch the destroyed object.
  std::lock_guard lock(gate_->mutex);
  gate_->model = nullptr;
}

void ServiceModel::install(FakeHttpServer& server) {
  // Not under the gate's lock: the server takes its own lock before it asks the predicate.
  std::shared_ptr<Gate> gate = gate_;
  // Both lambdas hold the gate by value and never capture this. They lock separately, so the model
  // can vanish between the match and the reply, which is why the responder checks again. With the
  // model gone its own paths still match and get 503, while paths known only from a scripted
  // failure no longer do.
  server.setResponder(RouteMatch::when([gate](const RecordedRequest& request) {
                        std::lock_guard lock(gate->mutex);
                        return isModelPath(request.path) ||
                               (gate->model && gate->model->hasFailureFor(request));
                      }),
                      [gate](const RecordedRequest& request) {
                        std::lock_guard lock(gate->mutex);
                        if (!gate->model) return errorReply(503, "service_gone");
                        return gate->model->answer(request);
                      });
}

std::unique_lock<std::mutex> ServiceModel::lockState() const {
  return std::unique_lock(gate_->mutex);
}

ScriptedReply ServiceModel::answer(const RecordedRequest& request) {
  ScriptedReply reply = answerUnshaped(request);
  // The key is the exact method and path; unlike in a scripted failure, an empty method is no
  // wildcard here. A delay already set on the reply wins.
  const auto delay = delays_.find({request.method, request.path});
  if (delay != delays_.end() && reply.delay.count() == 0) reply.delay = delay->second;
  return reply;
}

ServiceAccount ServiceModel::addAccount(NewAccount account) {
  std::lock_guard lock(gate_->mutex);
  if (account.id.isEmpty()) {
    do {
      // Eight bytes become 16 hex digits after the prefix. The loop draws again if the id is
      // taken.
      account.id = "acc_" + QString::fromLatin1(randomBytes(8).toHex());
    } while (accounts_.contains(account.id));
  } else if (accounts_.contains(account.id)) {
    throw std::invalid_argument("account id already taken");
  }
  if (account.code.isEmpty()) {
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 8; ++i) {
      // bounded(36) yields 0 to 35, the letters and digits, and so never picks the string's
      // terminator.
      account.code += QChar(alphabet[QRandomGenerator::system()->bounded(36)]);
    }
  }
  Account added;  // named fields: the account grows with every call of the service
  added.id = account.id;
  added.code = account.code;
  accounts_.emplace(account.id, std::move(added));
  return {account.id, account.code};
}

void ServiceModel::removeAccount(const QString& accountID) {
  std::lock_guard lock(gate_->mutex);
  dropSessionsOf(accountID);
  accounts_.erase(accountID);
}

bool ServiceModel::hasAccount(const QString& accountID) const {
  std::lock_guard lock(gate_->mutex);
  return accounts_.contains(accountID);
}

SessionTokens ServiceModel::issueSession(const QString& accountID) {
  std::lock_guard lock(gate_->mutex);
  if (!accounts_.contains(accountID)) throw std::invalid_argument("unknown account");
  return openSession(accountID);
}

QList<SessionTokens> ServiceModel::sessions(const QString& accountID) const {
  std::lock_guard lock(gate_->mutex);
  QList<SessionTokens> out;
  // Sessions with an expired access token are listed too, as their refresh token still works.
  for (const Session& session : sessions_) {
    if (session.accountID == accountID) out.append({session.accessToken, session.refreshToken});
  }
  return out;
}

void ServiceModel::revokeSessions(const QString& accountID) {
  std::lock_guard lock(gate_->mutex);
  dropSessionsOf(accountID);
}

bool ServiceModel::isAccessTokenValid(const QString& accessToken) const {
  std::lock_guard lock(gate_->mutex);
  return std::any_of(sessions_.begin(), sessions_.end(), [&](const Session& session) {
    return session.accessToken == accessToken && now_ < session.accessExpiresAt;
  });
}

bool ServiceModel::isRefreshTokenValid(const QString& refreshToken) const {
  std::lock_guard lock(gate_->mutex);
  return std::any_of(sessions_.begin(), sessions_.end(),
                     [&](const Session& session) { return session.refreshToken == refreshToken; });
}

qint64 ServiceModel::now() const {
  std::lock_guard lock(gate_->mutex);
  return now_;
}

void ServiceModel::advance(qint64 seconds) {
  if (seconds < 0) throw std::invalid_argument("the model's clock only moves forward");
  std::lock_guard lock(gate_->mutex);
  now_ += seconds;
}

void ServiceModel::setAccessTokenLifetime(qint64 seconds) {
  if (seconds < 0) throw std::invalid_argument("negative token lifetime");
  std::lock_guard lock(gate_->mutex);
  accessTokenLifetime_ = seconds;
}

qint64 ServiceModel::accessTokenLifetime() const {
  std::lock_guard lock(gate_->mutex);
  return accessTokenLifetime_;
}

// Takes the smaller of the two times so that an expiry already past is not moved forward: at time
// 100, an expiry of 3600 becomes 100 and one of 40 stays 40. Refresh tokens are not affected.
void ServiceModel::expireAccessTokens() {
  std::lock_guard lock(gate_->mutex);
  for (Session& session : sessions_)
    session.accessExpiresAt = std::min(session.accessExpiresAt, now_);
}

void ServiceModel::expireAccessToken(const QString& accessToken) {
  std::lock_guard lock(gate_->mutex);
  if (Session* session = sessionByAccessToken(accessToken)) {
    session->accessExpiresAt = std::min(session->accessExpiresAt, now_);
  }
}

int ServiceModel::refreshCount() const {
  std::lock_guard lock(gate_->mutex);
  return refreshCount_;
}

int ServiceModel::rotationCount() const {
  std::lock_guard lock(gate_->mutex);
  return rotationCount_;
}

void ServiceModel::failNext(QByteArray method, QString path, int status, int count) {
  // Takes no lock itself, because the overload it calls does, and locking the mutex twice on one
  // thread is not allowed.
  failNext(std::move(method), std::move(path), errorReply(status, "scripted_failure"), count);
}

void ServiceModel::failNext(QByteArray method, QString path, ScriptedReply reply, int count) {
  if (count < 1) throw std::invalid_argument("a failure is served at least once");
  std::lock_guard lock(gate_->mutex);
  // Added at the back while takeFailure() searches from the front, which gives the scripted order.
  failures_.push_back({std::move(method), std::move(path), std::move(reply), count});
}

void ServiceModel::clearFailures() {
  std::lock_guard lock(gate_->mutex);
  failures_.clear();
}

void ServiceModel::setReplyDelay(QByteArray method, QString path, std::chrono::milliseconds delay) {
  std::lock_guard lock(gate_->mutex);
  std::pair key{std::move(method), std::move(path)};
  // Zero and negative delays both remove the entry, and removing one that is not there does
  // nothing.
  if (delay.count() <= 0) {
    delays_.erase(key);
  } else {
    delays_[std::move(key)] = delay;
  }
}

// ---- Helpers (the gate's lock held) ---------------------------------------------------------

std::optional<ScriptedReply> ServiceModel::takeFailure(const RecordedRequest& request) {
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->path != request.path || (!it->method.isEmpty() && it->method != request.method)) {
      continue;
    }
    // Copied first, because erasing the entry destroys its reply. With a count of 2, the first
    // request leaves 1 and the second reaches 0 and removes the entry.
    ScriptedReply reply = it->reply;
    if (--it->remaining == 0) failures_.erase(it);
    return reply;
  }
  return std::nullopt;
}

// Uses the same match as takeFailure() but consumes nothing, since it runs while the server is
// still choosing a route. Change both conditions together: a looser one here would route requests
// that then end as 404.
bool ServiceModel::hasFailureFor(const RecordedRequest& request) const {
  return std::any_of(failures_.begin(), failures_.end(), [&](const Failure& failure) {
    return failure.path == request.path &&
           (failure.method.isEmpty() || failure.method == request.method);
  });
}

SessionTokens ServiceModel::openSession(const QString& accountID) {
  Session session{accountID, uniqueToken(), now_ + accessTokenLifetime_, uniqueToken()};
  sessions_.push_back(session);
  return {session.accessToken, session.refreshToken};
}

// Finds expired sessions too, so the caller must check the expiry. The pointer leads into the
// sessions_ vector and must not be kept across adding or removing a session.
ServiceModel::Session* ServiceModel::sessionByAccessToken(const QString& token) {
  const auto it = std::find_if(sessions_.begin(), sessions_.end(), [&](const Session& session) {
    return session.accessToken == token;
  });
  return it == sessions_.end() ? nullptr : &*it;
}

ServiceModel::Session* ServiceModel::sessionByRefreshToken(const QString& token) {
  const auto it = std::find_if(sessions_.begin(), sessions_.end(), [&](const Session& session) {
    return session.refreshToken == token;
  });
  return it == sessions_.end() ? nullptr : &*it;
}

void ServiceModel::dropSessionsOf(const QString& accountID) {
  std::erase_if(sessions_, [&](const Session& session) { return session.accountID == accountID; });
}

// 32 random bytes, base64url without padding: 43 URL-safe characters.
QString ServiceModel::uniqueToken() const {
  for (;;) {
    const QString token = QString::fromLatin1(
        randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Compared with both kinds of token, so that a new one does not repeat an access or refresh
    // token some session holds.
    const bool taken = std::any_of(sessions_.begin(), sessions_.end(), [&](const Session& s) {
      return s.accessToken == token || s.refreshToken == token;
    });
    if (!taken) return token;
  }
}

// The shape of every reply that signs an account in: sign-in, registration and refresh.
QByteArray ServiceModel::signInReply(const Account& account, const SessionTokens& tokens) const {
  // In this notation, a list whose elements are all pairs starting with a string becomes a JSON
  // object, so "user" is a nested object and not an array.
  const json reply = {
      {"accessToken", tokens.accessToken.toStdString()},
      {"refreshToken", tokens.refreshToken.toStdString()},
      {"user", {{"id", account.id.toStdString()}, {"codeSuffix", account.code.toStdString()}}},
  };
  return QByteArray::fromStdString(reply.dump());
}

}  // namespace velmora::fake
