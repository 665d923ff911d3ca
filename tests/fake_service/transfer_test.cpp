/*
 * Checks how scripted replies travel over a connection: in pieces, late, with a wrong declared
 * length, chunked, cut off or aborted by the client. Each test compares the client's result with
 * the server's record of the same request, mainly replyCompleted, clientAborted and bodyBytesSent.
 * That record is final only once the reply has ended, so tests read it through lastAfterEnd or
 * after the connection has closed. Several checks rest on time, with scripted delays chosen well
 * apart from the moment of the abort.
 */
#include "tests/fake_service/fake_client.h"

#include <gtest/gtest.h>

namespace velmora::fake {
namespace {

using namespace std::chrono_literals;
using testing::fetch;
using testing::Fetched;
using testing::plainRequest;

// 20 × 1024 × 1024 bytes. The server itself sets no limit here: a body one byte larger also
// arrives whole.
constexpr qint64 cap = 20'971'520;

class FakeTransferTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.start()); }

  // onReply gets the running reply, so a test can connect to its signals or abort it before it
  // finishes.
  Fetched get(const QByteArray& path, const std::function<void(QNetworkReply*)>& onReply = {}) {
    return fetch(manager, plainRequest(service.panel().url(path)), "GET", {}, onReply);
  }
  // Waits for the newest request's reply to end, then reads the record again, because the first
  // reading may predate the final byte count and flags.
  RecordedRequest lastAfterEnd() {
    const auto last = service.panel().lastRequest();
    EXPECT_TRUE(last);
    EXPECT_TRUE(service.panel().waitForReplyEnd(last->sequence));
    return *service.panel().lastRequest();
  }

  FakeService service;
  QNetworkAccessManager manager;
};

TEST_F(FakeTransferTest, TrickleArrivesInPiecesOverTime) {
  ScriptedReply reply = ScriptedReply::ofSize(1000);
  // 1000 bytes in pieces of 100 make 10 pieces with 9 pauses of 20 ms, hence the lower bound of
  // 180 ms. Fewer than 10 readyRead signals are accepted, since Qt may report several pieces at
  // once.
  reply.trickleChunk = 100;
  reply.trickleInterval = 20ms;
  service.panel().setReply("GET", "/slow", reply);
  const auto result = get("/slow");
  EXPECT_EQ(result.body, reply.body);
  EXPECT_GE(result.readyReads, 5);
  EXPECT_GE(result.elapsedMs, 9 * 20);
  EXPECT_TRUE(lastAfterEnd().replyCompleted);
}

TEST_F(FakeTransferTest, DelayHoldsBackTheHeaders) {
  ScriptedReply reply = ScriptedReply::json("late");
  reply.delay = 300ms;
  service.panel().setReply("GET", "/late", reply);
  const auto result = get("/late");
  EXPECT_EQ(result.body, "late");
  EXPECT_GE(result.elapsedMs, 300);
}

TEST_F(FakeTransferTest, BodyOfExactlyTheCapArrivesWhole) {
  service.panel().setReply("GET", "/big", ScriptedReply::ofSize(cap));
  service.panel().setReply("GET", "/bigger", ScriptedReply::ofSize(cap + 1));
  EXPECT_EQ(get("/big").body.size(), cap);
  EXPECT_EQ(get("/bigger").body.size(), cap + 1);
}

TEST_F(FakeTransferTest, DeclaredOversizeIsSeenBeforeAnyBody) {
  ScriptedReply reply = ScriptedReply::ofSize(4096);
  reply.declaredLength = cap + 1;
  reply.delay = 0ms;
  reply.trickleChunk = 1024;
  reply.trickleInterval = 200ms;
  service.panel().setReply("GET", "/declared", reply);
  // The -1 would remain if the headers were never reported.
  qint64 declared = -1;
  const auto result = get("/declared", [&](QNetworkReply* r) {
    // This signal comes once the headers are known, so the client can refuse the reply by its
    // declared length alone. The next piece is due 200 ms later, which leaves time for the abort
    // to arrive after at most one piece of 1024 bytes.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&declared, r] {
      declared = r->header(QNetworkRequest::ContentLengthHeader).toLongLong();
      r->abort();
    });
  });
  EXPECT_EQ(declared, cap + 1);
  EXPECT_EQ(result.error, QNetworkReply::OperationCanceledError);
  const RecordedRequest sent = lastAfterEnd();
  EXPECT_TRUE(sent.clientAborted);
  EXPECT_FALSE(sent.replyCompleted);
  EXPECT_LE(sent.bodyBytesSent, 1024);  // at most the first piece left before the refusal
}

TEST_F(FakeTransferTest, DeclaredLengthLargerThanBodyHoldsOrCloses) {
  ScriptedReply held = ScriptedReply::json("12345");
  // The body has 5 bytes but 10 are announced, so the client keeps waiting; the 300 ms limit
  // passed to fetch then ends the request from the client's side.
  held.declaredLength = 10;
  service.panel().setReply("GET", "/held", held);
  // The client waits for bytes that never come until it gives up.
  const auto waiting =
      fetch(manager, plainRequest(service.panel().url("/held")), "GET", {}, {}, 300ms);
  EXPECT_EQ(waiting.error, QNetworkReply::OperationCanceledError);
  RecordedRequest sent = lastAfterEnd();
  EXPECT_TRUE(sent.clientAborted);
  EXPECT_EQ(sent.bodyBytesSent, 5);

  ScriptedReply truncated = held;
  // With this ending the server closes after the 5 bytes. The reply is still incomplete, but this
  // time it is not the client who aborted.
  truncated.ending = ScriptedReply::Ending::close;
  service.panel().setReply("GET", "/truncated", truncated);
  const auto cut = get("/truncated");
  EXPECT_NE(cut.error, QNetworkReply::NoError);
  sent = lastAfterEnd();
  EXPECT_FALSE(sent.clientAborted);
  EXPECT_FALSE(sent.replyCompleted);
}

