#include "sim_options.h"

#include <charconv>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>

#include "chat_scenarios.h"

namespace kivoapi_sim {
namespace {

// Accepts text only when the whole of it is a number that fits the type. from_chars skips no
// leading space and takes no plus sign, so " 80" and "+80" fail.
template <typename Number>
bool parse_number(const std::string& text, Number& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // An empty or overflowing value sets ec, while trailing text leaves ptr short of the end: "15ms"
  // parses as 15 but stops at the m and is refused.
  return ec == std::errc() && ptr == end;
}

// rfind with position 0 can match only at the start, which makes it a prefix test. It is
// case-sensitive and looks at nothing after the scheme.
bool is_http_url(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string strip_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
  SimOptions options;
  using Setter = std::function<std::string(const std::string&)>;
  auto number_flag = [](auto& target, auto minimum, auto maximum) -> Setter {
    return [&target, minimum, maximum](const std::string& value) -> std::string {
      std::remove_reference_t<decltype(target)> parsed{};
      if (!parse_number(value, parsed) || parsed < minimum || parsed > maximum) {
        return "expects a number from " + std::to_string(minimum) + " to " +
               std::to_string(maximum);
      }
      target = parsed;
      return {};
    };
  };
  auto url_flag = [](std::string& target) -> Setter {
    return [&target](const std::string& value) -> std::string {
      if (!is_http_url(value)) return "expects an http:// or https:// URL";
      target = strip_trailing_slashes(value);
      return {};
    };
  };
  const std::map<std::string, Setter> setters = {
      {"--port", number_flag(options.port, 0, 65535)},
      {"--bind",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "expects an address";
         options.bind_address = v;
         return {};
       }},
      {"--state-dir",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "expects a folder";
         options.state_dir = v;
         return {};
       }},
      {"--latency-ms", number_flag(options.latency_ms, 0, 60000)},
      {"--public-origin", url_flag(options.public_origin)},
      {"--dev-token",
       [&](const std::string& v) -> std::string {
         if (v.size() < 8) return "expects a token of at least 8 characters";
         options.dev_tokens.push_back(v);
         return {};
       }},
      {"--update-version",
       [&](const std::string& v) -> std::string {
         std::string version = v.rfind('v', 0) == 0 ? v.substr(1) : v;
         if (version.empty()) return "expects a version such as 2.17.0";
         options.update_version = version;
         return {};
       }},
      {"--initial-balance-micros",
       number_flag(options.initial_balance_micros, std::int64_t{0}, std::int64_t{1} << 50)},
      {"--file-quota-bytes",
       number_flag(options.file_quota_bytes, std::uint64_t{1}, std::uint64_t{1} << 40)},
      {"--file-ttl-days", number_flag(options.file_ttl_days, 1, 3650)},
      {"--clock-offset-ms",
       number_flag(options.clock_offset_ms, -(std::int64_t{1} << 40), std::int64_t{1} << 40)},
      {"--file-quota-check",
       [&](const std::string& v) -> std::string {
         if (v != "fit" && v != "before") return "expects fit or before";
         options.file_quota_checked_before_upload = v == "before";
         return {};
       }},
      {"--webdav-user",
       [&](const std::string& v) -> std::string {
         auto colon = v.find(':');
         if (colon == std::string::npos || colon == 0 || colon + 1 == v.size()) {
           return "expects USER:PASSWORD";
         }
         options.webdav_users.push_back({v.substr(0, colon), v.substr(colon + 1)});
         return {};
       }},
      {"--upstash-token",
       [&](const std::string& v) -> std::string {
         if (v.size() < 8) return "expects a token of at least 8 characters";
         options.upstash_tokens.push_back(v);
         return {};
       }},
      {"--upstream-url", url_flag(options.upstream_url)},
      {"--upstream-key-env",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "expects an environment variable name";
         options.upstream_key_env = v;
         return {};
       }},
      {"--upstream-model",
       [&](const std::string& v) -> std::string {
         options.upstream_model = v;
         return {};
       }},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    if (flag == "--help" || flag == "-h") {
      options.show_help = true;
      continue;
    }
    std::string value;
    bool has_inline_value = false;
    if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      has_inline_value = true;
    }
    auto setter = setters.find(flag);
    if (setter == setters.end()) return {std::nullopt, "unknown option " + flag};
    if (!has_inline_value) {
      if (i + 1 >= args.size()) return {std::nullopt, flag + " needs a value"};
      value = args[++i];
    }
    if (std::string problem = setter->second(value); !problem.empty()) {
      return {std::nullopt, flag + " " + problem};
    }
  }
  return {options, {}};
}

