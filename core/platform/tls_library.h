#pragma once

namespace velmora {

// Leaves OpenSSL's global state in place when the process exits. Call it first thing in main(),
// before anything uses TLS or libcrypto. Without it, OpenSSL frees that state from an exit
// handler while threads that used TLS (Qt's network thread, a loopback server's thread) may
// still be running their own OpenSSL clean-up: Qt 6.4's QThread::wait() returns before a
// thread's exit handlers have run. The two clean-ups then free the same memory, a crash on quit.
// The operating system reclaims the memory anyway. Returns false if OpenSSL refused.
bool keepTLSLibraryUntilExit();

}  // namespace velmora
