/*
 * Drives HTTPClient against two loopback fakes, an https server in the role of the service's own
 * API and a plain-http one in the role of a provider panel. A typical test scripts a reply, builds
 * a client from settings(), runs an exchange and then checks both the outcome and what the fake
 * recorded. An Exchanged carries either a result or an error, and failure() gives the error as a
 * VelmoraError case. finish() runs an exchange to its end, while capture() yields a task the test
 * can hold while it stops, stalls or destroys something, and later hands to QCoro::waitFor. The
 * fakes outlive a single client, so several tests compare counts with an earlier reading or reset
 * them first.
 */
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "core/json/json_coding.h"
#include "tests/transport/http_test_support.h"
#include "tools/fake-service/scripted_reply.h"

namespace velmora::testing {
namespace {

using fake::ScriptedReply;
using namespace std::chrono_literals;

// The largest body the client delivers, counted after decoding: a reply of exactly this size
// succeeds and one byte more ends in VelmoraError::limit.
constexpr qint64 kCap = HTTPClient::maximumBytes;

// Replaces "{api}" (https://127.0.0.1:P), "{panel}" (http://127.0.0.1:Q) and "{apiport}".
std::string expand(std::string text, const std::string& api, const std::string& panel,
                   const std::string& apiPort) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{api}", api},
                                   {"{panel}", panel},
                                   {"{apiport}", apiPort}}) {
    // The search restarts at the beginning after each replacement, so a value must not contain its
    // own key or the loop would not end.
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

// Written in upper case, while the header test expects the lower-case form, so that test covers
// the conversion too.
const UUID kKey = *UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");

// One request and whether policy lets it out. The defaults describe a bare GET that is refused, so
// a row giving just a name and a URL expects refusal; an accepted row has to spell out every field
// up to the last.
struct PolicyCase {
  const char* name;
  const char* url;
  const char* method = "GET";
  bool body = false;
  const char* token = nullptr;
  bool key = false;
  std::optional<double> timeout = std::nullopt;
  bool allowed = false;
};

TEST_F(HTTPClientTest, URLAndArgumentPolicy) {
  // Plain http passes only for a GET of exactly /player_api.php on the panel, with or without a
  // query, and without token, body, key or fragment. Most other refusals differ from an accepted
  // row in one respect, so a failing row points at the rule involved. An empty user or empty
  // fragment still counts as present.
  const PolicyCase cases[] = {
      {"panel player API over http", "{panel}/player_api.php?username=u&password=p", "GET", false,
       nullptr, false, std::nullopt, true},
      {"panel player API without query", "{panel}/player_api.php", "GET", false, nullptr, false,
       std::nullopt, true},
      {"panel player API with a token", "{panel}/player_api.php", "GET", false, "t"},
      {"panel player API with a body", "{panel}/player_api.php", "GET", true},
      {"panel player API posted", "{panel}/player_api.php", "POST"},
      {"panel player API with a fragment", "{panel}/player_api.php#x"},
      {"panel stream path over http", "{panel}/live/u/p/1.ts"},
      {"panel player API under another path", "{panel}/x/player_api.php"},
      {"API host over http", "http://127.0.0.1:{apiport}/me"},
      {"upper-case HTTPS is not https", "HTTPS://127.0.0.1:{apiport}/me"},
      {"ftp", "ftp://127.0.0.1:{apiport}/me"},
      {"https", "{api}/me", "GET", false, nullptr, false, std::nullopt, true},
      {"https with a user", "https://user@127.0.0.1:{apiport}/me"},
      {"https with user and password", "https://user:pw@127.0.0.1:{apiport}/me"},
      {"https with an empty user", "https://@127.0.0.1:{apiport}/me"},
      {"https with a fragment", "{api}/me#top"},
      {"https with an empty fragment", "{api}/me#"},
      {"relative", "/me"},
      {"no host", "https:///me"},
      {"not splittable", "https://127.0.0.1:{apiport}/a b"},
      {"bad port", "https://127.0.0.1:99999/me"},
      {"own-API POST with a key", "{api}/me/x", "POST", true, "t", true, std::nullopt, true},
      {"own-API GET with a key", "{api}/me", "GET", false, nullptr, true},
      {"key on another host of the same server", "https://localhost:{apiport}/me", "POST", true,
       nullptr, true},
      {"key on the panel", "{panel}/player_api.php", "GET", false, nullptr, true},
      {"method with a space", "{api}/me", "GE T"},
      {"empty method", "{api}/me", ""},
      {"token with a line break", "{api}/me", "GET", false, "t\r\nX-Evil: 1"},
      {"zero time-out", "{api}/me", "GET", false, nullptr, false, 0.0},
      {"NaN time-out", "{api}/me", "GET", false, nullptr, false,
       std::numeric_limits<double>::quiet_NaN()},
      {"caller's time-out", "{api}/me", "GET", false, nullptr, false, 3.0, true},
  };
  const std::string api = fake().api().baseUrl().toString().toStdString();
  const std::string panel = fake().panel().baseUrl().toString().toStdString();
  const std::string apiPort = std::to_string(fake().api().port());
  // Both fakes answer whatever arrives, so a request that slips past the policy shows up as a 200
  // and a raised count rather than as some other failure.
  fake().api().setDefaultReply(ScriptedReply::json("{}"));
  fake().panel().setDefaultReply(ScriptedReply::json("[]"));
  HTTPClient client(settings());

  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts add up over the rows, so each row measures its own difference. Both servers are
    // included because a refused URL may point at either.
    const qsizetype before = fake().api().requestCount() + fake().panel().requestCount();
    std::optional<nlohmann::json> body;
    if (c.body) body = nlohmann::json{{"a", 1}};
    std::optional<std::string> token;
    // A null pointer leaves the optional empty, which means no token at all rather than an empty
    // one.
    if (c.token) token = c.token;
    const Exchanged outcome =
        finish(client.request(expand(c.url, api, panel, apiPort), c.method, body, token,
                              c.key ? std::optional<UUID>(kKey) : std::nullopt, c.timeout));
    const qsizetype sent = fake().api().requestCount() + fake().panel().requestCount() - before;
    if (c.allowed) {
      // The streamed text is evaluated only when the assertion fails, so failure() is not
      // dereferenced for a successful exchange.
      ASSERT_TRUE(outcome.result) << "failure " << static_cast<int>(*outcome.failure());
      EXPECT_EQ(outcome.result->status, 200);
      EXPECT_EQ(sent, 1);
    } else {
      EXPECT_EQ(outcome.failure(), VelmoraError::invalidData);
      // The right error alone is not enough: the refusal has to come before anything is sent.
      EXPECT_EQ(sent, 0) << "a refused request reached a server";
    }
  }
}

