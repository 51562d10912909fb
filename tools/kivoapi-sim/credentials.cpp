/*
 * Makes random secrets as hex text and compares or stores secrets by way of their SHA-256 digest.
 * Failures of the crypto library are thrown, so no caller goes on with a half-filled buffer.
 */
#include "credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace kivoapi_sim {
namespace {

std::string to_hex(const unsigned char* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 0x0f]);
  }
  return out;
}

}  // namespace

// The text is twice as long as the byte count: 4 bytes give 8 characters.
std::string random_hex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
    throw std::runtime_error("random source unavailable");
  }
  return to_hex(buffer.data(), buffer.size());
}

std::string token_digest(const std::string& token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("sha256 failed");
  }
  return to_hex(digest, length);
}

bool secrets_equal(const std::string& a, const std::string& b) {
  std::string da = token_digest(a);
  std::string db = token_digest(b);
  // Both digests are 64 characters long whatever the inputs' lengths, so comparing da.size() bytes
  // stays within both strings.
  return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

}  // namespace kivoapi_sim
