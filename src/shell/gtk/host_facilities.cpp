/*
 * Builds the table of commands through which the page reaches the desktop. Work on GTK objects is
 * queued with runOnMain, while the file commands finish inside their handler. The save dialog and
 * the file commands share one FileAccess: a path the user picks is allowed there first, and a
 * later write command goes through the same object. Dialog and clipboard handlers copy their Call
 * into the queued task, so the answer can come after the handler has returned.
 */
#include "shell/gtk/host_facilities.h"

#include <string>

#include "shell/gtk/main_thread.h"
#include "shell/http_facility.h"

namespace kivo::shell {

using bridge::ArgSpec;
using bridge::ArgType;
using bridge::Call;
using bridge::Json;

namespace {

// Carries the call from showSaveDialog to onSaveResponse, since a GTK signal passes only one plain
// pointer.
struct SaveDialogRequest {
  Call call;
  std::shared_ptr<FileAccess> files;
};

void onSaveResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back ownership of the request allocated in showSaveDialog, so it is freed on every way
  // out.
  std::unique_ptr<SaveDialogRequest> request(static_cast<SaveDialogRequest*>(data));
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (path) {
      // Allow the path before answering: the page may send its write command as soon as it has the
      // path.
      request->files->allowWrite(path);
      request->call.resolve(path);
      g_free(path);
    } else {
      request->call.resolve(nullptr);
    }
  } else {
    // Cancelling is an ordinary outcome, so it answers null rather than an error, as does a choice
    // without a local file name.
    request->call.resolve(nullptr);
  }
  // A native dialog is no widget that GTK destroys with its parent; this drops the reference taken
  // when it was created.
  g_object_unref(dialog);
}

void showSaveDialog(GtkWindow* window, Call call, std::shared_ptr<FileAccess> files) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, window, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Without a folder of its own the chooser opens in the process's working folder, which means
  // nothing to a user who started the program from a menu.
  const gchar* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  gtk_file_chooser_set_current_folder(chooser, downloads ? downloads : g_get_home_dir());
  if (auto defaultPath = call.optStr("defaultPath"); defaultPath && !defaultPath->empty()) {
    gchar* base = g_path_get_basename(defaultPath->c_str());
    gchar* dir = g_path_get_dirname(defaultPath->c_str());
    // A bare name keeps the folder chosen above: "notes.md" gives the directory ".", which is
    // skipped, and only the name is suggested. "/tmp/notes.md" opens /tmp and suggests "notes.md".
    if (g_path_is_absolute(defaultPath->c_str())) gtk_file_chooser_set_current_folder(chooser, dir);
    gtk_file_chooser_set_current_name(chooser, base);
    g_free(base);
    g_free(dir);
  }
  // The command declares only defaultPath as an argument, so the shape of the filters is checked
  // by hand here; entries without an extensions array are skipped.
  const Json& filters = call.args().contains("filters") ? call.args()["filters"] : Json();
  if (filters.is_array()) {
    for (const auto& item : filters) {
      if (!item.is_object() || !item.contains("extensions") || !item["extensions"].is_array())
        continue;
      GtkFileFilter* filter = gtk_file_filter_new();
      std::string name = item.value("name", "");
      gtk_file_filter_set_name(filter, name.c_str());
      // Extensions come without a dot: "md" becomes the pattern "*.md".
      for (const auto& ext : item["extensions"])
        if (ext.is_string())
          gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
      gtk_file_chooser_add_filter(chooser, filter);
    }
  }
  // Showing the dialog does not block, so the request must outlive this function; onSaveResponse
  // deletes it.
  auto* request = new SaveDialogRequest{call, std::move(files)};
  g_signal_connect(dialog, "response", G_CALLBACK(onSaveResponse), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

std::shared_ptr<bridge::CommandTable> makeHostFacilities(GtkWindow* window,
                                                         std::shared_ptr<FileAccess> files) {
  auto table = std::make_shared<bridge::CommandTable>();

  table->add({"dialog.save", {{"defaultPath", ArgType::kString, true}}, [window, files](Call call) {
                runOnMain([window, files, call] { showSaveDialog(window, call, files); });
              }});

  table->add({"fs.writeTextFile",
              {{"path", ArgType::kString}, {"contents", ArgType::kString}},
              [files](Call call) {
                if (auto error = files->writeFile(call.str("path"), call.str("contents")))
                  return call.reject(*error);
                call.resolve(nullptr);
              }});

  table->add({"fs.writeBinaryFile",
              {{"path", ArgType::kString}, {"bytes", ArgType::kBytes}},
              [files](Call call) {
                auto bytes = call.bytes("bytes");
                // The string is built from the byte range, not from a C string, so zero bytes
                // survive.
                std::string data(bytes.begin(), bytes.end());
                if (auto error = files->writeFile(call.str("path"), data))
                  return call.reject(*error);
                call.resolve(nullptr);
              }});

  table->add({"fs.readBinaryFile", {{"path", ArgType::kString}}, [files](Call call) {
                std::string bytes;
                if (auto error = files->readFile(call.str("path"), bytes))
                  return call.reject(*error);
                Json array = Json::array();
                // Reading as unsigned char keeps the numbers within 0 to 255; a plain char could
                // turn byte 255 into -1.
                for (unsigned char b : bytes) array.push_back(b);
                call.resolve(std::move(array));
              }});

  table->add(httpFacilityCommand(net::HttpEngine::shared()));

  table->add({"clipboard.writeText", {{"text", ArgType::kString}}, [](Call call) {
                runOnMain([call] {
                  std::string text = call.str("text");
                  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
                  gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
                  // Asks the clipboard manager to keep the text, which would otherwise be lost
                  // when this process exits.
                  gtk_clipboard_store(clipboard);
                  call.resolve(nullptr);
                });
              }});

  return table;
}

}  // namespace kivo::shell
