#include "commands/window_commands.h"

#include <cstdint>
#include <utility>

#include "text/utf8_text.h"

namespace kivo {

using bridge::ArgType;
using bridge::Call;
using bridge::Json;

namespace {

// Length of the UTF-8 sequence that starts with `lead` (the text is already valid).
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  return 4;
}

bool isBlankOrControl(std::string_view ch) {
  if (ch.size() == 1) {
    unsigned char c = static_cast<unsigned char>(ch[0]);
    return c < 0x20 || c == 0x7F || c == ' ';
  }
  // C1 controls (U+0080–U+009F), the line and paragraph separators and the no-break space.
  if (ch.size() == 2) {
    unsigned char a = static_cast<unsigned char>(ch[0]), b = static_cast<unsigned char>(ch[1]);
    return a == 0xC2 && b <= 0xA0;
  }
  return ch == "\u2028" || ch == "\u2029";
}

}  // namespace

std::string desktopLine(std::string_view text, std::size_t maxChars) {
  const std::string valid = toValidUtf8(text);
  std::string out;
  std::size_t chars = 0;
  bool pendingBlank = false;
  for (std::size_t i = 0; i < valid.size();) {
    const std::size_t n = sequenceLength(static_cast<unsigned char>(valid[i]));
    std::string_view ch(valid.data() + i, n);
    i += n;
    if (isBlankOrControl(ch)) {
      pendingBlank = !out.empty();
      continue;
    }
    const std::size_t needed = pendingBlank ? 2 : 1;
    if (chars + needed > maxChars) {
      // Room for the ellipsis: drop the last character when the line is full.
      if (chars + 1 > maxChars && !out.empty()) {
        std::size_t cut = out.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.erase(cut);
      }
      while (!out.empty() && out.back() == ' ') out.pop_back();
      return out + "\u2026";
    }
    if (pendingBlank) {
      out += ' ';
      ++chars;
      pendingBlank = false;
    }
    out.append(ch);
    ++chars;
  }
  return out;
}

void registerWindowCommands(bridge::CommandTable& table, std::weak_ptr<DesktopSurface> surface) {
  table.add({"set_window_title", {{"title", ArgType::kString}}, [surface](Call call) {
               auto target = surface.lock();
               if (!target) return call.reject("the program is closing");
               target->setTitle(desktopLine(call.str("title"), kWindowTitleChars));
               call.resolve(nullptr);
             }});

  table.add({"notify",
             {{"title", ArgType::kString},
              {"body", ArgType::kString},
              {"sessionId", ArgType::kString, true}},
             [surface](Call call) {
               auto target = surface.lock();
               if (!target) return call.reject("the program is closing");
               DesktopNotice notice{desktopLine(call.str("title"), kNoticeTitleChars),
                                    desktopLine(call.str("body"), kNoticeBodyChars),
                                    call.optStr("sessionId").value_or("")};
               std::weak_ptr<bridge::EventSink> events = call.events();
               std::string sessionId = notice.sessionId;
               target->notify(
                   std::move(notice),
                   [events, sessionId] {
                     if (auto sink = events.lock())
                       sink->emit("notification-clicked", Json{{"sessionId", sessionId}}.dump());
                   },
                   [call](std::optional<std::string> error) {
                     if (error)
                       call.reject(*error);
                     else
                       call.resolve(true);
                   });
             }});
}

}  // namespace kivo
