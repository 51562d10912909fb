/*
 * Builds the simulator's small HTML pages as strings. Each public page function assembles a body
 * and hands it to page, which adds the shared document shell; text that comes from a caller goes
 * through html_escape on the way.
 */
#include "site_pages.h"

namespace kivoapi_sim {
namespace {

// Escapes the title but inserts the body as markup, so callers must escape any variable text they
// place in the body.
std::string page(const std::string& title, const std::string& body) {
  return "<!doctype html><html lang=\"vi\"><head><meta charset=\"utf-8\"><meta name=\"referrer\" "
         "content=\"no-referrer\"><title>" +
         html_escape(title) +
         "</title></head><body "
         "style=\"font-family:system-ui,sans-serif;max-width:40rem;margin:60px "
         "auto;padding:0 20px\">" +
         body + "</body></html>";
}

}  // namespace

// Works in a single pass over the input, so the ampersands it adds are not escaped again: a<b
// becomes a&lt;b. UTF-8 text passes unchanged, as its multi-byte characters contain none of these
// five ASCII characters.
std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// An empty notice leaves out the red paragraph. The form submits by GET, so the code and e-mail
// return to /connect as query parameters.
std::string connect_page(const std::string& notice) {
  std::string body = "<h1>Kết nối tài khoản KivoAPI</h1>";
  if (!notice.empty()) body += "<p style=\"color:#b00020\">" + html_escape(notice) + "</p>";
  body +=
      "<p>Nhập mã hiển thị trong ứng dụng KivoAPI Chat để đăng nhập (trình mô phỏng: không cần "
      "mật khẩu).</p>"
      "<form method=\"get\" action=\"/connect\">"
      "<p><label>Mã đăng nhập <input name=\"user_code\" autocomplete=\"off\" "
      "placeholder=\"ABCD-1234\"></label></p>"
      "<p><label>Email <input name=\"email\" type=\"email\" "
      "placeholder=\"demo@kivoapi.local\"></label></p>"
      "<p><button type=\"submit\">Đăng nhập</button></p></form>";
  return page("KivoAPI – Kết nối", body);
}

std::string connect_success_page() {
  return page("KivoAPI",
              "<h1>✓ Đã kết nối tài khoản KivoAPI</h1><p>Bạn có thể quay lại ứng dụng KivoAPI "
              "Chat.</p>");
}

std::string home_page(const std::string& help) {
  return page("KivoAPI simulator",
              "<h1>KivoAPI simulator</h1><pre>" + html_escape(help) + "</pre>");
}

}  // namespace kivoapi_sim
