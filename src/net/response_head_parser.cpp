/*
 * Collects header lines into one block at a time and returns it at the blank line that ends a
 * final block. A new status line discards the block before it, which is how interim answers and
 * followed redirects drop out. After the final head, further lines are ignored.
 */
#include "net/response_head_parser.h"

#include <cctype>
#include <string>

namespace kivo::net {

namespace {

std::string_view trimmed(std::string_view text) {
  const char* blanks = " \t\r\n";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string lowerCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads the digits after the first space: "HTTP/1.1 404 Not Found" gives 404. Without a space or
// digits the result is 0, which isFinal() treats like an interim status.
long statusOf(std::string_view statusLine) {
  auto space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  long status = 0;
  for (auto i = space + 1;
       i < statusLine.size() && std::isdigit(static_cast<unsigned char>(statusLine[i])); ++i)
    status = status * 10 + (statusLine[i] - '0');
  return status;
}

}  // namespace

bool ResponseHeadParser::isFinal() const {
  if (block_.status < 200) return false;
  // curl follows any 3xx that names a Location, except 304, which has no target.
  bool followed = followsRedirects_ && block_.status >= 300 && block_.status < 400 &&
                  block_.status != 304 && hasLocation_;
  return !followed;
}

std::optional<ResponseHead> ResponseHeadParser::feed(std::string_view line) {
  // Trailers of a chunked body arrive here too, after the head was handed out.
  if (done_) return std::nullopt;
  if (line.substr(0, 5) == "HTTP/") {
    block_ = ResponseHead{statusOf(line), {}};
    hasLocation_ = false;
    return std::nullopt;
  }
  if (trimmed(line).empty()) {
    // The block stays in place, so current() can still return it if no other follows.
    if (!isFinal()) return std::nullopt;
    done_ = true;
    return block_;
  }
  // line[0] exists here, because empty lines have returned above.
  if ((line[0] == ' ' || line[0] == '\t') && !block_.headers.empty()) {
    // Obsolete line folding: the line continues the previous value.
    auto& value = block_.headers.back().second;
    value += ' ';
    value += trimmed(line);
    return std::nullopt;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string name = lowerCased(trimmed(line.substr(0, colon)));
  if (name.empty()) return std::nullopt;
  if (name == "location") hasLocation_ = true;
  // Repeated names stay separate entries in arrival order; only the first colon splits, so values
  // may contain more.
  block_.headers.emplace_back(std::move(name), std::string(trimmed(line.substr(colon + 1))));
  return std::nullopt;
}

}  // namespace kivo::net
