#include "shell/window_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kivo::shell {
namespace {

class WindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  for (const char* text :
       {"", "not json", "[1,2]", R"({"main":{"width":"wide","height":5}})",
        R"({"main":{"width":0,"height":600}})", R"({"main":{"width":99999999,"height":600}})"}) {
    write(text);
    EXPECT_TRUE(loadWindowStates(path_).empty()) << text;
  }
  // One damaged entry does not cost the others.
  write(R"({"main":{"width":800,"height":500},"bad":7})");
  EXPECT_EQ(loadWindowStates(path_).size(), 1u);
}

TEST_F(WindowStateTest, SaveReportsUnwritableFolder) {
  EXPECT_NE(saveWindowStates((dir_ / "missing" / ".window-state").string(), {}), "");
}

}  // namespace
}  // namespace kivo::shell
