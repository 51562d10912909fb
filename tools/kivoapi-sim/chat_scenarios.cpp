/*
 * Decides how the simulator answers a chat request and lays the answer out as an ordered list of
 * pieces. plan_chat_reply is the way in: it deals with title and summary prompts first, then
 * matches the last user text against the keyword catalogue, then either acknowledges finished tool
 * rounds or plays the matched scenario. ReplyBuilder cuts texts and tool arguments into deltas and
 * appends them to the reply, with sizes drawn from a generator seeded by the conversation. No
 * conversation state is kept between calls; progress through several tool rounds is read from the
 * request itself.
 */
#include "chat_scenarios.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "chat_content.h"

namespace kivoapi_sim {
namespace {

// Compared with the tool names offered in the request, so it has to match them exactly. Two
// refusal texts and the catalogue descriptions spell the name out and need the same change on a
// rename.
const char* kOfficeTool = "create_office_document";

// In the default C locale bytes from 0x80 up pass through unchanged, so UTF-8 text stays valid but
// accented capitals are not folded. The unsigned parameter keeps tolower away from negative
// values.
std::string lower_ascii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Small deterministic generator: chunk sizes vary like a real stream but repeat exactly.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  // The state moves on by a fixed step and the shifts and multiplications scramble a copy of it.
  // Unsigned arithmetic wraps by definition, so a seed gives the same sequence on every platform.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Both ends are included: between(1, 3) adds a remainder of 0 to 2 to 1. low must not be greater
  // than high.
  int between(int low, int high) { return low + static_cast<int>(next() % (high - low + 1)); }

 private:
  std::uint64_t state_;
};

// Bytes after the first of a UTF-8 character have the top bits 10. A cut placed just before such a
// byte would split the character.
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// Writes into a reply owned by the caller, which must outlive the builder. Only the piece list is
// touched; kind, status and finish_reason are left to the planning functions.
class ReplyBuilder {
 public:
  ReplyBuilder(ChatReply& reply, std::uint64_t seed) : reply_(reply), random_(seed) {}

  // Streams text in groups of one to three words, whitespace kept with the word before it.
  void text(const std::string& value, const char* field = "content") {
    // The deltas joined in order give back the value exactly, and an empty value sends none. Cuts
    // fall at whitespace, so no UTF-8 character is split, but a text without blanks comes out as a
    // single delta.
    size_t start = 0;
    while (start < value.size()) {
      int words = random_.between(1, 3);
      size_t end = start;
      // Each turn takes the whitespace before a word and then the word. After the last one only
      // blanks are added, so a line break opens the next chunk: "one two\nthree" cut after two
      // words gives "one two" and "\nthree".
      for (int w = 0; w < words && end < value.size(); ++w) {
        while (end < value.size() && std::isspace(static_cast<unsigned char>(value[end]))) ++end;
        while (end < value.size() && !std::isspace(static_cast<unsigned char>(value[end]))) ++end;
      }
      while (end < value.size() && value[end] == ' ') ++end;
      delta({{field, value.substr(start, end - start)}});
      start = end;
    }
  }

  // Text in `count` pieces of equal size, none under `min_bytes`: for text without blanks.
  void pieces(const std::string& value, size_t count, size_t min_bytes) {
    // Rounds the division up so that no more than count pieces result; count must be at least 1.
    // For 160,000 bytes, 64 pieces and a minimum of 4,096, the share of 2,500 is raised to 4,096,
    // giving 39 full pieces and a last one of 256 bytes. Cuts ignore character boundaries, so the
    // text should be ASCII.
    size_t size = std::max(min_bytes, (value.size() + count - 1) / count);
    for (size_t start = 0; start < value.size(); start += size) {
      delta({{"content", value.substr(start, size)}});
    }
  }

