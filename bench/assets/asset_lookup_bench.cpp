// Time to look up and decompress assets of the embedded page build: the
// largest one (the main script), the page itself and a fallback path.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "assets/asset_store.h"

namespace {

using kivo::assets::AssetEntry;
using kivo::assets::AssetStore;

// Compares the compressed `size`, so the winner is the biggest stored blob, not the biggest file.
// The table needs at least one entry, since the result is dereferenced at once.
const AssetEntry& largest() {
  const auto entries = AssetStore::embedded().entries();
  return *std::max_element(
      entries.begin(), entries.end(),
      [](const AssetEntry& a, const AssetEntry& b) { return a.size < b.size; });
}

void BM_LargestAsset(benchmark::State& state) {
  const AssetEntry& entry = largest();
  const std::string key(entry.key);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto asset = AssetStore::embedded().get(key);
    bytes = asset->bytes.size();
    benchmark::DoNotOptimize(asset);
  }
  state.SetLabel(key + " " + std::to_string(entry.size) + " B compressed, " +
                 std::to_string(bytes) + " B served");
  // `bytes` is the decompressed size of one pass, so the throughput shown counts served bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LargestAsset)->Unit(benchmark::kMillisecond);

void BM_IndexPage(benchmark::State& state) {
  // "/" is trimmed to an empty path and mapped to "/index.html", so this measures a direct hit
  // plus decompression.
  for (auto _ : state) benchmark::DoNotOptimize(AssetStore::embedded().get("/"));
}
BENCHMARK(BM_IndexPage)->Unit(benchmark::kMicrosecond);

void BM_KeyLookupOnly(benchmark::State& state) {
  // Stops at the binary search: no path clean-up, fallback or decompression.
  for (auto _ : state) benchmark::DoNotOptimize(AssetStore::embedded().find("/masks.json"));
}
BENCHMARK(BM_KeyLookupOnly);

}  // namespace