// The panel belongs to another party than the API, so it gets the "native" runtime value and none
// of the service's credentials or policy headers.
TEST_F(HTTPClientTest, PanelRequestCarriesOnlyTheGeneralHeaders) {
  fake().panel().setReply("GET", "/player_api.php", ScriptedReply::json("[1]"));
  HTTPClient client(settings());
  const Exchanged outcome = finish(get(client, panelURL("/player_api.php?action=get_live")));
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.result->data, "[1]");

  const auto seen = fake().panel().lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->queryValue("action"), QString("get_live"));
  EXPECT_EQ(seen->header("Accept"), QByteArray("application/json"));
  EXPECT_EQ(seen->header("X-Velmora-Client-Runtime"), QByteArray("native"));
  for (const char* absent :
       {"Authorization", "Content-Type", "Idempotency-Key", "X-Velmora-Catalog-Policy", "Cookie"}) {
    EXPECT_FALSE(seen->hasHeader(absent)) << absent;
  }
}

// Counterpart of the panel test: token, key and JSON body are all given, and the API host gets the
// "macos" runtime value plus the catalog policy.
TEST_F(HTTPClientTest, OwnAPIRequestCarriesTheServiceHeaders) {
  fake().api().setReply("POST", "/me/provider-session", ScriptedReply::json("{}"));
  HTTPClient client(settings());
  const Exchanged outcome =
      finish(client.request(apiURL("/me/provider-session"), "POST",
                            nlohmann::json{{"name", "Çağla"}, {"n", 2}}, "tok.en-1", kKey, 5.0));
  ASSERT_TRUE(outcome.result);

  const auto seen = fake().api().lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->method, "POST");
  EXPECT_EQ(seen->header("Accept"), QByteArray("application/json"));
  EXPECT_EQ(seen->header("Authorization"), QByteArray("Bearer tok.en-1"));
  EXPECT_EQ(seen->header("Content-Type"), QByteArray("application/json"));
  EXPECT_EQ(seen->header("Idempotency-Key"), QByteArray("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
  EXPECT_EQ(seen->header("X-Velmora-Client-Runtime"), QByteArray("macos"));
  EXPECT_EQ(seen->header("X-Velmora-Catalog-Policy"), QByteArray("paid-v1"));
  // Compared as parsed JSON, so member order and the way "Ç" is escaped do not matter.
  EXPECT_EQ(nlohmann::json::parse(seen->body.toStdString()),
            (nlohmann::json{{"name", "Çağla"}, {"n", 2}}));
  // A line break inside a JSON string would be escaped, so a raw one could only come from indented
  // output.
  EXPECT_FALSE(seen->body.contains('\n')) << "body is sent compact";
}

TEST_F(HTTPClientTest, SamePathOnAnotherHostIsNotOwnAPI) {
  // "localhost" reaches the same fake server, but it is not the API host as written.
  fake().api().setDefaultReply(ScriptedReply::json("{}"));
  HTTPClient client(settings());
  const std::string url =
      "https://localhost:" + std::to_string(fake().api().port()) + "/me/provider-session";
  ASSERT_TRUE(finish(get(client, url)).result);
  const auto seen = fake().api().lastRequest();
  ASSERT_TRUE(seen);
  // The same value the panel gets: the host is compared by its spelling, not by the address it
  // resolves to.
  EXPECT_EQ(seen->header("X-Velmora-Client-Runtime"), QByteArray("native"));
  EXPECT_FALSE(seen->hasHeader("X-Velmora-Catalog-Policy"));
}

TEST_F(HTTPClientTest, MethodIsSentUnchanged) {
  fake().api().setDefaultReply(ScriptedReply::statusOnly(204));
  HTTPClient client(settings());
  for (const char* method : {"DELETE", "PATCH", "PUT", "POST"}) {
    SCOPED_TRACE(method);
    // DELETE goes without a body and the others with "{}". json::object() is needed because a
    // default-constructed json is null. Wrapping it in std::optional gives the conditional a
    // common type with nullopt.
    const std::optional<nlohmann::json> body = std::string_view(method) == "DELETE"
                                                   ? std::nullopt
                                                   : std::optional(nlohmann::json::object());
    const Exchanged outcome = finish(client.request(apiURL("/me/viewer-profiles/1"), method, body,
                                                    "t", std::nullopt, std::nullopt));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->status, 204);
    EXPECT_EQ(fake().api().lastRequest()->method, QByteArray(method));
  }
}