  // A tool call as real streams send it: id, type and name first, then the arguments in
  // fragments cut at arbitrary byte positions (never inside a UTF-8 character).
  void tool_call(int index, const std::string& id, const std::string& name,
                 const nlohmann::json& arguments) {
    // The receiver gets id and name once, in the head. Everything after it is tied to the call by
    // index alone, and the fragments joined in order are the dumped JSON.
    delta(tool_call_head(index, id, name));
    for (const auto& fragment : argument_fragments(arguments.dump())) {
      delta(tool_call_fragment(index, fragment));
    }
  }

  // Several calls of one round whose fragments arrive interleaved.
  void parallel_tool_calls(const std::vector<std::pair<std::string, nlohmann::json>>& calls,
                           const std::string& id_prefix) {
    // All heads go out first, then one fragment of each call in turn. With 3 and 5 fragments the
    // calls alternate as 0, 1, 0, 1, 0, 1, 1, 1.
    std::vector<std::vector<std::string>> fragments;
    for (size_t i = 0; i < calls.size(); ++i) {
      delta(tool_call_head(static_cast<int>(i), id_prefix + std::to_string(i), calls[i].first));
      fragments.push_back(argument_fragments(calls[i].second.dump()));
    }
    for (size_t step = 0;; ++step) {
      bool any = false;
      for (size_t i = 0; i < fragments.size(); ++i) {
        if (step < fragments[i].size()) {
          delta(tool_call_fragment(static_cast<int>(i), fragments[i][step]));
          any = true;
        }
      }
      // A step at which no call had a fragment left means that all lists are used up; a shorter
      // list just drops out earlier.
      if (!any) break;
    }
  }

  // Side events share the list with the deltas, so they reach the client at the point where they
  // were added.
  void side_event(nlohmann::json data) {
    reply_.pieces.push_back({ChatPiece::Kind::kSideEvent, std::move(data)});
  }

 private:
  void delta(nlohmann::json value) {
    reply_.pieces.push_back({ChatPiece::Kind::kDelta, std::move(value)});
  }

  // The arguments start as an empty string, to which the later fragments can simply be appended.
  static nlohmann::json tool_call_head(int index, const std::string& id, const std::string& name) {
    return {{"tool_calls",
             nlohmann::json::array({{{"index", index},
                                     {"id", id},
                                     {"type", "function"},
                                     {"function", {{"name", name}, {"arguments", ""}}}}})}};
  }

  static nlohmann::json tool_call_fragment(int index, const std::string& fragment) {
    return {{"tool_calls",
             nlohmann::json::array({{{"index", index}, {"function", {{"arguments", fragment}}}}})}};
  }

  // Draws from the shared generator, so the number and order of calls influence the sizes of
  // everything sent afterwards.
  std::vector<std::string> argument_fragments(const std::string& text) {
    std::vector<std::string> fragments;
    // Large documents come in a few hundred pieces rather than tens of thousands.
    const int longest = std::max<int>(24, static_cast<int>(text.size() / 256));
    size_t start = 0;
    while (start < text.size()) {
      // The upper bound stays at 24 until the text reaches 6,400 bytes; at 100,000 bytes it is
      // 390. dump() leaves UTF-8 unescaped, so the end then moves forward past continuation bytes,
      // which can lengthen a fragment slightly beyond the drawn size.
      size_t end = std::min(text.size(), start + random_.between(3, longest));
      while (end < text.size() && is_utf8_continuation(text[end])) ++end;
      fragments.push_back(text.substr(start, end - start));
      start = end;
    }
    return fragments;
  }

