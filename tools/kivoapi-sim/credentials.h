#pragma once

#include <string>

namespace kivoapi_sim {

// Secrets (tokens, one-time codes) come from the operating system's random source even though
// everything else in the simulator is deterministic: a loopback service is still reachable by
// every local program, so its credentials must not be guessable.
std::string random_hex(size_t bytes);

// Tokens are kept only as digests, so a state folder never holds usable credentials.
std::string token_digest(const std::string& token);

// Constant-time comparison for secrets checked against configured values.
bool secrets_equal(const std::string& a, const std::string& b);

}  // namespace kivoapi_sim