TEST_F(HTTPClientTest, BodyWithoutJSONFormIsTheSerialisersErrorAndNothingIsSent) {
  HTTPClient client(settings());
  // Infinity, NaN inside an array, and a string that is not UTF-8. nlohmann's own dump writes the
  // first two as null without complaint, so a plain dump would not produce the error expected
  // here.
  const nlohmann::json bodies[] = {
      {{"x", std::numeric_limits<double>::infinity()}},
      {{"x", nlohmann::json::array({std::nan("")})}},
      {{"x", std::string("\xff\xfe")}},
  };
  for (const auto& body : bodies) {
    const Exchanged outcome = finish(
        client.request(apiURL("/me"), "POST", body, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(outcome.error);
    // The serialiser's exception reaches the caller with its own type instead of being turned into
    // a VelmoraError.
    EXPECT_THROW(std::rethrow_exception(outcome.error), JSONEncodingError);
  }
  EXPECT_EQ(fake().api().requestCount(), 0);
}

// A reply and the failure it must cause; an empty failure means the body has to arrive whole.
struct SizeCase {
  const char* name;
  ScriptedReply reply;
  std::optional<VelmoraError::Case> failure;
};

TEST_F(HTTPClientTest, ReplyCap) {
  // A chunked reply declares no length, so the client can find the excess only by counting what it
  // receives.
  ScriptedReply chunkedOver = ScriptedReply::ofSize(kCap + 1);
  chunkedOver.chunked = true;
  ScriptedReply chunkedExact = ScriptedReply::ofSize(kCap);
  chunkedExact.chunked = true;
  // Declares one byte over the cap and then holds: only the declaration can end it.
  ScriptedReply declaredOver = ScriptedReply::ofSize(16);
  declaredOver.declaredLength = kCap + 1;
  declaredOver.ending = ScriptedReply::Ending::hold;
  // Tiny on the wire, one byte over the cap once decoded.
  ScriptedReply gzipOver = ScriptedReply::ofSize(kCap + 1);
  gzipOver.gzip = true;
  ScriptedReply gzipExact = ScriptedReply::ofSize(kCap);
  gzipExact.gzip = true;

  const SizeCase cases[] = {
      {"exactly the cap, declared", ScriptedReply::ofSize(kCap), std::nullopt},
      {"exactly the cap, chunked", chunkedExact, std::nullopt},
      {"one byte over, chunked", chunkedOver, VelmoraError::limit},
      {"declared one byte over", declaredOver, VelmoraError::limit},
      {"gzip exactly the cap decoded", gzipExact, std::nullopt},
      {"gzip one byte over decoded", gzipOver, VelmoraError::limit},
  };
  // The 3 s bound lies above the 2500 ms checked below, so a held reply that ended by time-out
  // would fail on elapsed time as well as on the kind of error.
  HTTPClient client(settings(3s));
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake().panel().setReply("GET", "/player_api.php", c.reply);
    QElapsedTimer clock;
    clock.start();
    const Exchanged outcome = finish(get(client, panelURL("/player_api.php")));
    if (c.failure) {
      EXPECT_EQ(outcome.failure(), c.failure);
      EXPECT_LT(clock.elapsed(), 2500) << "ended by the cap, not by the time bound";
    } else {
      ASSERT_TRUE(outcome.result);
      EXPECT_EQ(outcome.result->data.size(), kCap);
      // For the gzip row this also shows that the caller gets decoded bytes, since the comparison
      // is with the reply's plain body.
      EXPECT_EQ(outcome.result->data, c.reply.body.left(kCap));
    }
  }
}

TEST_F(HTTPClientTest, DeclaredOversizeIsRefusedBeforeTheBody) {
  ScriptedReply reply = ScriptedReply::ofSize(kCap + 1);
  reply.delay = 0ms;
  reply.trickleChunk = 4096;  // the body would take seconds to arrive
  reply.trickleInterval = 20ms;
  fake().api().setReply("GET", "/big", reply);
  HTTPClient client(settings());
  const Exchanged outcome = finish(get(client, apiURL("/big")));
  EXPECT_EQ(outcome.failure(), VelmoraError::limit);
  const auto seen = fake().api().lastRequest();
  ASSERT_TRUE(seen);
  ASSERT_TRUE(fake().api().waitForReplyEnd(seen->sequence));
  // Fetched again because the record taken above may predate the end of the reply; the abort flag
  // and byte count are meaningful only after waitForReplyEnd.
  const auto ended = fake().api().lastRequest();
  EXPECT_TRUE(ended->clientAborted);
  // 1 << 20 is 1,048,576 bytes, or 256 chunks of 4096. At 20 ms apart they take about 5 s, so
  // staying below means the client hung up early in the body.
  EXPECT_LT(ended->bodyBytesSent, 1 << 20);
}

TEST_F(HTTPClientTest, ABusyThreadLeavesAReplyInTheNetworkRatherThanInMemory) {
  // While the client's thread is busy, what Qt takes off the connection waits in memory for it.
  // A bounded read buffer leaves most of a large reply with the server, whose last byte then
  // cannot go out, and the whole reply is still read once the thread is free. Plain HTTP: there
  // the fake's "finished" means every byte reached the kernel (its TLS layer reports a reply
  // finished while the encrypted bytes still queue in its process).
  const ScriptedReply reply = ScriptedReply::ofSize(kCap);
  fake().panel().setReply("GET", "/player_api.php", reply);
  // The bound must cover the 1.5 s stall and the transfer after it, or the exchange would end as a
  // time-out.
  HTTPClient client(settings(30s));
  auto task = capture(get(client, panelURL("/player_api.php")));
  ASSERT_TRUE(fake().panel().waitForRequestCount(1));
  // A plain sleep does not run this thread's event loop, so the client cannot read during it.
  // QCoro::waitFor below runs the loop again and lets the rest arrive.
  std::this_thread::sleep_for(1500ms);  // the executor busy with something else
  const auto during = fake().panel().lastRequest();
  ASSERT_TRUE(during);
  EXPECT_FALSE(during->finished) << "the whole reply was taken in while nobody read it";
  const Exchanged outcome = QCoro::waitFor(std::move(task));
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.result->data.size(), kCap);
  // A bare comparison keeps a mismatch from printing two bodies of the maximum size.
  EXPECT_TRUE(outcome.result->data == reply.body);
}