TEST_F(FakeTransferTest, DeclaredLengthSmallerThanBodyCutsTheBody) {
  ScriptedReply reply = ScriptedReply::json("0123456789");
  // Only the 4 announced bytes are sent, and the server regards that as a complete reply. It then
  // closes the connection, which the last check waits for.
  reply.declaredLength = 4;
  service.panel().setReply("GET", "/short", reply);
  const auto result = get("/short");
  EXPECT_EQ(result.body, "0123");
  EXPECT_TRUE(lastAfterEnd().replyCompleted);
  EXPECT_TRUE(waitUntil([&] { return service.panel().openConnections() == 0; }));
}

TEST_F(FakeTransferTest, ChunkedReplyHasNoDeclaredLength) {
  ScriptedReply reply = ScriptedReply::ofSize(5000);
  // The length is not announced in this mode; the client finds the end of the body through the
  // chunks and still gets all 5000 bytes.
  reply.chunked = true;
  reply.trickleChunk = 1000;
  reply.trickleInterval = 5ms;
  service.panel().setReply("GET", "/chunked", reply);
  const auto result = get("/chunked");
  EXPECT_EQ(result.body, reply.body);
  EXPECT_EQ(result.header("Transfer-Encoding"), "chunked");
  EXPECT_TRUE(result.header("Content-Length").isEmpty());
}

TEST_F(FakeTransferTest, CloseWithoutReplyIsATransportFailure) {
  ScriptedReply drop;
  drop.closeWithoutReply = true;
  service.panel().setReply("GET", "/drop", drop);
  const auto result = get("/drop");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.error, QNetworkReply::RemoteHostClosedError);
  const RecordedRequest sent = lastAfterEnd();
  // The server ended this connection itself, so it is not recorded as an abort, and the status
  // stays 0 because no reply was sent.
  EXPECT_FALSE(sent.clientAborted);
  EXPECT_EQ(sent.replyStatus, 0);
}

TEST_F(FakeTransferTest, AbortWhileWaitingForHeadersIsRecorded) {
  ScriptedReply reply = ScriptedReply::json("never");
  // The abort after 100 ms comes long before the 10 s delay is over, so no headers have been sent
  // and the recorded status is 0. The reply is also the timer's context, so the timer cannot fire
  // on a deleted reply.
  reply.delay = 10s;
  service.panel().setReply("GET", "/hang", reply);
  const auto result =
      get("/hang", [&](QNetworkReply* r) { QTimer::singleShot(100ms, r, [r] { r->abort(); }); });
  EXPECT_EQ(result.error, QNetworkReply::OperationCanceledError);
  const RecordedRequest sent = lastAfterEnd();
  EXPECT_TRUE(sent.clientAborted);
  EXPECT_EQ(sent.replyStatus, 0);
  EXPECT_TRUE(waitUntil([&] { return service.panel().openConnections() == 0; }));
}

TEST_F(FakeTransferTest, AbortDuringTrickleIsRecordedWithBytesSent) {
  ScriptedReply reply = ScriptedReply::ofSize(100'000);
  // 100 pieces at 20 ms take about 2 s, while the client aborts at the first data it sees; the
  // byte count must therefore lie strictly between nothing and the whole body.
  reply.trickleChunk = 1000;
  reply.trickleInterval = 20ms;
  service.panel().setReply("GET", "/stream", reply);
  const auto result = get("/stream", [](QNetworkReply* r) {
    QObject::connect(r, &QNetworkReply::readyRead, r, [r] { r->abort(); });
  });
  EXPECT_EQ(result.error, QNetworkReply::OperationCanceledError);
  const RecordedRequest sent = lastAfterEnd();
  EXPECT_TRUE(sent.clientAborted);
  EXPECT_GT(sent.bodyBytesSent, 0);
  EXPECT_LT(sent.bodyBytesSent, 100'000);
}

TEST_F(FakeTransferTest, ClosingAfterACompleteReplyIsNoAbort) {
  service.panel().setReply("GET", "/done", ScriptedReply::json("done"));
  {
    // A manager of its own is needed: the fixture's manager lives until the end of the test and
    // could keep the connection open.
    QNetworkAccessManager shortLived;
    fetch(shortLived, plainRequest(service.panel().url("/done")));
  }  // the idle keep-alive connection closes here
  EXPECT_TRUE(waitUntil([&] { return service.panel().openConnections() == 0; }));
  const RecordedRequest sent = *service.panel().lastRequest();
  // The reply had ended before the connection closed, so the closing does not turn it into an
  // abort.
  EXPECT_TRUE(sent.replyCompleted);
  EXPECT_FALSE(sent.clientAborted);
}

}  // namespace
}  // namespace velmora::fake