  ChatReply& reply_;
  SplitMix random_;
};

std::string trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  // Without this return, substr would be called with npos and throw for blank text.
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

std::string shortened(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // The limit counts bytes, without the ellipsis. text[cut] is the first byte to drop; while it
  // continues a character the cut moves back, so "aé" with a limit of 2 becomes "a…" and not half
  // a letter.
  size_t cut = limit;
  while (cut > 0 && is_utf8_continuation(text[cut])) --cut;
  return text.substr(0, cut) + "…";
}

// Recognises the client's title prompt by a phrase in English or Vietnamese, compared with case.
// The wording has to stay in step with what the client sends.
bool is_title_request(const ChatRequestView& request) {
  return request.last_message_role == "user" &&
         (request.last_message_text.find("four to five word title") != std::string::npos ||
          request.last_message_text.find("bốn đến năm từ") != std::string::npos);
}

// Works like the title check, but the summary prompt arrives as a system message, so a user typing
// the same phrase does not trigger it.
bool is_summary_request(const ChatRequestView& request) {
  return request.last_message_role == "system" &&
         (request.last_message_text.find("Summarize the discussion briefly") != std::string::npos ||
          request.last_message_text.find("Tóm tắt nội dung cuộc trò chuyện") != std::string::npos);
}

// The first catalogue entry with a keyword anywhere in the text wins. Only the text is
// lower-cased, so keywords must be written in lower case. The pointer refers to the static
// catalogue and stays valid.
const ScenarioInfo* match_scenario(const std::string& user_text) {
  std::string text = lower_ascii(user_text);
  for (const auto& scenario : scenario_catalog()) {
    for (const auto& keyword : scenario.keywords) {
      if (text.find(keyword) != std::string::npos) return &scenario;
    }
  }
  return nullptr;
}

// Serves both "long word" and "long line". The number must follow the keyword directly: "long word
// 5000" gives 5,000, while "long word of 5000" gives the default.
size_t requested_long_word_bytes(const std::string& user_text) {
  static const std::regex pattern("long (?:word|line)\\s+(\\d+)");
  std::smatch match;
  std::string text = lower_ascii(user_text);
  if (!std::regex_search(text, match, pattern)) return 160000;
  // Keeping nine digits stops stoull from overflowing on a very long number; the clamp then brings
  // it into range, so 99999999999 becomes 8,000,000 and 0 becomes 1.
  return std::clamp<size_t>(std::stoull(match[1].str().substr(0, 9)), 1, 8000000);
}

int requested_tool_rounds(const std::string& user_text) {
  static const std::regex pattern("tool rounds?\\s+(\\d+)");
  std::smatch match;
  std::string text = lower_ascii(user_text);
  if (std::regex_search(text, match, pattern)) {
    // Three digits are enough for a limit of 20 and keep stoi within range: "tool rounds 1234" is
    // read as 123 and clamped to 20, and 0 becomes 1.
    return std::clamp(std::stoi(match[1].str().substr(0, 3)), 1, 20);
  }
  return 3;
}

std::string acknowledge_round(const ToolRound& round) {
  std::string text;
  for (const auto& result : round.results) {
    // Results are paired with calls by id, not by position. A result whose id matches no call is
    // still listed, under the name "tool".
    auto call = std::find_if(round.calls.begin(), round.calls.end(),
                             [&](const ToolCallSeen& c) { return c.id == result.tool_call_id; });
    std::string name = call != round.calls.end() ? call->name : "tool";
    // Exceptions are switched off for the parse: content that is not JSON gives a discarded value,
    // which is no object and so ends up in the plain text branch below.
    nlohmann::json parsed = nlohmann::json::parse(result.content, nullptr, false);
    text += "- `" + name + "` (" + result.tool_call_id + "): ";
    if (parsed.is_object() && parsed.value("ok", false)) {
      text += "created **" + parsed.value("filename", std::string("file")) + "**";
      // Optional details are printed only if they have the expected type, since get would throw on
      // another one. A full line ends like "created **a.docx** (512 bytes), id `f1`."
      if (parsed.contains("bytes") && parsed["bytes"].is_number()) {
        text += " (" + std::to_string(parsed["bytes"].get<long long>()) + " bytes)";
      }
      if (parsed.contains("file_id") && parsed["file_id"].is_string()) {
        text += ", id `" + parsed["file_id"].get<std::string>() + "`";
      }
      text += ".\n";
    } else if (parsed.is_object()) {
      // Prefers message, then error; with neither, the whole object is shown so that the failure
      // is not lost.
      std::string reason = parsed.value("message", parsed.value("error", std::string()));
      text += "the tool reported a failure: " + (reason.empty() ? parsed.dump() : reason) + "\n";
    } else {
      text += "the tool answered: " + shortened(trimmed(result.content), 200) + "\n";
    }
  }
  return text;
}

void plan_default(const ChatRequestView& request, const ScenarioContext& context,
                  ReplyBuilder& out) {
  std::string text;
  // Trimming comes first, so the 300 bytes are spent on visible text, and a blank message drops
  // the quotation altogether.
  std::string said = shortened(trimmed(request.last_user_text), 300);
  if (!said.empty()) {
    text = "You said: \"" + said + "\".\n\n";
  }
  if (!request.last_user_files.empty()) {
    text += "Attached files:\n";
    for (const auto& file : request.last_user_files) {
      std::optional<StoredFileSummary> stored;
      // The lookup is optional. Without one, or if it finds nothing, the file is reported as
      // missing under its id, as there is no stored name to show.
      if (context.lookup_file) stored = context.lookup_file(file.file_id);
      if (stored) {
        text +=
            "- " + stored->filename + " (" + std::to_string(stored->bytes) + " bytes) was read.\n";
      } else {
        text += "- " + file.file_id + " could not be found on the service.\n";
      }
    }
    text += "\n";
  }
  if (request.last_user_images > 0) {
    text += "I can see " + std::to_string(request.last_user_images) + " image(s).\n\n";
  }
  text += "This is the KivoAPI simulator answering with model `" + request.model +
          "`. Mention a scenario keyword such as \"markdown\", \"reasoning\" or \"web search\" "
          "to see more.";
  out.text(text);
}

void plan_office(const std::string& kind, const ChatRequestView& request,
                 const ScenarioContext& context, ChatReply& reply, ReplyBuilder& out) {
  // Without the tool the reply is plain text and finish_reason is left alone, so the client is not
  // told to expect a call.
  if (!request.offers_tool(kOfficeTool)) {
    out.text("The " + std::string(kOfficeTool) +
             " tool was not offered with this request, so no file can be created.");
    return;
  }
  out.text("I'll create the " + kind + " file now.");
  // The sequence number separates the ids of different requests; sequence 7 and kind pptx give
  // "call_7_pptx".
  out.tool_call(0, "call_" + std::to_string(context.sequence) + "_" + kind, kOfficeTool,
                content::office_arguments(kind));
  // Tells the client to run the tool and send its result back, which leads to the acknowledgement
  // branch of plan_chat_reply.
  reply.finish_reason = "tool_calls";
}

// Pages a model may write that must not harm the program showing them.
std::string preview_answer(const std::string& scenario) {
  std::string page;
  if (scenario == "html-loop") {
    page =
        "<!DOCTYPE html>\n<html><head><title>Busy preview</title></head>\n<body><p>Counting "
        "for ever.</p><script>let n = 0; while (true) { n++; }</script></body></html>";
  } else if (scenario == "alert-loop") {
    page =
        "<!DOCTYPE html>\n<html><head><title>Alert preview</title></head>\n<body><script>for "
        "(;;) { alert('Again'); }</script></body></html>";
  } else {
    // Also the page for any name not tested above. The link covers the full viewport, so a click
    // anywhere follows it, and the reserved .invalid domain never resolves.
    page =
        "<!DOCTYPE html>\n<html><head><title>Link preview</title><style>a { display: block; "
        "width: 100vw; height: 100vh; font-size: 40px; }</style></head>\n<body style=\"margin: "
        "0\"><a href=\"https://example.invalid/from-preview\">Open the page</a></body></html>";
  }
  std::string text = "Here is the page:\n\n```html\n" + page + "\n```\n";
  if (scenario == "html-links")
    text = "Read [the guide](https://example.invalid/from-chat) first.\n\n" + text;
  return text;
}

}  // namespace