TEST_F(HTTPClientTest, RedirectIsReturnedNotFollowed) {
  // The target would answer, so a followed redirect would show up as a request to /new and as a
  // status of 200.
  fake().api().setReply("GET", "/new", ScriptedReply::json("{}"));
  HTTPClient client(settings());
  for (int status : {301, 302, 307, 308}) {
    SCOPED_TRACE(status);
    ScriptedReply redirect = ScriptedReply::redirect(apiURL("/new").c_str(), status);
    redirect.body = "moved";
    fake().api().setReply("GET", "/old", redirect);
    const Exchanged outcome = finish(get(client, apiURL("/old")));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->status, status);
    EXPECT_EQ(outcome.result->data, "moved");
  }
  EXPECT_TRUE(fake().api().requestsTo("/new").isEmpty());
}

TEST_F(HTTPClientTest, CookiesAreNeitherStoredNorSent) {
  ScriptedReply setting = ScriptedReply::json("{}");
  // With Path=/ the first cookie applies to /me as well, so a client that stored it would send it
  // on the second request.
  setting.setCookies = {"sid=abc; Path=/", "theme=dark"};
  fake().api().setReply("GET", "/login", setting);
  fake().api().setDefaultReply(ScriptedReply::json("{}"));
  HTTPClient client(settings());
  ASSERT_TRUE(finish(get(client, apiURL("/login"))).result);
  ASSERT_TRUE(finish(get(client, apiURL("/me"))).result);
  EXPECT_FALSE(fake().api().lastRequest()->hasHeader("Cookie"));
}

