/*
 * Drives the openssl command line to make a throwaway certificate authority and a localhost server
 * certificate, then loads both into Qt types. generate() runs three openssl steps in a temporary
 * directory, where the signing step uses files the earlier ones left, and reads the results into
 * memory before the directory goes. shared() keeps one such result behind a mutex for the whole
 * process. Failures surface as std::runtime_error.
 */
#include "tools/fake-service/test_certificate_authority.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <mutex>
#include <stdexcept>

namespace velmora::fake {
namespace {

void runOpenssl(const QString& directory, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  if (program.isEmpty()) throw std::runtime_error("openssl not found on PATH");
  QProcess process;
  process.setWorkingDirectory(directory);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // Merged channels put what openssl writes to stderr into the exception text. The exit code means
  // something only after a normal exit, so the status is tested first.
  if (!process.waitForStarted(10000) || !process.waitForFinished(30000) ||
      process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    throw std::runtime_error("openssl " + arguments.join(' ').toStdString() +
                             " failed: " + process.readAll().toStdString());
  }
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read " + path.toStdString());
  }
  return file.readAll();
}

void writeText(const QString& path, const QByteArray& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

}  // namespace

std::shared_ptr<const TestCertificateAuthority> TestCertificateAuthority::generate() {
  // The directory goes when this function returns or throws, and the authority's private key goes
  // with it.
  QTemporaryDir dir;
  if (!dir.isValid()) throw std::runtime_error("cannot create a temporary directory");
  const QString d = dir.path();

  // Without -nodes openssl would ask for a passphrase to encrypt the new key.
  const QStringList ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  runOpenssl(d, QStringList{"req", "-x509"} + ecKey +
                    QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "7", "-subj",
                                "/CN=Velmora Fake Service Test CA", "-addext",
                                "basicConstraints=critical,CA:TRUE", "-addext",
                                "keyUsage=critical,keyCertSign,cRLSign"});
  runOpenssl(
      d, QStringList{"req"} + ecKey +
             QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"});
  // Clients match the host they connect to against subjectAltName, so the name and both loopback
  // addresses are listed for the signing step.
  writeText(d + "/server.ext",
            "basicConstraints=critical,CA:FALSE\n"
            "keyUsage=critical,digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\n"
            "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\n");
  runOpenssl(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                 "-CAcreateserial", "-out", "server.pem", "-days", "7", "-sha256", "-extfile",
                 "server.ext"});

  std::shared_ptr<TestCertificateAuthority> authority(new TestCertificateAuthority);
  authority->caPem_ = readAll(d + "/ca.pem");
  authority->ca_ = QSslCertificate(authority->caPem_, QSsl::Pem);
  authority->serverCertificate_ = QSslCertificate(readAll(d + "/server.pem"), QSsl::Pem);
  authority->serverKey_ = QSslKey(readAll(d + "/server.key"), QSsl::Ec, QSsl::Pem);
  // Qt turns PEM data it cannot parse into a null object instead of raising an error.
  if (authority->ca_.isNull() || authority->serverCertificate_.isNull() ||
      authority->serverKey_.isNull()) {
    throw std::runtime_error("openssl produced certificates Qt cannot load");
  }
  return authority;
}

// The lock is held while generating, so threads that arrive meanwhile wait and get the same
// authority. If generate() throws, instance stays empty and the next call tries again.
std::shared_ptr<const TestCertificateAuthority> TestCertificateAuthority::shared() {
  static std::mutex mutex;
  static std::shared_ptr<const TestCertificateAuthority> instance;
  std::lock_guard lock(mutex);
  if (!instance) instance = generate();
  return instance;
}

void TestCertificateAuthority::writeCaPem(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(caPem_) != caPem_.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  // Set before commit() renames the temporary file to path, so the file appears there complete and
  // with its final mode.
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  if (!file.commit()) throw std::runtime_error("cannot write " + path.toStdString());
}

QSslConfiguration TestCertificateAuthority::trustingConfiguration(QSslConfiguration base) const {
  base.addCaCertificate(ca_);
  return base;
}

}  // namespace velmora::fake
