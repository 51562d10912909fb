// The page build, compiled into the program: lookups by request path with the
// application-page fallback, answered as decompressed bytes and a content type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::assets {

// One key of the generated table. Entries are sorted by key; several keys may
// point at the same compressed bytes.
struct AssetEntry {
  std::string_view key;  // request path with a leading "/"
  const std::uint8_t* data;
  std::size_t size;          // compressed size
  std::size_t originalSize;  // decompressed size, so the answer is allocated once
};

struct Asset {
  std::string key;  // the key that was served
  std::string contentType;
  std::vector<std::uint8_t> bytes;
};

// Content type chosen by the file name's extension.
std::string contentTypeFor(std::string_view path);

// Percent-decodes a URL path ("%20" → " "); malformed escapes stay as written.
std::string percentDecode(std::string_view path);

class AssetStore {
 public:
  using Diagnostic = std::function<void(const std::string&)>;

  // `entries` must be sorted by key. `diagnostic` receives the fallback line
  // (standard error by default).
  explicit AssetStore(std::span<const AssetEntry> entries, Diagnostic diagnostic = {});

  // The embedded page build.
  static const AssetStore& embedded();

  // Serves `requestPath` ("/", "/new-chat", "/static/x.js", ...) or the
  // application page in its place; nullopt when even "index.html" is missing
  // or the bytes do not decompress.
  std::optional<Asset> get(std::string_view requestPath) const;

  // Exact key lookup, no fallback.
  const AssetEntry* find(std::string_view key) const;

  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
  Diagnostic diagnostic_;
};

// Brotli-decompresses `data` of `originalSize` bytes when decompressed (0 when
// unknown); nullopt when it is not a valid stream or the size does not match.
std::optional<std::vector<std::uint8_t>> brotliDecompress(const std::uint8_t* data,
                                                          std::size_t size,
                                                          std::size_t originalSize = 0);

}  // namespace kivo::assets