const std::vector<ScenarioInfo>& scenario_catalog() {
  // Order decides, because a keyword matches inside longer phrases: "big pdf" and "wide pdf" stand
  // before "pdf", "big spreadsheet" before "spreadsheet", and "long markdown" before "markdown".
  // The name must also equal the one tested in plan_chat_reply, or the entry gets the default
  // answer.
  static const std::vector<ScenarioInfo> catalog = {
      {"error-401", {"error 401"}, "HTTP 401 with a JSON error (invalid token)"},
      {"revoke-token",
       {"revoke token"},
       "revokes the token the request carries, then HTTP 401 as for an invalid token: every "
       "later request with it is refused until the account signs in again"},
      {"error-429", {"error 429"}, "HTTP 429 with a JSON error and Retry-After"},
      {"error-500", {"error 500"}, "HTTP 500 with a JSON error"},
      {"empty-stream", {"empty stream"}, "a 200 event stream holding only [DONE]"},
      {"plain-text", {"plain text"}, "a text/plain answer instead of an event stream"},
      {"tool-rounds",
       {"tool rounds"},
       "\"tool rounds N\": N consecutive create_office_document rounds (default 3), then a "
       "summary of the results"},
      {"parallel-tools", {"parallel tools"}, "two create_office_document calls in one round"},
      {"big-pdf", {"big pdf"}, "create_office_document call of a PDF of about 40 pages"},
      {"big-xlsx",
       {"big spreadsheet", "big xlsx"},
       "create_office_document call of a workbook of 5,000 rows"},
      {"wide-pdf", {"wide pdf"}, "create_office_document call of a PDF with a ten-column table"},
      {"docx", {"docx", "word document"}, "create_office_document call of kind docx"},
      {"xlsx", {"xlsx", "spreadsheet"}, "create_office_document call of kind xlsx"},
      {"pptx", {"pptx", "presentation"}, "create_office_document call of kind pptx"},
      {"pdf", {"pdf"}, "create_office_document call of kind pdf"},
      {"code", {"code file"}, "create_office_document call of kind code (main.py)"},
      {"web-search",
       {"web search", "search the web", "tìm kiếm"},
       "kivoapi.status searching events, a kivoapi.citations event, then an answer citing [1] "
       "to [3] (needs the web_search tool)"},
      {"think-tags", {"think tags", "<think>"}, "reasoning inside <think> tags in the content"},
      {"reasoning", {"reasoning"}, "reasoning_content deltas, then content"},
      {"long-markdown",
       {"long markdown"},
       "about 20,000 characters of Markdown with code, math, lists and tables, for rendering "
       "benchmarks"},
      {"long", {"long answer"}, "a very long Markdown answer, for stopping"},
      {"long-word",
       {"long word"},
       "\"long word N\": one word of N bytes (default 160,000, at most 8,000,000) without a "
       "blank or a line break, in pieces of 4 KB or a 64th of it, whichever is larger"},
      {"long-line", {"long line"}, "\"long line N\": the same word in one event"},
      {"markdown",
       {"markdown"},
       "headings, lists, a table, code, inline and display math and a Mermaid diagram"},
      {"html-loop", {"html loop"}, "an html code block whose script never ends (a busy loop)"},
      {"alert-loop", {"alert loop"}, "an html code block that calls alert() for ever"},
      {"html-links",
       {"html links"},
       "a Markdown link to https://example.invalid/from-chat and an html code block whose page "
       "is one big link to https://example.invalid/from-preview"},
  };
  return catalog;
}

