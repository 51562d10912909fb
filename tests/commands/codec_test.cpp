/*
 * Pins the exact results of the text helpers, the stream event payloads and the address pinning,
 * mostly through tables of input and expected output. Each table loop adds one of the row's values
 * to the failure message, so that a failing row can be found. The tests share no state and call
 * the functions directly; one of them also feeds a base64 payload back through the lenient
 * decoder, which ties the writing and reading sides together.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/stream_events.h"
#include "net/pinned_client.h"
#include "text/base64_lenient.h"
#include "text/multipart.h"
#include "text/safe_file_name.h"
#include "text/utf8_text.h"

namespace kivo {
namespace {

TEST(DecodeBase64LenientTest, AcceptsWhatThePageSendsAndNothingElse) {
  struct Case {
    std::string text;
    std::optional<std::string> decoded;
  };
  // A digit carries 6 bits: "QQ" holds 12, which gives one byte and 4 dropped bits, while "Q"
  // gives no byte at all and so an empty string, not nullopt. The explicit length 5 in the last
  // row keeps the NUL and what follows it.
  const std::vector<Case> cases = {
      {"aGVsbG8=", "hello"},
      {"aGVsbG8", "hello"},          // padding optional
      {"aGVs\r\nbG8 =\t", "hello"},  // white space anywhere, even after "="
      {"aGVsbA==", "hell"},
      {"aGVsbA", "hell"},
      {"", ""},
      {"QQ", "A"},
      {"Q", ""},  // leftover bits are dropped
      {"+/+/", std::string("\xfb\xff\xbf", 3)},
      {"aGVs=bG8", std::nullopt},  // data after padding
      {"aGVs%bG8", std::nullopt},
      {"aGVsbG8-", std::nullopt},  // URL-safe alphabet is not accepted
      {"data:image/png;base64,aGVs", std::nullopt},
      {std::string("aG\0Vs", 5), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeBase64Lenient(c.text), c.decoded) << c.text;
}

TEST(MultipartBoundaryTest, IsThePrefixAndTheFnv1a64OfTheName) {
  // Published FNV-1a 64 test vectors.
  EXPECT_EQ(fnv1a64Hex(""), "cbf29ce484222325");
  EXPECT_EQ(fnv1a64Hex("a"), "af63dc4c8601ec8c");
  EXPECT_EQ(fnv1a64Hex("foobar"), "85944171f73967e8");
  EXPECT_EQ(multipartBoundary("----KivoAPIUpload", "a"), "----KivoAPIUploadaf63dc4c8601ec8c");
}

TEST(MultipartBoundaryTest, EscapesFileNamesForTheQuotedParameter) {
  // CR and LF vanish without a substitute, so "c" and "d" end up side by side.
  EXPECT_EQ(escapeFormFileName("a\"b\\c\r\nd.txt"), "a\\\"b\\\\cd.txt");
}

TEST(SafeFileNameTest, KeepsABareNameInsideTheFolder) {
  // A last part of ".." gets the default name just as an empty one does, while earlier ".." parts
  // are simply cut away with their folders.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"report.pdf", "report.pdf"},
      {"..\\..\\x:y.txt", "x_y.txt"},
      {"../../etc/passwd", "passwd"},
      {"/abs/path/a.txt", "a.txt"},
      {"  spaced.txt  ", "spaced.txt"},
      {"a*b?c<d>e|f\"g", "a_b_c_d_e_f_g"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"", "download.bin"},
      {"dir/", "download.bin"},
      {"   ", "download.bin"},
      {"..", "download.bin"},
      {"a/..", "download.bin"},
      {"tên tệp.txt", "tên tệp.txt"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(safeFileName(given), expected) << given;
}

TEST(Utf8TextTest, ReplacesEachInvalidSequenceOnce) {
  EXPECT_TRUE(isValidUtf8("tiếng Việt ✓"));
  EXPECT_FALSE(isValidUtf8("\xc0\xaf"));          // overlong
  EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));      // surrogate
  EXPECT_FALSE(isValidUtf8("\xf4\x90\x80\x80"));  // above U+10FFFF
  // The literal is split because "\xff" followed directly by "b" would be read as one longer hex
  // escape.
  EXPECT_EQ(toValidUtf8("a\xff"
                        "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A truncated sequence counts as one invalid sequence.
  EXPECT_EQ(toValidUtf8("\xe2\x9c"
                        "x"),
            "\xEF\xBF\xBD"
            "x");
  EXPECT_EQ(toValidUtf8("\xe2\x9c\x93"), "\xe2\x9c\x93");
}

TEST(StreamPayloadTest, WritesChunksAsByteArraysAndTheEndWithStatusZero) {
  // Bytes must be written as unsigned numbers: 0xff is 255, not -1. The length 3 keeps the leading
  // NUL in the string.
  EXPECT_EQ(chunkPayload(7, std::string("\x00\x7f\xff", 3)),
            R"({"request_id":7,"chunk":[0,127,255]})");
  // The largest 32-bit id would come out negative if it passed through a signed 32-bit type.
  EXPECT_EQ(chunkPayload(4294967295u, ""), R"({"request_id":4294967295,"chunk":[]})");
  EXPECT_EQ(endPayload(3), R"({"request_id":3,"status":0})");
}

TEST(StreamPayloadTest, WritesBase64ChunksWithEveryPaddingLength) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Lengths 1, 2 and 3 end in two, one and no "="; the five-byte row also produces the digits "+"
  // and "/".
  const std::vector<Case> cases = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\x00\xff\xfe\x3e\x3f", 5), "AP/+Pj8="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chunkPayload(9, c.bytes, ChunkEncoding::kBase64),
              R"({"request_id":9,"chunk_base64":")" + c.text + R"("})")
        << c.text;
  }
  // Every byte value survives the trip through the page's decoder.
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  // 256 bytes are 85 groups of three and one byte over, so this text ends in "==".
  auto payload = nlohmann::json::parse(chunkPayload(1, all, ChunkEncoding::kBase64));
  EXPECT_EQ(decodeBase64Lenient(payload["chunk_base64"].get<std::string>()), all);
}

TEST(OriginAddressTest, PinsOnlyWhenTheAddressParses) {
  struct Case {
    std::string address;
    std::vector<std::string> connectTo;
  };
  // An address without a port leaves the last part of the entry blank. Rows with an empty list
  // stand for no pinning: a host name, an incomplete address, an IPv6 address, and a port that is
  // blank, 0 or 70000.
  const std::vector<Case> cases = {
      {"203.0.113.7", {"kivoapi.com::203.0.113.7:"}},
      {"203.0.113.7:443", {"kivoapi.com::203.0.113.7:443"}},
      {"", {}},
      {"kivoapi.com", {}},
      {"203.0.113", {}},
      {"203.0.113.7:", {}},
      {"203.0.113.7:70000", {}},
      {"203.0.113.7:0", {}},
      {"::1", {}},
  };
  for (const auto& c : cases) {
    auto config = ServiceConfig::fromOrigin("https://kivoapi.com", c.address);
    EXPECT_EQ(net::pinnedClientBuilder(config).connectTo, c.connectTo) << c.address;
  }
}

}  // namespace
}  // namespace kivo
