/*
 * Serves the pages a browser opens and the documents an updater reads. The main path is /connect:
 * it ties a user code from the device login to an account and redirects the browser to the address
 * that the approval returns. The other routes keep no state and build their answer from the
 * options, the origin and the clock.
 */
#include <variant>

#include "file_store.h"
#include "http_helpers.h"
#include "routes.h"
#include "site_pages.h"
#include "update_docs.h"

namespace kivoapi_sim {

void register_site_routes(httplib::Server& server, SimContext& context) {
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(home_page(help_text()), "text/html; charset=utf-8");
  });

  // The browser side of device login: with a user code it signs in at once (no password in
  // the simulator) and sends the browser back to the app's loopback listener.
  server.Get("/connect", [&context](const httplib::Request& req, httplib::Response& res) {
    // Set before any branch, so the form, the error page and the redirect all carry them. They
    // keep the page out of caches and the user code in its URL out of the Referer header.
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    std::string user_code = req.get_param_value("user_code");
    // Without a code there is nothing to approve, so the visitor gets the form and no account is
    // looked up.
    if (user_code.empty()) {
      res.set_content(connect_page(""), "text/html; charset=utf-8");
      return;
    }
    // Comes before the approval, which needs an account id to bind to the code. A missing email is
    // passed on as an empty string.
    Account account = context.accounts.find_or_create(req.get_param_value("email"));
    auto approved = context.device_auth.approve(user_code, account.id);
    if (auto* error = std::get_if<AuthorizationError>(&approved)) {
      // Only the status is taken from the error; the visitor sees the page's own text.
      res.status = error->status;
      res.set_content(connect_page("Mã đăng nhập không hợp lệ hoặc đã hết hạn."),
                      "text/html; charset=utf-8");
      return;
    }
    res.set_redirect(std::get<std::string>(approved), 302);
  });

  server.Get("/connect/success", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(connect_success_page(), "text/html; charset=utf-8");
  });

  server.Get("/update/manifest.json", [&context](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
    // Built anew for each request, so the time follows the simulator's clock, and no-cache makes
    // clients check again before reusing a copy.
    send_json(
        res, 200,
        update_manifest(context.options.update_version, context.origin, iso_time(context.clock())));
  });

  server.Get("/update/download-links.json",
             [&context](const httplib::Request&, httplib::Response& res) {
               res.set_header("Cache-Control", "no-cache");
               // Uses the same version and origin as the manifest, which keeps the two documents
               // in step.
               send_json(res, 200, download_links(context.options.update_version, context.origin));
             });

  server.Get(R"(/download/.*)", [](const httplib::Request&, httplib::Response& res) {
    send_error(res, 404, "installers are not served by the simulator", "not_found");
  });
}

}  // namespace kivoapi_sim
