// HTML previews of model-written pages, each in a top-level window of its own
// whose web view runs in a web process of its own: a script that never yields
// cannot stall the chat, and closing the window ends that process.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kivo::shell {

class PreviewWindows {
 public:
  // Told, on the main thread, each time a preview window goes away, however it was closed.
  using ClosedHandler = std::function<void(std::uint64_t id)>;

  PreviewWindows();
  ~PreviewWindows();
  PreviewWindows(const PreviewWindows&) = delete;
  PreviewWindows& operator=(const PreviewWindows&) = delete;

  // Main thread only. Shows `html` in a new window and answers its id; an empty
  // `title` stands for "HTML preview" until the page names itself.
  std::uint64_t open(const std::string& html, const std::string& title, ClosedHandler onClosed);
  // Ends the preview's web process and destroys its window; false when no such preview is open.
  bool close(std::uint64_t id);
  void closeAll();

  struct Preview;

 private:
  std::map<std::uint64_t, std::unique_ptr<Preview>> previews_;
  std::uint64_t nextId_ = 1;
};

}  // namespace kivo::shell
