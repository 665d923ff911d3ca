#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace velmora {

// Incremental SHA-256 over libcrypto's EVP interface, which uses the processor's SHA
// instructions where it has them. For large files; short texts use QCryptographicHash.
class Sha256Digest {
 public:
  Sha256Digest();
  ~Sha256Digest();
  Sha256Digest(const Sha256Digest&) = delete;
  Sha256Digest& operator=(const Sha256Digest&) = delete;

  void update(std::string_view bytes);
  // The 32-byte digest; the object is spent afterwards.
  std::string finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace velmora