nlohmann::json error_body(const std::string& message, const std::string& type,
                          const std::string& code) {
  nlohmann::json error = {{"message", message}, {"type", type}};
  // An empty code is sent as null, so the key is present in either case.
  error["code"] = code.empty() ? nlohmann::json() : nlohmann::json(code);
  return {{"error", error}};
}

ChatReply plan_chat_reply(const ChatRequestView& request, const ScenarioContext& context) {
  ChatReply reply;
  // Chunk sizes depend on the conversation only, so the same request streams the same way.
  std::uint64_t seed = 0xcbf29ce484222325ull;
  // Hashes the text byte by byte with wrapping multiplication. The number of user messages is
  // added below, so the same words sent again later in a conversation start from another seed.
  for (unsigned char c : request.last_user_text) seed = (seed ^ c) * 0x100000001b3ull;
  ReplyBuilder out(reply, seed + request.user_texts.size());

  // Checked before the scenarios, since the prompt is itself a user message and could contain a
  // keyword.
  if (is_title_request(request)) {
    reply.scenario = "title";
    std::vector<std::string> texts = request.user_texts;
    // Relies on user_texts holding every user message: the title check has made sure that the last
    // message is one, so there is an element to remove. If nothing else is left, title_for
    // receives an empty string and returns its fixed title.
    texts.pop_back();  // the title prompt itself
    out.text(content::title_for(texts.empty() ? std::string() : texts.front()));
    return reply;
  }
  if (is_summary_request(request)) {
    reply.scenario = "summary";
    out.text(content::summary_for(request.user_texts));
    return reply;
  }

  // The request that returns tool results still has the same last user text, so it finds the same
  // scenario, and the same N for "tool rounds N".
  const ScenarioInfo* scenario = match_scenario(request.last_user_text);
  reply.scenario = scenario ? scenario->name : "default";

  // Has to come before the scenario branches. A "docx" request returning its result would
  // otherwise get the same tool call again, without end. Only the latest round is acknowledged.
  if (!request.rounds_since_last_user.empty()) {
    int done = static_cast<int>(request.rounds_since_last_user.size());
    std::string acknowledgement =
        "Tool results received:\n" + acknowledge_round(request.rounds_since_last_user.back());
    // With N = 3, one finished round leads to round 2, two lead to round 3, and three fall through
    // to the closing text.
    if (reply.scenario == "tool-rounds" && done < requested_tool_rounds(request.last_user_text)) {
      out.text(acknowledgement + "\nNext round " + std::to_string(done + 1) + ".\n");
      out.tool_call(0, "call_" + std::to_string(context.sequence) + "_r" + std::to_string(done + 1),
                    kOfficeTool, content::round_file_arguments(done + 1));
      reply.finish_reason = "tool_calls";
      return reply;
    }
    // Single-round scenarios such as "docx" end here as well, with "All done after 1 tool round."
    out.text(acknowledgement + "\nAll done after " + std::to_string(done) + " tool round" +
             (done == 1 ? "" : "s") + ".");
    return reply;
  }

  // Both scenarios get the same 401. The token is not touched here; the reply's scenario field is
  // what tells the two apart.
  if (reply.scenario == "error-401" || reply.scenario == "revoke-token") {
    reply.kind = ChatReply::Kind::kError;
    reply.status = 401;
    reply.error_body =
        error_body("Invalid or expired token", "invalid_request_error", "invalid_api_key");
  } else if (reply.scenario == "error-429") {
    reply.kind = ChatReply::Kind::kError;
    reply.status = 429;
    // The header and the message both name 20 seconds and should be changed together.
    reply.headers.push_back({"Retry-After", "20"});
    reply.error_body = error_body("Rate limit reached, please retry in 20 seconds",
                                  "rate_limit_error", "rate_limit_exceeded");
  } else if (reply.scenario == "error-500") {
    reply.kind = ChatReply::Kind::kError;
    reply.status = 500;
    reply.error_body = error_body("The upstream model provider failed", "server_error");
  } else if (reply.scenario == "empty-stream") {
    // A request without streaming has no stream to leave empty, so it gets a completion without
    // any pieces.
    reply.kind = request.stream ? ChatReply::Kind::kEmptyStream : ChatReply::Kind::kCompletion;
  } else if (reply.scenario == "plain-text") {
    reply.kind = ChatReply::Kind::kPlainText;
    reply.plain_text = "This answer is plain text, not an event stream.\nSecond line.";
  } else if (reply.scenario == "tool-rounds") {
    if (!request.offers_tool(kOfficeTool)) {
      out.text("The create_office_document tool was not offered, so no tool rounds can run.");
    } else {
      // Only the first round starts here. Later ones come from the branch for finished rounds
      // above, which continues the numbering with _r2, _r3 and so on.
      out.text("Round 1.\n");
      out.tool_call(0, "call_" + std::to_string(context.sequence) + "_r1", kOfficeTool,
                    content::round_file_arguments(1));
      reply.finish_reason = "tool_calls";
    }
  } else if (reply.scenario == "parallel-tools") {
    if (!request.offers_tool(kOfficeTool)) {
      out.text("The create_office_document tool was not offered, so no file can be created.");
    } else {
      out.text("Creating a document and a spreadsheet at once.");
      // The builder appends the index to the prefix, so sequence 7 gives the ids "call_7_p0" and
      // "call_7_p1".
      out.parallel_tool_calls({{kOfficeTool, content::office_arguments("docx")},
                               {kOfficeTool, content::office_arguments("xlsx")}},
                              "call_" + std::to_string(context.sequence) + "_p");
      reply.finish_reason = "tool_calls";
    }
  } else if (reply.scenario == "docx" || reply.scenario == "xlsx" || reply.scenario == "pptx" ||
             reply.scenario == "pdf" || reply.scenario == "code" || reply.scenario == "big-pdf" ||
             reply.scenario == "big-xlsx" || reply.scenario == "wide-pdf") {
    // The scenario name doubles as the kind for office_arguments, so a name added to this
    // condition needs a case there too, or it yields the docx document.
    plan_office(reply.scenario, request, context, reply, out);
  } else if (reply.scenario == "web-search") {
    // The whole message is the query, keyword included, cut to 80 bytes.
    std::string query = shortened(trimmed(request.last_user_text), 80);
    if (request.web_search_offered) {
      // The events follow the course of a search: searching, reading, citations, done, and then
      // the text. The citations go out before the answer, so its markers [1] to [3] already have
      // their sources.
      out.side_event({{"object", "kivoapi.status"}, {"phase", "searching"}, {"query", query}});
      out.side_event({{"object", "kivoapi.status"}, {"phase", "reading"}, {"query", query}});
      nlohmann::json citations = nlohmann::json::array();
      for (const auto& citation : content::search_citations(query)) {
        citations.push_back({{"url", citation.url}, {"title", citation.title}});
      }
      out.side_event({{"object", "kivoapi.citations"}, {"citations", citations}});
      out.side_event({{"object", "kivoapi.status"}, {"phase", "done"}, {"query", query}});
      out.text(content::search_answer(query));
    } else {
      out.text(
          "Web search was not offered with this request (no web_search tool), so I "
          "answer from memory only.");
    }
  } else if (reply.scenario == "think-tags") {
    // No whitespace surrounds the closing tag, so it arrives in one chunk with the end of the
    // reasoning and the start of the answer, and a client has to split inside a delta.
    out.text("<think>" + content::reasoning_text() + "</think>" +
             content::answer_after_reasoning());
  } else if (reply.scenario == "reasoning") {
    // Two separate calls keep the fields apart: no delta carries both, and all reasoning comes
    // before the first content.
    out.text(content::reasoning_text(), "reasoning_content");
    out.text(content::answer_after_reasoning());
  } else if (reply.scenario == "long-markdown") {
    out.text(content::long_markdown());
  } else if (reply.scenario == "long") {
    out.text(content::long_answer());
  } else if (reply.scenario == "long-word") {
    // At the maximum of 8,000,000 bytes this gives 64 pieces of 125,000 bytes.
    out.pieces(content::long_word(requested_long_word_bytes(request.last_user_text)), 64, 4096);
  } else if (reply.scenario == "long-line") {
    std::string word = content::long_word(requested_long_word_bytes(request.last_user_text));
    // A count of 1 puts the whole word into one delta. The size is at least 1, so there is
    // something to send.
    out.pieces(word, 1, word.size());
  } else if (reply.scenario == "markdown") {
    out.text(content::markdown_demo());
  } else if (reply.scenario == "html-loop" || reply.scenario == "alert-loop" ||
             reply.scenario == "html-links") {
    out.text(preview_answer(reply.scenario));
  } else {
    plan_default(request, context, out);
  }
  return reply;
}

}  // namespace kivoapi_sim
