// The test main keeps OpenSSL's state until the process is gone: a process whose threads end
// their libcrypto work while it exits must end cleanly. With OpenSSL's own exit handler, the
// handler and the threads' clean-up free the same memory in a good share of such exits.
#include <gtest/gtest.h>

#include <openssl/rand.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <thread>

namespace velmora {
namespace {

constexpr const char* kProbeVariable = "VELMORA_TLS_EXIT_PROBE";

// Run by ExitsCleanlyWhileThreadsEndTheirTLSWork in a process of its own: it leaves threads
// drawing random bytes (each thread gets its own OpenSSL state) and lets main return under them.
TEST(TLSLibraryTest, ExitProbe) {
  if (!qEnvironmentVariableIsSet(kProbeVariable)) GTEST_SKIP() << "run as a child process only";
  for (int i = 0; i < 4; ++i) {
    std::thread([] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
      unsigned char bytes[32];
      while (std::chrono::steady_clock::now() < until) RAND_bytes(bytes, sizeof bytes);
    }).detach();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(TLSLibraryTest, ExitsCleanlyWhileThreadsEndTheirTLSWork) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kProbeVariable, "1");
  for (int run = 0; run < 60; ++run) {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=TLSLibraryTest.ExitProbe"});
    ASSERT_TRUE(child.waitForFinished(30000)) << "run " << run << " did not end";
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit)
        << "run " << run << " crashed:\n" << child.readAll().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << "run " << run << ":\n" << child.readAll().toStdString();
  }
}

}  // namespace
}  // namespace velmora
