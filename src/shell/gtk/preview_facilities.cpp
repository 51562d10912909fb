/*
 * Offers preview windows to the page by queuing each open and close onto the GTK main thread,
 * where PreviewWindows has to be used. The registered commands hold the windows weakly and an open
 * preview holds the page's event sink weakly, so neither is kept alive by them.
 */
#include "shell/gtk/preview_facilities.h"

#include <string>

#include "shell/gtk/main_thread.h"

namespace kivo::shell {

using bridge::ArgType;
using bridge::Call;
using bridge::Json;

void addPreviewFacilities(bridge::CommandTable& table, std::weak_ptr<PreviewWindows> previews) {
  table.add({"preview.open",
             {{"html", ArgType::kString}, {"title", ArgType::kString, true}},
             [previews](Call call) {
               runOnMain([previews, call] {
                 auto windows = previews.lock();
                 if (!windows) return call.reject("the program is closing");
                 std::weak_ptr<bridge::EventSink> events = call.events();
                 auto id =
                     windows->open(call.str("html"), call.optStr("title").value_or(""),
                                   [events](std::uint64_t closed) {
                                     if (auto sink = events.lock())
                                       sink->emit("preview-closed", Json{{"id", closed}}.dump());
                                   });
                 call.resolve(id);
               });
             }});

  table.add({"preview.close", {{"id", ArgType::kUnsigned}}, [previews](Call call) {
               runOnMain([previews, call] {
                 auto windows = previews.lock();
                 // Once the windows are gone, closing answers false, just as for an unknown id,
                 // whereas opening is rejected.
                 call.resolve(windows ? windows->close(call.uint("id")) : false);
               });
             }});
}

}  // namespace kivo::shell
