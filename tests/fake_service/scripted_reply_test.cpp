/*
 * Runs real HTTP requests against a started FakeService and checks both ends: what the client
 * receives and what the server recorded. A test first scripts replies on the panel (plain HTTP) or
 * the api (HTTPS), then fetches, then reads the result or the recorded request. Routes, queued
 * replies and records live in the server between requests, so the order of scripting and fetching
 * inside a test matters. A request that no route matches gets the server's default reply, which is
 * a 404 until a test changes it.
 */
#include "tests/fake_service/fake_client.h"

#include <gtest/gtest.h>

namespace velmora::fake {
namespace {

using testing::fetch;
using testing::Fetched;
using testing::plainRequest;

// Gives each test a fresh service, so routes, records and connection numbers from one test do not
// reach the next. The manager is declared after the service and is therefore destroyed before it.
class FakeScriptTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so the tests can rely on a
  // running service.
  void SetUp() override { ASSERT_TRUE(service.start()); }

  Fetched get(const QByteArray& pathAndQuery) {
    return fetch(manager, plainRequest(service.panel().url(pathAndQuery)));
  }
  // The api server speaks TLS with a certificate from the test authority, so the request has to
  // carry the service's SSL configuration.
  Fetched getHttps(const QByteArray& pathAndQuery) {
    return fetch(manager,
                 plainRequest(service.api().url(pathAndQuery), service.sslConfiguration()));
  }

  FakeService service;
  QNetworkAccessManager manager;
};

TEST_F(FakeScriptTest, StatusesAndBodiesComeBackAsScripted) {
  for (const int status : {200, 201, 401, 403, 500, 503}) {
    SCOPED_TRACE(status);
    // Scripting the same method and path again overrides the earlier reply, so each pass sees its
    // own status.
    service.api().setReply("GET", "/status", ScriptedReply::json("{\"s\":1}", status));
    const auto result = getHttps("/status");
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.body, "{\"s\":1}");
    EXPECT_EQ(result.header("Content-Type"), "application/json");
  }
  service.api().setReply("GET", "/empty", ScriptedReply::statusOnly(204));
  const auto empty = getHttps("/empty");
  EXPECT_EQ(empty.status, 204);
  EXPECT_TRUE(empty.body.isEmpty());
}

TEST_F(FakeScriptTest, UnscriptedPathsGetTheDefault) {
  EXPECT_EQ(get("/nowhere").status, 404);
  service.panel().setDefaultReply(ScriptedReply::statusOnly(410));
  EXPECT_EQ(get("/nowhere").status, 410);
  service.panel().setReply("GET", "/x", ScriptedReply::statusOnly(200));
  // This drops the 410 default along with the routes: /x then answers 404, neither 200 nor 410.
  service.panel().clearRoutes();
  EXPECT_EQ(get("/x").status, 404);
}

TEST_F(FakeScriptTest, HeadersAndCookiesAreSentInOrder) {
  ScriptedReply reply = ScriptedReply::json("{}");
  // withHeader changes the reply in place and can be chained, so its result need not be assigned.
  reply.withHeader("X-One", "1").withHeader("X-Two", "two words");
  reply.setCookies = {"session=abc; Path=/", "other=def; HttpOnly"};
  service.api().setReply("GET", "/cookies", reply);
  const auto result = getHttps("/cookies");
  EXPECT_EQ(result.header("X-One"), "1");
  EXPECT_EQ(result.header("X-Two"), "two words");
  QList<QByteArray> cookies;
  for (const auto& [name, value] : result.headers) {
    // Qt joins repeated Set-Cookie headers into one value separated by line breaks; splitting
    // gives back the single cookies in the order sent.
    if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0) cookies += value.split('\n');
  }
  EXPECT_EQ(cookies, (QList<QByteArray>{"session=abc; Path=/", "other=def; HttpOnly"}));
}

TEST_F(FakeScriptTest, GzipBodyDecodesToTheScriptedBytes) {
  ScriptedReply reply = ScriptedReply::ofSize(100'000);
  // The scripted body stays uncompressed in reply.body; only the bytes sent are encoded, so it can
  // serve as the expected result below.
  reply.gzip = true;
  service.api().setReply("GET", "/zipped", reply);
  const auto result = getHttps("/zipped");
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, reply.body);
  const auto sent = service.api().lastRequest();
  ASSERT_TRUE(sent);
  EXPECT_LT(sent->bodyBytesSent, 10'000);  // the encoded size went over the wire
  // The 20 bytes are a 10-byte header, 2 bytes of empty deflate data and an 8-byte trailer.
  EXPECT_EQ(gzipEncode("").size(), 20);    // a valid empty gzip member
}

TEST_F(FakeScriptTest, RedirectIsReturnedNotFollowed) {
  for (const int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    // The records are cleared on each pass, so the count for /target below concerns the current
    // status only.
    service.panel().clearRequests();
    service.panel().setReply("GET", "/moved", ScriptedReply::redirect("/target", status));
    // The target answers 200 with another body, so a client that followed the redirect would fail
    // the status and body checks as well as the count.
    service.panel().setReply("GET", "/target", ScriptedReply::json("target"));
    const auto result = get("/moved");
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.header("Location"), "/target");
    EXPECT_EQ(result.body, "redirected");
    EXPECT_EQ(service.panel().requestsTo("/target").size(), 0);
  }
}

