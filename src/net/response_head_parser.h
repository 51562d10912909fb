// Picks the final response head out of the header lines curl reports, which
// include interim (1xx) blocks and the blocks of redirects it follows.
#pragma once

#include <optional>
#include <string_view>

#include "net/http_request.h"

namespace kivo::net {

class ResponseHeadParser {
 public:
  explicit ResponseHeadParser(bool followsRedirects) : followsRedirects_(followsRedirects) {}

  // Feeds one header line as curl delivers it (with its line break). Returns
  // the head when this line completed the final block.
  std::optional<ResponseHead> feed(std::string_view line);

  // The block read so far, for a response that ended without a blank line.
  const ResponseHead& current() const { return block_; }

 private:
  bool isFinal() const;

  bool followsRedirects_;
  bool done_ = false;
  bool hasLocation_ = false;
  ResponseHead block_;
};

}  // namespace kivo::net