// An HTTP error status is a completed exchange, with its body kept. Qt reports 4xx and 5xx replies
// as network errors, so the client has to tell them apart from real transport failures.
TEST_F(HTTPClientTest, StatusCodesAreResults) {
  HTTPClient client(settings());
  for (int status : {200, 201, 204, 400, 401, 403, 404, 409, 410, 418, 429, 500, 502, 503}) {
    SCOPED_TRACE(status);
    // A 204 reply carries no body by definition, so the expected data is empty.
    const QByteArray body = status == 204 ? QByteArray() : QByteArray("{\"error\":\"x\"}");
    fake().api().setReply("GET", "/s", ScriptedReply::json(body, status));
    const Exchanged outcome = finish(get(client, apiURL("/s")));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->status, status);
    EXPECT_EQ(outcome.result->data, body);
  }
}

TEST_F(HTTPClientTest, TransportFailuresAreNetwork) {
  ScriptedReply dropped;
  dropped.closeWithoutReply = true;
  fake().api().setReply("GET", "/drop", dropped);
  HTTPClient client(settings());
  EXPECT_EQ(finish(get(client, apiURL("/drop"))).failure(), VelmoraError::network);

  // A port that was free a moment ago: nothing listens there.
  quint16 closedPort = 0;
  {
    // With no port given, the system picks a free one. Leaving the scope destroys the server and
    // closes the port before the client tries it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  EXPECT_EQ(
      finish(get(client, "https://127.0.0.1:" + std::to_string(closedPort) + "/me")).failure(),
      VelmoraError::network);
}

TEST_F(HTTPClientTest, CertificateIsVerified) {
  fake().api().setDefaultReply(ScriptedReply::json("{}"));
  HTTPClientSettings untrusting = settings();
  // Without the extra CA the fake's certificate has no trusted issuer. The zero count below shows
  // the handshake fails before the request, with any token in it, is sent.
  untrusting.extraCACertificatesPEM.clear();
  HTTPClient client(untrusting);
  EXPECT_EQ(finish(get(client, apiURL("/me"))).failure(), VelmoraError::network);
  EXPECT_EQ(fake().api().requestCount(), 0);
}

