/*
 * Drives the ServiceModel through the fake api server as a client would, then compares the replies
 * with the model's own view of its accounts and sessions. SetUp leaves one account with one live
 * token pair, and most tests begin by spending, expiring or misusing that pair. A refresh replaces
 * both tokens of a session at once, so the order of pings and refreshes in a test decides which
 * tokens still work. Scripted failures and routes added later on the server take precedence over
 * the model's rules. The last test builds its own server to check what remains once the model is
 * gone.
 */
#include "tests/fake_service/fake_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace velmora::fake {
namespace {

using testing::fetch;
using testing::Fetched;
using testing::plainRequest;

// Holds a started service with the model installed, plus helpers that turn tokens and bodies into
// requests. The helpers return the client's view of the reply; the tests ask model() for the
// server's side.
class ServiceModelTest : public ::testing::Test {
 protected:
  // The order matters: the account must exist before a session can be issued, since issueSession
  // throws for an unknown id.
  void SetUp() override {
    ASSERT_TRUE(service.start());
    service.installModel();
    account = model().addAccount();
    tokens = model().issueSession(account.id);
  }

  ServiceModel& model() { return service.model(); }

  QNetworkRequest apiRequest(const QByteArray& path, const QByteArray& authorization = {}) {
    QNetworkRequest request = plainRequest(service.api().url(path), service.sslConfiguration());
    // An empty argument means that no Authorization header is sent at all, which the model answers
    // with missing_token.
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    return request;
  }
  Fetched ping(const QString& accessToken) {
    return fetch(manager, apiRequest("/me/ping", "Bearer " + accessToken.toUtf8()));
  }
  // Takes the body as raw bytes, so that tests can send malformed JSON as well as valid requests.
  Fetched refreshWithBody(const QByteArray& body) {
    QNetworkRequest request = apiRequest("/auth/refresh");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return fetch(manager, request, "POST", body);
  }
  Fetched refresh(const QString& refreshToken) {
    return refreshWithBody(
        QJsonDocument(QJsonObject{{"refreshToken", refreshToken}}).toJson(QJsonDocument::Compact));
  }

  // A body that is not a JSON object gives an empty object here, so its fields read as empty texts
  // and the comparison in the test fails instead of the parsing.
  static QJsonObject objectOf(const Fetched& fetched) {
    return QJsonDocument::fromJson(fetched.body).object();
  }
  static QString errorOf(const Fetched& fetched) { return objectOf(fetched)["error"].toString(); }
  // The rotated tokens of a successful refresh, checked against the sign-in reply's shape.
  SessionTokens rotated(const Fetched& fetched) {
    // These checks do not stop the test. After a refused refresh the returned tokens are empty
    // texts, and the comparisons that follow fail too.
    EXPECT_EQ(fetched.status, 200);
    const QJsonObject reply = objectOf(fetched);
    const QJsonObject user = reply["user"].toObject();
    EXPECT_EQ(user["id"].toString(), account.id);
    EXPECT_EQ(user["codeSuffix"].toString(), account.code);
    return {reply["accessToken"].toString(), reply["refreshToken"].toString()};
  }

