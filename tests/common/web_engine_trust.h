#pragma once

// Chromium ignores the system's authorities and SSL_CERT_FILE: it trusts the NSS database in
// $HOME. A program that shows the fake service's TLS pages in a web view points HOME at a
// private folder and adds the test authority to a database there. Call before the web engine
// starts.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tools/fake-service/test_certificate_authority.h"

namespace velmora::testing {

// False when certutil fails; `home` must outlive the web engine.
inline bool trustTestAuthorityInHome(const QString& home, const QString& certutil) {
  qputenv("HOME", home.toLocal8Bit());
  const QString db = home + "/.pki/nssdb";
  QDir().mkpath(db);
  const QString pem = home + "/ca.pem";
  fake::TestCertificateAuthority::shared()->writeCaPem(pem);
  const auto run = [&](const QStringList& arguments) {
    QProcess process;
    // Without a closed stdin certutil waits for a password at a prompt.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(certutil, arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
  };
  return run({"-N", "-d", "sql:" + db, "--empty-password"}) &&
         run({"-A", "-d", "sql:" + db, "-n", "velmora-test", "-t", "C,,", "-i", pem});
}

}  // namespace velmora::testing
