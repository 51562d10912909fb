/*
 * Interprets a browser's request head and builds the two HTML answers, working on strings alone;
 * sockets are the caller's concern. requestHeadLength tells the reader when the head is complete,
 * and parseLoopbackRequest then takes code and state from the target's query. Method, path and
 * header values have no influence on the result. Choosing between the two answers is left to the
 * caller.
 */
#include "loopback/request.h"

#include "text/percent_decode.h"
#include "text/service_text.h"
#include "text/utf8_text.h"

namespace kivo {

namespace {

// The second white-space separated word of the request line, "/" when missing.
std::string_view targetOf(std::string_view requestLine) {
  const char* blanks = " \t\r\n\f\v";
  // "GET /?code=a HTTP/1.1" yields "/?code=a". On an all-blank line the inner search gives npos,
  // the outer one then finds nothing, and the result is "/". Counting "\r" as a blank keeps it out
  // of the target.
  auto firstEnd = requestLine.find_first_of(blanks, requestLine.find_first_not_of(blanks));
  if (firstEnd == std::string_view::npos) return "/";
  auto start = requestLine.find_first_not_of(blanks, firstEnd);
  if (start == std::string_view::npos) return "/";
  auto end = requestLine.find_first_of(blanks, start);
  return requestLine.substr(start, end == std::string_view::npos ? end : end - start);
}

LoopbackCallback callbackFromTarget(std::string_view target) {
  LoopbackCallback callback;
  auto question = target.find('?');
  if (question == std::string_view::npos) return callback;
  std::string_view query = target.substr(question + 1);
  // Splits before decoding, so an escaped separator stays inside its value: "code=a%26b&state=x"
  // gives code "a&b" and state "x". When a name repeats, the last one wins.
  while (true) {
    auto amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    auto equals = piece.find('=');
    std::string name = decodeQueryComponent(piece.substr(0, equals));
    // A piece without "=" is a name with an empty value, so a bare "code" sets `code` to an empty
    // string, which still counts as present.
    std::string value = equals == std::string_view::npos
                            ? std::string()
                            : decodeQueryComponent(piece.substr(equals + 1));
    if (name == "code") callback.code = std::move(value);
    if (name == "state") callback.state = std::move(value);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return callback;
}

// Both arguments are inserted without escaping, so they must be finished markup, as the fixed
// texts below are.
std::string page(std::string_view bodyStyle, std::string_view content) {
  std::string html =
      "<!DOCTYPE html><html lang=\"vi\"><head><meta charset=\"utf-8\">"
      "<meta name=\"referrer\" content=\"no-referrer\"><title>KivoAPI</title></head>";
  html.append("<body style=\"").append(bodyStyle).append("\">");
  html.append(content).append("</body></html>");
  return html;
}

// `extraHeaders` must be empty or end each line with "\r\n" itself. Content-Length counts bytes,
// which is what size() gives for the UTF-8 text.
std::string answer(std::string_view statusLine, std::string_view extraHeaders,
                   const std::string& body) {
  std::string out(statusLine);
  out.append("\r\n").append(extraHeaders);
  out.append("Content-Type: text/html; charset=utf-8\r\n");
  out.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
  out.append("Referrer-Policy: no-referrer\r\n");
  out.append("Cache-Control: no-store\r\n");
  out.append("Connection: close\r\n\r\n");
  out.append(body);
  return out;
}

}  // namespace

std::optional<std::size_t> requestHeadLength(std::string_view received) {
  auto lineEnd = received.find('\n');
  if (lineEnd == std::string_view::npos) return std::nullopt;
  // The search starts behind the request line, so a blank first line does not end the head.
  std::size_t at = lineEnd + 1;
  while (true) {
    lineEnd = received.find('\n', at);
    if (lineEnd == std::string_view::npos) return std::nullopt;
    // For "GET / HTTP/1.1\r\n\r\n" the second line feed is at index 17 and the result is 18.
    if (trimmed(received.substr(at, lineEnd - at)).empty()) return lineEnd + 1;
    at = lineEnd + 1;
  }
}

std::optional<LoopbackCallback> parseLoopbackRequest(std::string_view head) {
  if (!isValidUtf8(head)) return std::nullopt;
  return callbackFromTarget(targetOf(head.substr(0, head.find('\n'))));
}

std::string decodeQueryComponent(std::string_view text) {
  // Repair has to follow decoding, because one character may be spread over several escapes, as in
  // "%C3%A9".
  return toValidUtf8(percentDecodeBytes(text, /*plusIsSpace=*/true));
}

// The origin must come without a trailing slash, since the path is appended directly. If the
// browser shows the body instead of following the redirect, its script replaces the address and so
// removes the code from the address bar.
std::string successAnswer(const std::string& serviceOrigin) {
  std::string body = page(
      "font-family:system-ui,sans-serif;text-align:center;padding:60px 20px;"
      "background:#0b1220;color:#e6edf7",
      "<h1 style=\"font-size:22px;margin:0 0 12px\">✓ Đã kết nối tài khoản KivoAPI</h1>"
      "<p style=\"opacity:.75;margin:0\">Bạn có thể quay lại ứng dụng KivoAPI Chat.</p>"
      "<script>try{history.replaceState(null,'','/connect/success');}catch(e){}</script>");
  return answer("HTTP/1.1 302 Found", "Location: " + serviceOrigin + "/connect/success\r\n", body);
}

std::string waitingAnswer() {
  std::string body = page("font-family:system-ui,sans-serif;text-align:center;padding:60px 20px",
                          "<p>KivoAPI Chat đang chờ kết nối tài khoản, "
                          "hãy hoàn tất đăng nhập trong trình duyệt.</p>");
  return answer("HTTP/1.1 200 OK", "", body);
}

}  // namespace kivo