TEST_F(HTTPClientTest, WholeExchangeIsBounded) {
  ScriptedReply late = ScriptedReply::json("{}");
  late.delay = 3s;
  // Keeps the connection busy without ever being idle for long.
  ScriptedReply trickle = ScriptedReply::ofSize(2000);
  // 2000 bytes in chunks of 20 make 100 chunks, and at 30 ms apart that is about 3 s. A limit on
  // silence alone would never fire, so only a bound on the whole exchange ends it at 400 ms.
  trickle.trickleChunk = 20;
  trickle.trickleInterval = 30ms;
  fake().api().setReply("GET", "/late", late);
  fake().api().setReply("GET", "/trickle", trickle);

  HTTPClient client(settings(400ms));
  for (const char* path : {"/late", "/trickle"}) {
    SCOPED_TRACE(path);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(finish(get(client, apiURL(path))).failure(), VelmoraError::network);
    // The lower limit shows that the bound ended the exchange and not an earlier error; the 50 ms
    // of slack allows for coarse timers. The upper one lies below the 3 s either reply needs.
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_LT(clock.elapsed(), 2000);
  }
}

TEST_F(HTTPClientTest, CallersTimeoutLimitsSilence) {
  ScriptedReply late = ScriptedReply::json("{}");
  late.delay = 3s;
  fake().api().setReply("GET", "/late", late);
  // The whole-exchange bound is 10 s and the reply comes after 3 s, so an end within 2 s can only
  // come from the caller's 0.3 s.
  HTTPClient client(settings(10s));
  QElapsedTimer clock;
  clock.start();
  const Exchanged outcome =
      finish(client.request(apiURL("/late"), "GET", std::nullopt, std::nullopt, std::nullopt, 0.3));
  EXPECT_EQ(outcome.failure(), VelmoraError::network);
  EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(HTTPClientTest, CancellationAbortsTheTransfer) {
  ScriptedReply held = ScriptedReply::json("{}");
  held.delay = 4s;
  fake().api().setReply("GET", "/held", held);
  HTTPClient client(settings());

  for (bool fromAnotherThread : {false, true}) {
    SCOPED_TRACE(fromAnotherThread ? "stopped from another thread" : "stopped on the thread");
    const qsizetype before = fake().api().requestCount();
    std::stop_source source;
    auto task = capture(get(client, apiURL("/held"), source.get_token()));
    // The stop must come after the request has reached the server, otherwise this would test a
    // request that was never sent. The count carries over from the first pass, hence before + 1.
    ASSERT_TRUE(fake().api().waitForRequestCount(before + 1));
    if (fromAnotherThread) {
      // request_stop runs stop callbacks on the thread that calls it, so here the client is told
      // on a thread other than the one its transfer runs on. The join ensures that source is no
      // longer in use by that thread.
      std::thread([&source] { source.request_stop(); }).join();
    } else {
      source.request_stop();
    }
    QElapsedTimer clock;
    clock.start();
    const Exchanged outcome = QCoro::waitFor(std::move(task));
    EXPECT_EQ(outcome.failure(), VelmoraError::network);
    EXPECT_LT(clock.elapsed(), 2000);
    const qint64 sequence = fake().api().lastRequest()->sequence;
    ASSERT_TRUE(fake().api().waitForReplyEnd(sequence));
    EXPECT_TRUE(fake().api().lastRequest()->clientAborted);
  }
}

TEST_F(HTTPClientTest, AlreadyCancelledSendsNothing) {
  fake().api().setDefaultReply(ScriptedReply::json("{}"));
  HTTPClient client(settings());
  std::stop_source source;
  source.request_stop();
  // Cancellation has no error of its own: it is reported as network, as in the test of a running
  // transfer.
  EXPECT_EQ(finish(get(client, apiURL("/me"), source.get_token())).failure(),
            VelmoraError::network);
  EXPECT_EQ(fake().api().requestCount(), 0);
}

TEST_F(HTTPClientTest, DestroyingTheClientEndsItsExchanges) {
  ScriptedReply held = ScriptedReply::json("{}");
  held.delay = 4s;
  fake().api().setReply("GET", "/held", held);
  auto client = std::make_unique<HTTPClient>(settings());
  auto task = capture(get(*client, apiURL("/held")));
  ASSERT_TRUE(fake().api().waitForRequestCount(1));
  // The task is still suspended inside the exchange here. It has to complete with an error rather
  // than hang or use the destroyed client, and the server has to see the connection close.
  client.reset();
  EXPECT_EQ(QCoro::waitFor(std::move(task)).failure(), VelmoraError::network);
  ASSERT_TRUE(fake().api().waitForReplyEnd(fake().api().lastRequest()->sequence));
  EXPECT_TRUE(fake().api().lastRequest()->clientAborted);
}

// Adds a clean start for the connection counters, which would otherwise include connections left
// by earlier tests.
class ConnectionLimitTest : public HTTPClientTest {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it has to be called explicitly, and before
    // the fake is used.
    HTTPClientTest::SetUp();
    // Connections of earlier clients must be gone before peaks are counted.
    ASSERT_TRUE(fake::waitUntil([] { return fake().api().openConnections() == 0; }));
    fake().api().resetConnectionStats();
  }
};

