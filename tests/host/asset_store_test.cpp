/*
 * Exercises the store that looks up Brotli-compressed web assets by request path, the content-type
 * table and the percent decoder. The fixture compresses a few tiny pages, builds table entries
 * that point into those strings, and hands out stores whose diagnostics are collected in a vector.
 * The tests then follow a path from request to served key, through the fallbacks for unknown
 * pages, and check that damaged entries yield nothing instead of wrong bytes.
 */
#include "assets/asset_store.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivo::assets {
namespace {

// The encoder takes the buffer's capacity in `size` and writes the compressed length back there,
// so the string is first made large enough for the worst case and then cut to what was written.
// Without the cut, the zero padding would count as part of the stream.
std::string compress(const std::string& text) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A small store shaped like the page build, with one value shared by two keys.
class AssetStoreTest : public ::testing::Test {
 protected:
  // The blobs must be filled before the entries are built, and left alone afterwards: an entry
  // keeps a raw pointer into its string, which a later assignment could leave dangling.
  void SetUp() override {
    index_ = compress("<html>app</html>");
    notFound_ = compress("<html>404</html>");
    masks_ = compress("{\"masks\":[]}");
    docs_ = compress("<html>docs</html>");
    logo_ = compress("PNG-bytes");
    // Half the keys carry their decompressed size, as generated tables do.
    auto entry = [this](std::string_view key, const std::string& blob) {
      // The counter alternates between a real size and 0, which stands for "not recorded". The
      // braced list is evaluated left to right, so positions 0, 2, 4 and 6 get a size (404, index,
      // masks, the static logo) and 1, 3 and 5 get 0. Both kinds are thus read by the same tests.
      std::size_t original = (built_++ % 2 == 0) ? sizeOf(blob) : 0;
      return AssetEntry{key, reinterpret_cast<const uint8_t*>(blob.data()), blob.size(), original};
    };
    entries_.clear();
    // Keys are in ascending byte order. Position matters here too: a later test takes
    // `entries_[4]` and expects "/masks.json".
    std::vector<AssetEntry> built = {
        entry("/404.html", notFound_),         entry("/docs/index.html", docs_),
        entry("/index.html", index_),          entry("/macos.png", logo_),
        entry("/masks.json", masks_),          entry("/settings.html", docs_),
        entry("/static/media/logo.png", logo_)};
    entries_ = built;
  }

  // Learns the original size by decompressing without a declared size. A failure becomes 0, the
  // same value as an unrecorded size.
  std::size_t sizeOf(const std::string& blob) {
    auto bytes = brotliDecompress(reinterpret_cast<const uint8_t*>(blob.data()), blob.size());
    return bytes ? bytes->size() : 0;
  }

  // Builds a fresh store over the shared table. Its callback writes into the fixture, so a store
  // must not outlive the test that made it.
  AssetStore store() {
    return AssetStore(entries_, [this](const std::string& line) { diagnostics_.push_back(line); });
  }

  static std::string text(const Asset& asset) {
    return std::string(asset.bytes.begin(), asset.bytes.end());
  }

