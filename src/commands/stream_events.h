// The "stream-response" event payloads, written straight to JSON text: a
// chunk is an array of byte values, and large bodies pass through here.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo {

inline constexpr std::string_view kStreamEvent = "stream-response";

// How a chunk's bytes are written: the contract's array of byte values, or Base64 text for the
// page's own transport, which the page decodes far faster than it parses a long array.
enum class ChunkEncoding { kByteArray, kBase64 };

// {"request_id":N,"chunk":[b0,b1,...]} or {"request_id":N,"chunk_base64":"..."}
std::string chunkPayload(std::uint32_t requestId, std::string_view bytes,
                         ChunkEncoding encoding = ChunkEncoding::kByteArray);

// {"request_id":N,"status":0}
std::string endPayload(std::uint32_t requestId);

// Hands out request ids 0, 1, 2, ... in call order, wrapping after 2^32 - 1.
class RequestIdCounter {
 public:
  explicit RequestIdCounter(std::uint32_t first = 0) : next_(first) {}
  std::uint32_t next() { return next_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint32_t> next_;
};

}  // namespace kivo