TEST_F(ConnectionLimitTest, AtMostThreeConnectionsPerHost) {
  ScriptedReply slow = ScriptedReply::json("{}");
  slow.delay = 250ms;
  fake().api().setReply("GET", "/slow", slow);
  HTTPClient client(settings());
  std::vector<QCoro::Task<Exchanged>> tasks;
  // All eight start before any is awaited, so they compete for slots. With 250 ms each and three
  // at a time they need three rounds, about 750 ms.
  for (int i = 0; i < 8; ++i) tasks.push_back(capture(get(client, apiURL("/slow"))));
  for (auto& task : tasks) {
    const Exchanged outcome = QCoro::waitFor(std::move(task));
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->status, 200);
  }
  // Equality checks both sides: no more than three connections, and all three used rather than
  // requests sent one after another.
  EXPECT_EQ(fake().api().peakConnections(), 3);
  EXPECT_EQ(fake().api().requestCount(), 8);
}

TEST_F(ConnectionLimitTest, AnExchangeTakesTheConnectionOpenedAheadOfIt) {
  fake().api().setDefaultReply(ScriptedReply::json("{}"));
  HTTPClient client(settings());
  client.preconnect(apiURL("/"));
  // Until its handshake ends the connection is not yet one a request can be sent on.
  ASSERT_TRUE(fake::waitUntil([] { return fake().api().completedHandshakes() == 1; }));
  EXPECT_EQ(fake().api().openConnections(), 1);
  EXPECT_EQ(fake().api().requestCount(), 0);  // a connection, nothing sent on it

  const Exchanged outcome = finish(get(client, apiURL("/me")));
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.result->status, 200);
  // A second connection would mean the exchange did not find the first one.
  EXPECT_EQ(fake().api().peakConnections(), 1);
  EXPECT_EQ(fake().api().requestCount(), 1);
}

TEST_F(ConnectionLimitTest, WaitingForASlotCountsTowardsTheBound) {
  // Three held exchanges take every slot; a fourth waits. Its bound runs from its own start, so
  // it ends one bound after it began, not one bound after a slot came free. (Whether it got a
  // slot just before its end depends on which timer fires first, so that is not checked.)
  constexpr auto bound = 2s;
  ScriptedReply held = ScriptedReply::json("{}");
  held.delay = 10s;
  fake().api().setReply("GET", "/held", held);
  HTTPClient client(settings(bound));
  std::vector<QCoro::Task<Exchanged>> holders;
  for (int i = 0; i < 3; ++i) holders.push_back(capture(get(client, apiURL("/held"))));
  // The slots must be taken before the fourth exchange starts, or it might get one itself.
  ASSERT_TRUE(fake().api().waitForRequestCount(3));
  QElapsedTimer clock;
  clock.start();
  auto queued = capture(get(client, apiURL("/held")));
  EXPECT_EQ(QCoro::waitFor(std::move(queued)).failure(), VelmoraError::network);
  // Had its bound started only when a slot came free, at about 2 s, it would have ended near 4 s;
  // 3000 ms separates the two.
  EXPECT_LT(clock.elapsed(), 3000) << "the queued exchange did not get a bound of its own";
  for (auto& task : holders) {
    EXPECT_EQ(QCoro::waitFor(std::move(task)).failure(), VelmoraError::network);
  }
}

}  // namespace
}  // namespace velmora::testing