  std::string index_, notFound_, masks_, docs_, logo_;
  std::vector<AssetEntry> entries_;
  std::vector<std::string> diagnostics_;
  // Entries made so far; it starts at 0 for each test because the framework builds a new fixture
  // object every time.
  int built_ = 0;
};

// For "/docs/" the slash is dropped, "/docs.html" is not in the table, and "/docs/index.html" is.
// For "/new-chat" both guesses fail, which leaves "/index.html". The root and the empty path reach
// the index without a diagnostic, since they count as direct requests.
TEST_F(AssetStoreTest, ServesKeysAndFallsBackInOrder) {
  struct Case {
    const char* request;
    const char* servedKey;
    bool diagnostic;
  } cases[] = {
      {"/", "/index.html", false},
      {"", "/index.html", false},
      {"/masks.json", "/masks.json", false},
      {"/new-chat", "/index.html", true},       // not a key: the application page
      {"/settings", "/settings.html", true},    // path + ".html"
      {"/docs/", "/docs/index.html", true},     // trailing "/" dropped, then path + "/index.html"
      {"/404.html", "/404.html", false},        // only by name
      {"/m%61sks.json", "/masks.json", false},  // percent-decoded
      {"/static/media/logo.png", "/static/media/logo.png", false},
  };
  for (const auto& c : cases) {
    // Cleared for each case, or a message from an earlier path would make a silent lookup look
    // like a fallback.
    diagnostics_.clear();
    auto asset = store().get(c.request);
    ASSERT_TRUE(asset) << c.request;
    EXPECT_EQ(asset->key, c.servedKey) << c.request;
    EXPECT_EQ(!diagnostics_.empty(), c.diagnostic) << c.request;
  }
}

TEST_F(AssetStoreTest, AnswersDecompressedBytesWithContentType) {
  auto masks = store().get("/masks.json");
  ASSERT_TRUE(masks);
  EXPECT_EQ(text(*masks), "{\"masks\":[]}");
  EXPECT_EQ(masks->contentType, "application/json");
  auto page = store().get("/chat");
  ASSERT_TRUE(page);
  EXPECT_EQ(text(*page), "<html>app</html>");
  EXPECT_EQ(page->contentType, "text/html");
  // Two keys, one value.
  EXPECT_EQ(text(*store().get("/macos.png")), text(*store().get("/static/media/logo.png")));
}

TEST_F(AssetStoreTest, FallbackDiagnosticNamesThePath) {
  store().get("/new-chat");
  // One message is expected although several names are tried, and it names the first guess, not
  // the page finally served.
  ASSERT_EQ(diagnostics_.size(), 1u);
  EXPECT_EQ(diagnostics_[0], "Asset `/new-chat` not found; fallback to /new-chat.html");
}

TEST_F(AssetStoreTest, BrokenBuildWithoutIndexFindsNothing) {
  // Takes just "/masks.json", so the last fallback has nothing to serve. The lookup must then come
  // back empty, while a key that does exist still works.
  std::vector<AssetEntry> onlyMasks = {entries_[4]};
  AssetStore broken(onlyMasks, [](const std::string&) {});
  EXPECT_FALSE(broken.get("/"));
  EXPECT_FALSE(broken.get("/anything"));
  EXPECT_TRUE(broken.get("/masks.json"));
}

TEST_F(AssetStoreTest, CorruptValueIsNotServed) {
  static const uint8_t garbage[] = {0xff, 0x00, 0x13, 0x37};
  // Size 0 and size 16 take the unknown-size and the declared-size case, and the bad stream has to
  // be refused in both.
  for (std::size_t original : {std::size_t{0}, std::size_t{16}}) {
    std::vector<AssetEntry> corrupt = {{"/index.html", garbage, sizeof(garbage), original}};
    AssetStore store(corrupt, [](const std::string&) {});
    EXPECT_FALSE(store.get("/"));
  }
  // A size that does not match the stream is a broken table, not a short file.
  std::vector<AssetEntry> wrongSize = {
      {"/index.html", reinterpret_cast<const uint8_t*>(index_.data()), index_.size(), 5}};
  // The page decompresses to 16 bytes (6 + 3 + 7) while its entry claims 5, so nothing is served.
  EXPECT_FALSE(AssetStore(wrongSize, [](const std::string&) {}).get("/"));
}

// The extension is matched without regard to case (".CSS") and starts at the last dot, so
// "/archive.v1.bin" is judged by ".bin". An unknown or absent extension gives the generic binary
// type.
TEST(ContentType, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html"},
      {"/static/index-abc.js", "text/javascript"},
      {"/static/index.CSS", "text/css"},
      {"/masks.json", "application/json"},
      {"/static/media/KaTeX_Main-Regular.woff2", "font/woff2"},
      {"/fonts/NotoSans-Regular.ttf", "font/ttf"},
      {"/kivoapi-icon.svg", "image/svg+xml"},
      {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/index.txt", "text/plain"},
      {"/site.webmanifest", "application/manifest+json"},
      {"/build-id", "application/octet-stream"},
      {"/archive.v1.bin", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(contentTypeFor(c.path), c.type) << c.path;
}

// A "%" without two hex digits after it stays as text, and decoding does not fail. Valid escapes
// become raw bytes, so three of them can form one UTF-8 character.
TEST(PercentDecode, KeepsMalformedEscapes) {
  EXPECT_EQ(percentDecode("/a%20b"), "/a b");
  EXPECT_EQ(percentDecode("/%E1%BB%87"), "/\xe1\xbb\x87");
  EXPECT_EQ(percentDecode("/100%"), "/100%");
  EXPECT_EQ(percentDecode("/%zz"), "/%zz");
  EXPECT_EQ(percentDecode("/%4"), "/%4");
}

}  // namespace
}  // namespace kivo::assets
