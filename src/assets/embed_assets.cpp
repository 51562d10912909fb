// Build-time tool: compresses every file of the page build with Brotli and
// writes a C++ source holding the sorted lookup table. Files with identical
// content share one compressed value.
//
// usage: kivo-embed-assets INPUT_DIR OUTPUT_CPP

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string compress(const std::string& input) {
  std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
  if (size == 0) size = input.size() + 1024;
  std::string out(size, '\0');
  // Large files compress at a lower quality so a build stays quick; they are
  // the scripts, which still shrink well.
  int quality = input.size() > 512 * 1024 ? 9 : BROTLI_MAX_QUALITY;
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                             reinterpret_cast<const std::uint8_t*>(input.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

void writeLiteral(std::ostream& out, const std::string& bytes) {
  static const char* kHex = "0123456789abcdef";
  out << "\"";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % 256 == 0) out << "\"\n\"";
    auto b = static_cast<unsigned char>(bytes[i]);
    out << "\\x" << kHex[b >> 4] << kHex[b & 15];
  }
  out << "\"";
}

std::string escapeKey(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kivo-embed-assets INPUT_DIR OUTPUT_CPP\n";
    return 2;
  }
  const fs::path root = argv[1];
  if (!fs::is_directory(root)) {
    std::cerr << "kivo-embed-assets: not a folder: " << root << "\n";
    return 1;
  }
  std::map<std::string, std::string> files;  // key → content, sorted by key
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string key = "/" + fs::relative(entry.path(), root).generic_string();
    files[key] = readFile(entry.path());
  }
  if (!files.count("/index.html")) {
    std::cerr << "kivo-embed-assets: the page build has no index.html\n";
    return 1;
  }

  std::map<std::string, std::size_t> blobOfContent;
  std::vector<std::string> blobs;
  std::vector<std::size_t> originalSizes;
  std::vector<std::pair<std::string, std::size_t>> keys;
  try {
    for (const auto& [key, content] : files) {
      auto [it, inserted] = blobOfContent.try_emplace(content, blobs.size());
      if (inserted) {
        blobs.push_back(compress(content));
        originalSizes.push_back(content.size());
      }
      keys.emplace_back(key, it->second);
    }
  } catch (const std::exception& e) {
    std::cerr << "kivo-embed-assets: " << e.what() << "\n";
    return 1;
  }

  const std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << "// Generated from the page build. Do not edit.\n"
           "#include \"assets/asset_store.h\"\n\n"
           "namespace kivo::assets {\nnamespace {\n";
    for (std::size_t i = 0; i < blobs.size(); ++i) {
      out << "alignas(16) const char kBlob" << i << "[] =\n";
      writeLiteral(out, blobs[i]);
      out << ";\n";
    }
    out << "#define KIVO_BLOB(i) reinterpret_cast<const std::uint8_t*>(kBlob##i), sizeof(kBlob##i) "
           "- 1\n";
    out << "const AssetEntry kEntries[] = {\n";
    for (const auto& [key, blob] : keys)
      out << "    {\"" << escapeKey(key) << "\", KIVO_BLOB(" << blob << "), " << originalSizes[blob]
          << "},\n";
    out << "};\n}  // namespace\n\n"
           "const AssetStore& AssetStore::embedded() {\n"
           "  static const AssetStore store{std::span<const AssetEntry>(kEntries)};\n"
           "  return store;\n}\n\n}  // namespace kivo::assets\n";
    if (!out) {
      std::cerr << "kivo-embed-assets: cannot write " << tmp << "\n";
      return 1;
    }
  }
  fs::rename(tmp, argv[2]);
  std::size_t total = 0;
  for (const auto& b : blobs) total += b.size();
  std::cout << "embedded " << keys.size() << " keys, " << blobs.size() << " distinct values, "
            << total << " compressed bytes\n";
  return 0;
}
