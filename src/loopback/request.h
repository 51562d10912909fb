// The browser's visit to the device-login loopback listener: reading its
// request head, taking code and state from the query, and the two answers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct LoopbackCallback {
  std::optional<std::string> code;  // absent when the query has no "code"
  std::string state;                // empty when the query has no "state"
};

// Bytes up to and including the line that ends the head (the first line
// after the request line that is blank once trimmed); nullopt while incomplete.
std::optional<std::size_t> requestHeadLength(std::string_view received);

// Reads the request line and header lines of `head` (which may end without a
// closing blank line when the peer closed early). nullopt when a line is not
// valid UTF-8, and the request is then dropped without an answer.
std::optional<LoopbackCallback> parseLoopbackRequest(std::string_view head);

// "+" as space, "%XX" as that byte, any other "%" kept; invalid UTF-8
// replaced by U+FFFD.
std::string decodeQueryComponent(std::string_view text);

// The full HTTP answers, head and page.
std::string successAnswer(const std::string& serviceOrigin);
std::string waitingAnswer();

}  // namespace kivo