TEST_F(FakeScriptTest, QueuedRepliesComeFirstThenNewestFixedReply) {
  FakeHttpServer& panel = service.panel();
  panel.setReply("GET", "/r", ScriptedReply::json("old"));
  panel.setReply("GET", "/r", ScriptedReply::json("fixed"));
  // Queued replies are used once each and are kept apart by method: the POST entry does not
  // disturb the GET sequence first, second, fixed.
  panel.queueReply("GET", "/r", ScriptedReply::json("first"));
  panel.queueReply("GET", "/r", ScriptedReply::json("second", 500));
  panel.queueReply("POST", "/r", ScriptedReply::json("post only"));

  EXPECT_EQ(get("/r").body, "first");
  const auto second = get("/r");
  EXPECT_EQ(second.body, "second");
  EXPECT_EQ(second.status, 500);
  // Both queued GET replies are spent, so the newer of the two fixed replies answers, and it keeps
  // answering.
  EXPECT_EQ(get("/r").body, "fixed");
  EXPECT_EQ(get("/r").body, "fixed");
  EXPECT_EQ(fetch(manager, plainRequest(panel.url("/r")), "POST", "x").body, "post only");
  // The single POST reply has been used and the fixed reply is for GET, which leaves the default.
  EXPECT_EQ(fetch(manager, plainRequest(panel.url("/r")), "POST", "x").status, 404);
}

TEST_F(FakeScriptTest, PrefixPredicateAndResponderRoutes) {
  FakeHttpServer& panel = service.panel();
  // The slash at the end belongs to the prefix, so /live/u/p/1.ts matches and /livex does not.
  panel.setReply(RouteMatch::startingWith("GET", "/live/"), ScriptedReply::json("stream"));
  // A predicate sees the whole recorded request, which lets one path be answered by its action
  // parameter; another action on the same path falls to the default.
  panel.setReply(RouteMatch::when([](const RecordedRequest& r) {
                   return r.queryValue("action") == "get_live_streams";
                 }),
                 ScriptedReply::json("live list"));
  // The responder builds its reply from each request, and an absent v is told apart from a present
  // one through value_or.
  panel.setResponder(RouteMatch::exact("GET", "/echo"), [](const RecordedRequest& r) {
    return ScriptedReply::json(r.queryValue("v").value_or("none").toUtf8());
  });

  EXPECT_EQ(get("/live/u/p/1.ts").body, "stream");
  EXPECT_EQ(get("/livex").status, 404);
  EXPECT_EQ(get("/player_api.php?action=get_live_streams").body, "live list");
  EXPECT_EQ(get("/player_api.php?action=get_vod_streams").status, 404);
  EXPECT_EQ(get("/echo?v=a+b").body, "a b");
  EXPECT_EQ(get("/echo").body, "none");
}

TEST_F(FakeScriptTest, RecordsMethodTargetQueryHeadersAndBody) {
  const QUrl url = service.panel().url(
      "/player_api.php?username=ali+veli&password=p%26ss%3D%2B%25&action=get_short_epg");
  QNetworkRequest request = plainRequest(url);
  request.setRawHeader("X-Velmora-Client-Runtime", "native");
  fetch(manager, request, "POST", "{\"a\":1}");

  ASSERT_EQ(service.panel().requestCount(), 1);
  // The client may see the reply before the server thread has noted its last write.
  ASSERT_TRUE(service.panel().waitForReplyEnd(service.panel().lastRequest()->sequence));
  // The record is read again after the wait, so that the reply fields checked below are the final
  // ones.
  const RecordedRequest r = *service.panel().lastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/player_api.php");
  EXPECT_EQ(r.rawQuery, "username=ali+veli&password=p%26ss%3D%2B%25&action=get_short_epg");
  EXPECT_EQ(r.target, "/player_api.php?" + r.rawQuery);
  EXPECT_EQ(r.query.names(), (QList<QString>{"username", "password", "action"}));
  EXPECT_EQ(r.queryValue("username"), "ali veli");
  // The query is split before it is decoded: the %26 inside the password becomes "&" without
  // ending the value.
  EXPECT_EQ(r.queryValue("password"), "p&ss=+%");
  EXPECT_EQ(r.queryValue("action"), "get_short_epg");
  EXPECT_EQ(r.header("x-velmora-client-runtime"), "native");
  // Header names are looked up without regard to case, and the body {"a":1} is 7 bytes long.
  EXPECT_EQ(r.header("CONTENT-LENGTH"), "7");
  EXPECT_FALSE(r.hasHeader("Authorization"));
  EXPECT_EQ(r.body, "{\"a\":1}");
  // No route was scripted, so this is the default reply; it counts as completed like any other.
  EXPECT_EQ(r.replyStatus, 404);
  EXPECT_TRUE(r.replyCompleted);
  EXPECT_FALSE(r.clientAborted);
  EXPECT_EQ(r.connectionId, 1);
}

TEST_F(FakeScriptTest, PercentEncodedPathIsDecodedForMatching) {
  // Routes are matched against the decoded path, so the prefix is written with a real space while
  // the client sends %20. The record keeps both forms.
  service.panel().setReply(RouteMatch::startingWith("GET", "/movie/ali veli/"),
                           ScriptedReply::json("ok"));
  EXPECT_EQ(get("/movie/ali%20veli/p/1.mp4").body, "ok");
  const auto r = service.panel().lastRequest();
  EXPECT_EQ(r->rawPath, "/movie/ali%20veli/p/1.mp4");
  EXPECT_EQ(r->path, "/movie/ali veli/p/1.mp4");
}

}  // namespace
}  // namespace velmora::fake
