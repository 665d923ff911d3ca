#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

#include <memory>

namespace velmora::fake {

/// A certificate authority made for one run with the openssl command line, and a server
/// certificate it signed for "localhost", 127.0.0.1 and ::1. Clients trust the authority by
/// adding `caCertificate()` to their QSslConfiguration; nothing here weakens verification.
class TestCertificateAuthority {
 public:
  /// Generates a fresh authority and server certificate (EC P-256, valid for 7 days) in a
  /// temporary directory that is removed again. Throws std::runtime_error when openssl fails.
  static std::shared_ptr<const TestCertificateAuthority> generate();
  /// One authority per process, generated on first use; safe to call from any thread.
  static std::shared_ptr<const TestCertificateAuthority> shared();

  const QSslCertificate& caCertificate() const { return ca_; }
  /// The authority's certificate in PEM form, for a client's trust list or a file.
  const QByteArray& caPem() const { return caPem_; }
  const QSslCertificate& serverCertificate() const { return serverCertificate_; }
  const QSslKey& serverKey() const { return serverKey_; }

  /// Writes `caPem()` to `path` (mode 0644). Throws std::runtime_error on failure.
  void writeCaPem(const QString& path) const;

  /// `base` with the authority added to its CA certificates (the system ones stay).
  QSslConfiguration trustingConfiguration(
      QSslConfiguration base = QSslConfiguration::defaultConfiguration()) const;

 private:
  TestCertificateAuthority() = default;

  QSslCertificate ca_;
  QByteArray caPem_;
  QSslCertificate serverCertificate_;
  QSslKey serverKey_;
};

}  // namespace velmora::fake
