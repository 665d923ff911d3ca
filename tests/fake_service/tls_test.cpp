/*
 * Checks the TLS side of the fake service: the api server is reachable only by a client that
 * trusts the test authority and asks for a name in the certificate, while the panel stays on plain
 * HTTP. The requests differ mainly in whether they carry service.sslConfiguration(), which adds
 * that trust. The last test looks at the authority alone, without a server.
 */
#include "tests/fake_service/fake_client.h"

#include <QDir>
#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora::fake {
namespace {

using testing::fetch;
using testing::plainRequest;

class FakeTlsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.start()); }

  FakeService service;
  QNetworkAccessManager manager;
};

TEST_F(FakeTlsTest, RequestTrustingTheTestAuthoritySucceeds) {
  service.api().setReply("GET", "/me", ScriptedReply::json(R"({"ok":true})"));
  const auto result =
      fetch(manager, plainRequest(service.api().url("/me"), service.sslConfiguration()));
  EXPECT_EQ(result.error, QNetworkReply::NoError);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, R"({"ok":true})");
  ASSERT_EQ(service.api().requestCount(), 1);
  EXPECT_EQ(service.api().lastRequest()->path, "/me");
  EXPECT_EQ(service.api().failedHandshakes(), 0);
}

TEST_F(FakeTlsTest, RequestWithoutTheTestAuthorityFailsVerification) {
  service.api().setReply("GET", "/me", ScriptedReply::json("{}"));
  QList<QSslError> errors;
  const auto result =
      fetch(manager, plainRequest(service.api().url("/me")), "GET", {}, [&](QNetworkReply* reply) {
        // The hook receives the reply while it is still running. The errors are only noted, not
        // ignored, so the handshake still fails.
        QObject::connect(reply, &QNetworkReply::sslErrors,
                         [&](const QList<QSslError>& e) { errors = e; });
      });
  EXPECT_EQ(result.error, QNetworkReply::SslHandshakeFailedError);
  // The connection fails before any HTTP is exchanged, so there is no status for the client and no
  // recorded request on the server.
  EXPECT_EQ(result.status, 0);
  ASSERT_FALSE(errors.isEmpty());
  EXPECT_EQ(errors.first().error(), QSslError::UnableToGetLocalIssuerCertificate);
  EXPECT_EQ(service.api().requestCount(), 0);
  // The server notes the failure in its own time, possibly after the client has finished, so the
  // count is polled.
  EXPECT_TRUE(waitUntil([&] { return service.api().failedHandshakes() == 1; }));
}

TEST_F(FakeTlsTest, ServerCertificateNamesLocalhostAndLoopback) {
  for (const QString& peerName : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
    QSslSocket socket;
    socket.setSslConfiguration(service.sslConfiguration());
    socket.connectToHostEncrypted("127.0.0.1", service.api().port(), peerName);
    EXPECT_TRUE(socket.waitForEncrypted(2000))
        << peerName.toStdString() << ": " << socket.errorString().toStdString();
  }
  // Address and trusted authority are the same as above, so the foreign name alone makes this
  // handshake fail.
  QSslSocket other;
  other.setSslConfiguration(service.sslConfiguration());
  other.connectToHostEncrypted("127.0.0.1", service.api().port(), "example.com");
  EXPECT_FALSE(other.waitForEncrypted(2000));
}

TEST_F(FakeTlsTest, PanelIsPlainHttp) {
  service.panel().setReply("GET", "/player_api.php", ScriptedReply::json("[]"));
  EXPECT_EQ(service.panel().baseUrl().scheme(), "http");
  EXPECT_EQ(service.api().baseUrl().scheme(), "https");
  const auto result = fetch(manager, plainRequest(service.panel().url("/player_api.php")));
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, "[]");
}

TEST(TestCertificateAuthority, WritesCaPemThatLoadsBack) {
  const auto authority = TestCertificateAuthority::shared();
  // Repeated calls hand out the same authority, so certificates made through it share one root.
  EXPECT_EQ(authority.get(), TestCertificateAuthority::shared().get());
  const QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const QString path = directory.filePath("ca.pem");
  authority->writeCaPem(path);
  const auto loaded = QSslCertificate::fromPath(path);
  // An unreadable or empty file gives an empty list, so the size is asserted before first() is
  // used.
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_EQ(loaded.first(), authority->caCertificate());
  EXPECT_TRUE(
      authority->trustingConfiguration().caCertificates().contains(authority->caCertificate()));
}

}  // namespace
}  // namespace velmora::fake
