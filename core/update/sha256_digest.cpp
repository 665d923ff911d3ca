/*
 * Wraps one libcrypto digest context: the constructor starts it, update feeds it in order, finish
 * closes it, and a failure in any of these throws std::runtime_error.
 */
#include "core/update/sha256_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace velmora {

struct Sha256Digest::Context {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(context); }
};

Sha256Digest::Sha256Digest() : context_(std::make_unique<Context>()) {
  // If this throws, the context_ member is already built, so its destructor still frees the
  // context.
  if (context_->context == nullptr ||
      EVP_DigestInit_ex(context_->context, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed in libcrypto");
  }
}

// Defaulted here because unique_ptr needs the complete Context to delete it.
Sha256Digest::~Sha256Digest() = default;

void Sha256Digest::update(std::string_view bytes) {
  if (EVP_DigestUpdate(context_->context, bytes.data(), bytes.size()) != 1) {
    throw std::runtime_error("SHA-256 failed in libcrypto");
  }
}

std::string Sha256Digest::finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->context, digest, &length) != 1) throw std::runtime_error("SHA-256 failed in libcrypto");
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace velmora