std::string help_text() {
  std::ostringstream out;
  out << R"(kivoapi-sim: a local stand-in for the KivoAPI service (development, demos, tests).

The first line written to standard output is the base URL (the site origin); the API lives
under that origin followed by /v1.

Options:
  --port N                  port to listen on; 0 (default) picks a free port
  --bind ADDRESS            address to bind (default 127.0.0.1)
  --state-dir DIR           keep accounts and files in DIR across restarts (default: memory)
  --latency-ms N            delay between stream events in milliseconds (default 15)
  --public-origin URL       origin written into links instead of the listening address
  --dev-token TOKEN         accept TOKEN as the demo account's token (repeatable)
  --initial-balance-micros N  starting balance of new accounts (default 5000000 = 5 credits)
  --file-quota-bytes N      per-account storage quota (default 52428800)
  --file-ttl-days N         days before an uploaded file expires (default 30)
  --clock-offset-ms N       add N (may be negative) to the simulator's clock, e.g. -3600000
                            to make every file look an hour old to the program
  --file-quota-check MODE   fit (default): an upload must fit in what the quota leaves;
                            before: uploads are refused only once the quota is reached, so
                            the one that crosses it is kept and the account is over quota
  --update-version V        version announced by the update manifest (default 2.16.11)
  --webdav-user USER:PASS   enable the built-in WebDAV server for this user (repeatable)
  --upstash-token TOKEN     enable the built-in Upstash REST endpoint with TOKEN (repeatable)
  --upstream-url URL        forward chat completions to this OpenAI-compatible base URL
  --upstream-key-env NAME   environment variable holding the upstream API key
                            (default KIVOAPI_SIM_UPSTREAM_KEY)
  --upstream-model NAME     model name sent upstream instead of the requested one
  --help                    this text

Site endpoints (relative to the origin):
  GET  /connect                     sign-in page; with ?user_code=CODE (and optionally
                                    &email=ADDRESS) it signs in at once and redirects to the
                                    login's loopback redirect_uri with code and state
  GET  /connect/success             page shown after a connected login
  GET  /update/manifest.json        update manifest (version from --update-version)
  GET  /update/download-links.json  installer links {x64, arm64}
  ANY  /api/webdav/PATH?endpoint=URL[&proxy_method=M]   WebDAV proxy
  ANY  /api/upstash/PATH?endpoint=URL                   Upstash REST proxy
  ANY  /dav/PATH                    built-in in-memory WebDAV server (Basic auth,
                                    --webdav-user); MKCOL/PROPFIND arrive through the proxy
                                    or as POST with X-HTTP-Method-Override
  GET  /upstash/get/KEY, POST /upstash/set/KEY, GET /upstash/set/KEY/VALUE
                                    built-in in-memory Upstash REST endpoint (Bearer token,
                                    --upstash-token)
  GET  /images/PUBLIC-ID            generated images returned in URL form

API endpoints (relative to the origin + /v1; all but device login need
"Authorization: Bearer TOKEN"):
  POST /device/authorize            {client_name, redirect_uri, state} -> device and user codes
  POST /device/callback             {code} -> {token, user}
  GET  /usage                       {data: {balance_micros, balance_credits, balance_vnd,
                                    cost_micros}}
  GET  /models                      chat models with reasoning defaults
  GET  /images/models               image models
  POST /chat/completions            OpenAI-compatible, streamed (server-sent events) or not
  POST /images/generations          JSON; "response_format": "url" answers URLs instead of
                                    b64_json; "output_format": png | jpeg | webp
  POST /images/edits                multipart: image[] files, model, prompt, n, size,
                                    quality, output_format, response_format
  POST /files                       multipart field "file", header x-kivo-topic
  GET  /files/usage                 quota figures and oldest_files
  GET  /files/list                  quota figures and files
  GET  /files/ID, DELETE /files/ID  file bytes / delete
  POST /files/topic                 {topic_id, file_ids} -> {updated}
  POST /files/sync                  {keep_file_ids} -> {deleted, bytes_freed}

Chat scenarios, chosen from the last user message (case-insensitive, first match wins):
)";
  // Scenarios are printed in catalogue order, which matters to the reader because the heading
  // above promises that the first match wins.
  for (const auto& scenario : scenario_catalog()) {
    std::string keys;
    for (const auto& keyword : scenario.keywords) {
      // The separator goes before every keyword but the first, giving "a" | "b" with no trailing
      // bar.
      if (!keys.empty()) keys += " | ";
      keys += "\"" + keyword + "\"";
    }
    out << "  " << keys << "\n      " << scenario.description << "\n";
  }
  out << R"(  title and summary requests are recognised from their prompt texts and answered with
      a short title or a summary of the conversation
  anything else
      a short answer quoting the message (and acknowledging attached files)
The file and tool-round scenarios need the create_office_document function tool in the
request (the web search needs {"type": "web_search"}); without it they answer in text.
Tool results sent back are checked against the tool calls of the previous round and
acknowledged in the answer.
)";
  return out.str();
}

}  // namespace kivoapi_sim