  FakeService service;
  QNetworkAccessManager manager;
  ServiceAccount account;
  // The pair from SetUp. Refreshing does not update this copy, so after a rotation it stands for
  // the old, spent tokens.
  SessionTokens tokens;
};

TEST_F(ServiceModelTest, AccountsAndSessionsHaveDistinctURLSafeTexts) {
  // Exactly 43 characters, all of which can stand in a URL without percent-encoding.
  const QRegularExpression urlSafe("^[A-Za-z0-9_-]{43}$");
  EXPECT_TRUE(urlSafe.match(tokens.accessToken).hasMatch()) << tokens.accessToken.toStdString();
  EXPECT_TRUE(urlSafe.match(tokens.refreshToken).hasMatch());
  EXPECT_NE(tokens.accessToken, tokens.refreshToken);
  EXPECT_TRUE(QRegularExpression("^[A-Z0-9]{8}$").match(account.code).hasMatch());

  const ServiceAccount other = model().addAccount();
  EXPECT_NE(other.id, account.id);
  // An id and code given by the test are kept as they are; with no argument the model supplies
  // both.
  const ServiceAccount chosen = model().addAccount({"acc_chosen", "WXYZ9876"});
  EXPECT_EQ(chosen.id, "acc_chosen");
  EXPECT_EQ(chosen.code, "WXYZ9876");
  // The code is left empty, so the id already in use is the reason for the exception.
  EXPECT_THROW(model().addAccount({"acc_chosen", {}}), std::invalid_argument);
  EXPECT_THROW(model().issueSession("acc_nobody"), std::invalid_argument);

  // Each account's token authenticates that account only.
  const SessionTokens second = model().issueSession(other.id);
  EXPECT_EQ(objectOf(ping(tokens.accessToken))["accountId"].toString(), account.id);
  const Fetched otherPing = ping(second.accessToken);
  EXPECT_EQ(otherPing.status, 200);
  // The whole object is compared, so an additional field in the ping reply would fail the test.
  EXPECT_EQ(objectOf(otherPing), (QJsonObject{{"ok", true}, {"accountId", other.id}}));
}

TEST_F(ServiceModelTest, RefreshRotatesBothTokensAndRefusesTheOldOnes) {
  const SessionTokens next = rotated(refresh(tokens.refreshToken));
  EXPECT_NE(next.accessToken, tokens.accessToken);
  EXPECT_NE(next.refreshToken, tokens.refreshToken);
  // The new pair takes the place of the old one: there is still one session, not two.
  EXPECT_EQ(model().sessions(account.id), QList<SessionTokens>{next});

  const Fetched reused = refresh(tokens.refreshToken);
  EXPECT_EQ(reused.status, 401);
  EXPECT_EQ(errorOf(reused), "invalid_refresh_token");
  EXPECT_EQ(ping(tokens.accessToken).status, 401);
  EXPECT_EQ(ping(next.accessToken).status, 200);
  // The refused reuse left the rotated session alone.
  EXPECT_TRUE(model().isRefreshTokenValid(next.refreshToken));

  const SessionTokens third = rotated(refresh(next.refreshToken));
  EXPECT_EQ(ping(third.accessToken).status, 200);
  // Refused attempts count as refreshes but not as rotations: two successes and one reuse of the
  // spent token give 3 and 2.
  EXPECT_EQ(model().refreshCount(), 3);
  EXPECT_EQ(model().rotationCount(), 2);
  EXPECT_EQ(service.api().requestsTo("/auth/refresh").size(), 3);
}

TEST_F(ServiceModelTest, SessionsOfOneAccountRotateIndependently) {
  const SessionTokens otherDevice = model().issueSession(account.id);
  const SessionTokens next = rotated(refresh(tokens.refreshToken));
  EXPECT_EQ(ping(otherDevice.accessToken).status, 200);
  EXPECT_TRUE(model().isRefreshTokenValid(otherDevice.refreshToken));
  // The rotated session keeps its place in the list, ahead of the one issued after it.
  EXPECT_EQ(model().sessions(account.id), (QList<SessionTokens>{next, otherDevice}));
}

TEST_F(ServiceModelTest, RefreshIsRefusedForAnythingButALiveSessionsToken) {
  struct Case {
    const char* name;
    QByteArray body;
    int status;
    const char* error;
  };
  // The rows use the live tokens from SetUp. An access token is not accepted in place of a refresh
  // token, and the last row gets a 400 for its extra key although its refresh token is valid.
  const std::vector<Case> cases = {
      {"unknown token", R"({"refreshToken":"nope"})", 401, "invalid_refresh_token"},
      {"access token instead", "{\"refreshToken\":\"" + tokens.accessToken.toUtf8() + "\"}", 401,
       "invalid_refresh_token"},
      {"not JSON", "refreshToken=x", 400, "invalid_request"},
      {"not an object", "[]", 400, "invalid_request"},
      {"no token", "{}", 400, "invalid_request"},
      {"token not text", R"({"refreshToken":7})", 400, "invalid_request"},
      {"another key as well", "{\"refreshToken\":\"" + tokens.refreshToken.toUtf8() + "\",\"x\":1}",
       400, "invalid_request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fetched reply = refreshWithBody(c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(errorOf(reply), c.error);
  }
  // A GET gets 405 rather than 404, because the path is served, only not for this method.
  EXPECT_EQ(fetch(manager, apiRequest("/auth/refresh")).status, 405);
  EXPECT_EQ(model().rotationCount(), 0);
  EXPECT_TRUE(model().isRefreshTokenValid(tokens.refreshToken));  // none of that spent it

  // Revoking ends the sessions but keeps the account, so a new session can be issued below;
  // removing the account ends that one as well.
  model().revokeSessions(account.id);
  EXPECT_EQ(refresh(tokens.refreshToken).status, 401);
  EXPECT_EQ(ping(tokens.accessToken).status, 401);

  const SessionTokens again = model().issueSession(account.id);
  model().removeAccount(account.id);
  EXPECT_FALSE(model().hasAccount(account.id));
  EXPECT_EQ(refresh(again.refreshToken).status, 401);
  EXPECT_EQ(ping(again.accessToken).status, 401);
}

TEST_F(ServiceModelTest, AccountPathsAnswer401WithoutAValidBearerToken) {
  model().issueSession(account.id);  // a second session, so "unknown" is not "the only one"
  struct Case {
    const char* name;
    QByteArray path;
    QByteArray authorization;
    const char* error;
  };
  // A header that is absent, has another scheme or carries an empty token counts as missing; a
  // token the model does not accept counts as invalid. The token is checked before the path, so an
  // unknown path under /me also gives 401 here.
  const std::vector<Case> cases = {
      {"no header", "/me/ping", {}, "missing_token"},
      {"other scheme", "/me/ping", "Basic " + tokens.accessToken.toUtf8(), "missing_token"},
      {"empty token", "/me/ping", "Bearer ", "missing_token"},
      {"unknown token", "/me/ping", "Bearer nope", "invalid_token"},
      {"refresh token", "/me/ping", "Bearer " + tokens.refreshToken.toUtf8(), "invalid_token"},
      {"unknown path", "/me/nothing-here", {}, "missing_token"},
      {"the account itself", "/me", "Bearer nope", "invalid_token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fetched reply = fetch(manager, apiRequest(c.path, c.authorization));
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(errorOf(reply), c.error);
    // The header repeats the error from the body, for example Bearer error="missing_token".
    EXPECT_EQ(reply.header("WWW-Authenticate"), QByteArray("Bearer error=\"") + c.error + "\"");
  }
  // With a valid token, paths the model does not know yet are plain 404s.
  const QByteArray bearer = "Bearer " + tokens.accessToken.toUtf8();
  EXPECT_EQ(fetch(manager, apiRequest("/me/nothing-here", bearer)).status, 404);
  // With the token accepted, the method is what gets refused: /me/ping exists, but not for POST.
  EXPECT_EQ(fetch(manager, apiRequest("/me/ping", bearer), "POST", "{}").status, 405);
  EXPECT_EQ(fetch(manager, apiRequest("/meow", bearer)).status, 404);  // not an account path
  // The scheme name is matched without regard to case.
  EXPECT_EQ(fetch(manager, apiRequest("/me/ping", "bearer " + tokens.accessToken.toUtf8())).status,
            200);
}

TEST_F(ServiceModelTest, AccessTokensExpireOnTheModelsClock) {
  // The lifetime applies to sessions issued from now on; the pair from SetUp keeps the default, as
  // the ping further down shows.
  model().setAccessTokenLifetime(60);
  const SessionTokens shortLived = model().issueSession(account.id);
  // A token works while its age is below the lifetime: at 59 it is accepted, and one step later,
  // at 60, it has expired.
  model().advance(59);
  EXPECT_EQ(ping(shortLived.accessToken).status, 200);
  model().advance(1);
  const Fetched expired = ping(shortLived.accessToken);
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(errorOf(expired), "token_expired");
  EXPECT_FALSE(model().isAccessTokenValid(shortLived.accessToken));
  EXPECT_EQ(ping(tokens.accessToken).status, 200);  // issued with the default hour

  // An expired access token still refreshes, and the new one counts from now.
  const SessionTokens next = rotated(refresh(shortLived.refreshToken));
  // The new token was issued at 60 on this test's count, so at 119 it is 59 old and still works.
  model().advance(59);
  EXPECT_EQ(ping(next.accessToken).status, 200);

  // Expires the tokens issued so far, whatever lifetime they had; the session issued afterwards is
  // not affected.
  model().expireAccessTokens();
  EXPECT_EQ(errorOf(ping(tokens.accessToken)), "token_expired");
  EXPECT_EQ(errorOf(ping(next.accessToken)), "token_expired");
  const SessionTokens later = model().issueSession(account.id);
  EXPECT_EQ(ping(later.accessToken).status, 200);
  model().expireAccessToken(later.accessToken);
  EXPECT_EQ(ping(later.accessToken).status, 401);
  // The clock cannot be moved backwards.
  EXPECT_THROW(model().advance(-1), std::invalid_argument);
}

TEST_F(ServiceModelTest, ScriptedFailuresComeFirstInTheirOrder) {
  // Failures for one path are used up in the order they were added: 500, then 403, then the model
  // answers again.
  model().failNext("POST", "/auth/refresh", 500);
  model().failNext("POST", "/auth/refresh", 403);
  // An empty method matches any method, and the count of 2 is shared between them: the GET and the
  // POST below use it up.
  model().failNext({}, "/me/ping", 503, 2);
  model().failNext("GET", "/elsewhere", 418);

  // Before the model's rules: no token needed to get the failure, and a refused refresh does
  // not spend the token.
  const Fetched first = refresh(tokens.refreshToken);
  EXPECT_EQ(first.status, 500);
  EXPECT_EQ(errorOf(first), "scripted_failure");
  EXPECT_EQ(refresh(tokens.refreshToken).status, 403);
  EXPECT_TRUE(model().isRefreshTokenValid(tokens.refreshToken));
  // Called for its checks only. It spends the token from SetUp, which the 401 near the end of this
  // test depends on.
  rotated(refresh(tokens.refreshToken));
  // The two scripted failures are counted as refreshes as well, which makes 3, while only the last
  // one rotated.
  EXPECT_EQ(model().refreshCount(), 3);
  EXPECT_EQ(model().rotationCount(), 1);

  EXPECT_EQ(fetch(manager, apiRequest("/me/ping")).status, 503);
  EXPECT_EQ(fetch(manager, apiRequest("/me/ping"), "POST", "{}").status, 503);  // any method
  // Both scripted failures are spent, so the request without a token meets the model's own rule.
  EXPECT_EQ(fetch(manager, apiRequest("/me/ping")).status, 401);

  // Paths the model does not serve fail as scripted once, then fall to the server's default.
  EXPECT_EQ(fetch(manager, apiRequest("/elsewhere")).status, 418);
  EXPECT_EQ(fetch(manager, apiRequest("/elsewhere")).status, 404);

  model().failNext("POST", "/auth/refresh", ScriptedReply::statusOnly(502));
  const Fetched own = refresh(tokens.refreshToken);
  EXPECT_EQ(own.status, 502);
  EXPECT_TRUE(own.body.isEmpty());  // the test's own reply, as given
  // None of these five may be left after clearFailures; a remaining one would turn the 401 below
  // into a 500.
  model().failNext("POST", "/auth/refresh", 500, 5);
  model().clearFailures();
  EXPECT_EQ(refresh(tokens.refreshToken).status, 401);  // spent by the rotation above
  // A failure has to apply at least once, so a count of 0 throws.
  EXPECT_THROW(model().failNext("GET", "/me/ping", 500, 0), std::invalid_argument);
}

TEST_F(ServiceModelTest, RoutesScriptedOnTheServerLaterComeBeforeTheModel) {
  service.api().setReply("GET", "/me/ping", ScriptedReply::json(R"({"scripted":true})"));
  // No token is sent, yet the scripted reply arrives: the later route is found before the model
  // can ask for one. The refresh after it shows that other paths still reach the model.
  EXPECT_EQ(fetch(manager, apiRequest("/me/ping")).body, R"({"scripted":true})");
  EXPECT_EQ(refresh(tokens.refreshToken).status, 200);
}

TEST_F(ServiceModelTest, DelayedRefreshHasRotatedWhileItsReplyWaits) {
  model().setReplyDelay("POST", "/auth/refresh", std::chrono::milliseconds(400));
  QNetworkRequest request = apiRequest("/auth/refresh");
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  // The post is made directly because the refresh helper returns only when the reply has ended,
  // and this test looks at the model in between.
  QNetworkReply* pending =
      manager.post(request, QJsonDocument(QJsonObject{{"refreshToken", tokens.refreshToken}})
                                .toJson(QJsonDocument::Compact));
  ASSERT_TRUE(service.api().waitForRequestCount(1));
  EXPECT_FALSE(pending->isFinished());
  // A second caller with the old tokens is already refused, as it would be by the service.
  EXPECT_FALSE(model().isRefreshTokenValid(tokens.refreshToken));
  EXPECT_EQ(ping(tokens.accessToken).status, 401);
  // The new pair is read from the model while the client is still waiting; the delayed reply must
  // carry exactly this pair.
  const QList<SessionTokens> current = model().sessions(account.id);
  ASSERT_EQ(current.size(), 1);

  ASSERT_TRUE(waitUntil([&] { return pending->isFinished(); }));
  const QJsonObject reply = QJsonDocument::fromJson(pending->readAll()).object();
  EXPECT_EQ(reply["accessToken"].toString(), current[0].accessToken);
  EXPECT_EQ(reply["refreshToken"].toString(), current[0].refreshToken);
  delete pending;

  // A zero delay ends the waiting for refreshes. Delays are set per method and path, so the ping
  // gets its own.
  model().setReplyDelay("POST", "/auth/refresh", std::chrono::milliseconds(0));
  model().setReplyDelay("GET", "/me/ping", std::chrono::milliseconds(300));
  const Fetched delayed = ping(current[0].accessToken);
  EXPECT_EQ(delayed.status, 200);
  EXPECT_GE(delayed.elapsedMs, 300);
}

TEST(ServiceModelLifetime, ServerOutlivingItsModelAnswers503) {
  FakeHttpServer server(FakeHttpServer::Scheme::http);
  ASSERT_TRUE(server.start());
  QNetworkAccessManager manager;
  {
    // The inner block makes the model end before the server. The 401 shows that the model is
    // answering until then.
    ServiceModel model;
    model.install(server);
    EXPECT_EQ(fetch(manager, plainRequest(server.url("/me/ping"))).status, 401);
  }
  // The path the model had taken over stays known to the server and answers 503, while /other was
  // never the model's and gets the default 404.
  EXPECT_EQ(fetch(manager, plainRequest(server.url("/me/ping"))).status, 503);
  EXPECT_EQ(fetch(manager, plainRequest(server.url("/other"))).status, 404);
}

}  // namespace
}  // namespace velmora::fake
