#pragma once

// The private home of scripts/run for tests and benchmarks: its folders, its own session bus
// with an unlocked keyring (a saved session survives a restart) and its NSS database (the
// payment page trusts the demo service's CA).

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velmora::demo {

// A private home for one person's machine: folders, NSS database, session bus and keyring.
class DemoHome {
 public:
  ~DemoHome();
  bool prepare();
  // Takes the service's CA as its own: the application's file and the NSS database's entry.
  bool trust(const QString& caFile);
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }
  // The environment the application gets, as scripts/run exports it.
  QProcessEnvironment environment() const;
  // Makes the cache folder impossible to create (a file stands where it would go).
  bool blockCacheFolder();

 private:
  bool startBus();
  QTemporaryDir dir_;
  QProcess bus_;
  QString busAddress_;
  QString cacheHome_;
};

}  // namespace velmora::demo
