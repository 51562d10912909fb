/*
 * Checks that window placements survive a save and reload, and that bad data on disk costs as
 * little as possible. The fixture supplies a folder and a file path; a test fills the file through
 * saveWindowStates or with raw text, then reads it with loadWindowStates. Damage to the file as a
 * whole gives an empty map, while damage to one field gives only that field's default.
 */
#include "shell/window_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

namespace kivo::shell {
namespace {

class WindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder. Only
    // the folder is made here, so a test starts with no file to load.
    dir_ = std::filesystem::temp_directory_path() /
           ("kivo-window-state-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / ".window-state").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void write(const std::string& text) { std::ofstream(path_) << text; }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(WindowStateTest, RoundTripsPlacement) {
  WindowStates states;
  states["main"] = {120, 80, 1100, 700, false, false, true};
  states["other"] = {0, 0, 400, 300, true, false, false};
  ASSERT_EQ(saveWindowStates(path_, states), "");
  WindowStates loaded = loadWindowStates(path_);
  ASSERT_EQ(loaded.size(), 2u);
  const auto& main = loaded["main"];
  EXPECT_EQ(main.x, 120);
  EXPECT_EQ(main.y, 80);
  EXPECT_EQ(main.width, 1100);
  EXPECT_EQ(main.height, 700);
  EXPECT_TRUE(main.hasPosition);
  EXPECT_TRUE(loaded["other"].maximized);
  EXPECT_FALSE(loaded["other"].hasPosition);
}

TEST_F(WindowStateTest, MissingOrDamagedFilesGiveNoPlacement) {
  EXPECT_TRUE(loadWindowStates(path_).empty());
  // These are an empty file, plain words, valid JSON of the wrong shape, JSON cut short, and bytes
  // that are not UTF-8.
  for (const char* text : {"", "not json", "[1,2]", "{\"main\":", "\xff\xfe"}) {
    write(text);
    EXPECT_TRUE(loadWindowStates(path_).empty()) << text;
  }
  // An entry that is no object has nothing to keep; it does not cost the others.
  write(R"({"main":{"width":800,"height":500},"bad":7})");
  auto states = loadWindowStates(path_);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states["main"].width, 800);
}

TEST_F(WindowStateTest, AWrongFieldTakesItsDefaultAndTheRestIsKept) {
  struct Case {
    const char* text;
    WindowPlacement expected;  // x, y, width, height, maximized, fullscreen, hasPosition
  } cases[] = {
      {R"({"main":{"x":10,"y":20,"width":800,"height":500,"maximized":"yes"}})",
       {10, 20, 800, 500, false, false, true}},
      {R"({"main":{"width":800,"height":500,"maximized":true,"fullscreen":1}})",
       {0, 0, 800, 500, true, false, false}},
      {R"({"main":{"x":10,"y":20,"width":"wide","height":5}})",
       {10, 20, 960, 5, false, false, true}},
      {R"({"main":{"width":0,"height":-3,"fullscreen":true}})",
       {0, 0, 960, 600, false, true, false}},
      {R"({"main":{"width":99999999,"height":600.5,"x":1}})",
       {0, 0, 960, 600, false, false, false}},
      {R"({"main":{"x":"1","y":2,"width":700,"height":400,"maximized":null}})",
       {0, 0, 700, 400, false, false, false}},
      {R"({"main":{}})", {0, 0, 960, 600, false, false, false}},
  };
  // A position counts only as a pair: x 1 without y gives 0, 0 and hasPosition false. Sizes fall
  // back separately, so a width of "wide" becomes 960 while the height 5 beside it stays.
  for (const auto& c : cases) {
    write(c.text);
    WindowStates states;
    ASSERT_NO_THROW(states = loadWindowStates(path_)) << c.text;
    ASSERT_EQ(states.count("main"), 1u) << c.text;
    const WindowPlacement& p = states["main"];
    const WindowPlacement& e = c.expected;
    EXPECT_EQ(std::tie(p.x, p.y, p.width, p.height, p.maximized, p.fullscreen, p.hasPosition),
              std::tie(e.x, e.y, e.width, e.height, e.maximized, e.fullscreen, e.hasPosition))
        << c.text;
  }
}

TEST_F(WindowStateTest, SaveReportsUnwritableFolder) {
  // The missing parent folder is not created by the save; the failure comes back as a non-empty
  // message, where success is an empty string.
  EXPECT_NE(saveWindowStates((dir_ / "missing" / ".window-state").string(), {}), "");
}

}  // namespace
}  // namespace kivo::shell
