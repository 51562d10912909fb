#pragma once

#include <string>

namespace kivoapi_sim {

std::string html_escape(const std::string& text);

// The sign-in page: a form asking for the code shown by the app (and an e-mail address).
std::string connect_page(const std::string& notice);
std::string connect_success_page();
// The site's home page: what the simulator serves.
std::string home_page(const std::string& help);

}  // namespace kivoapi_sim
