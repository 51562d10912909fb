/*
 * Checks which files the page may read, write or treat as chosen folders, using real files and
 * symbolic links in a temporary folder. Reads are limited to given roots, and writes to paths
 * registered beforehand with `allowWrite`. The access methods return an error, so a false result
 * means success.
 */
#include "shell/file_access.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kivo::shell {
namespace {

namespace fs = std::filesystem;

class FileAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kivo-file-access-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "resources" / "fonts");
    std::ofstream(root_ / "resources" / "fonts" / "NotoSans-Regular.ttf") << "font";
    std::ofstream(root_ / "secret.txt") << "secret";
    // The link lies inside the readable folder but leads to a file outside it, so a check on the
    // path's text alone would let it through.
    fs::create_symlink(root_ / "secret.txt", root_ / "resources" / "link.txt");
  }
  // `remove_all` deletes a symbolic link itself and does not follow it, so the link back to the
  // root made in one test causes no loop.
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(FileAccessTest, ReadsOnlyBelowResourceFolders) {
  FileAccess access({(root_ / "resources").string()});
  std::string bytes;
  EXPECT_FALSE(access.readFile((root_ / "resources/fonts/NotoSans-Regular.ttf").string(), bytes));
  EXPECT_EQ(bytes, "font");
  // The refused paths are a file outside, a way out through "..", the link out, the root folder
  // itself, which is no file, and a system file.
  for (const fs::path& refused :
       {root_ / "secret.txt", root_ / "resources" / ".." / "secret.txt",
        root_ / "resources" / "link.txt", root_ / "resources", fs::path("/etc/passwd")}) {
    EXPECT_TRUE(access.checkRead(refused.string())) << refused;
  }
}

TEST_F(FileAccessTest, WritesOnlyPathsChosenInTheSaveDialog) {
  FileAccess access({});
  const std::string chosen = (root_ / "export.md").string();
  EXPECT_TRUE(access.writeFile(chosen, "x"));
  // A refused write must not even leave an empty file behind.
  EXPECT_FALSE(fs::exists(chosen));
  access.allowWrite(chosen);
  // The extra "." names the same file, so permission goes by the resolved location and not by the
  // spelling.
  EXPECT_FALSE(access.writeFile((root_ / "." / "export.md").string(), "# chat"));
  std::ifstream in(chosen);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "# chat");
  EXPECT_TRUE(access.writeFile((root_ / "other.md").string(), "x"));
}

// Allowing one file makes its parent folder count as chosen, with everything below it, even
// folders that do not exist yet. "pickedness" shares the text prefix but is another folder, so
// whole path parts must be compared.
TEST_F(FileAccessTest, ChosenFoldersAreThoseOfSaveDialogPaths) {
  FileAccess access({});
  fs::create_directories(root_ / "picked" / "sub");
  // Points back to the parent folder, so "picked/up" looks like a subfolder but resolves to one
  // that was not chosen.
  fs::create_symlink(root_, root_ / "picked" / "up");
  EXPECT_FALSE(access.isChosenFolder((root_ / "picked").string())) << "nothing chosen yet";
  access.allowWrite((root_ / "picked" / "chat.png").string());
  struct Case {
    fs::path folder;
    bool chosen;
  } cases[] = {
      {root_ / "picked", true},
      {root_ / "picked" / "sub", true},
      {root_ / "picked" / "new" / "deeper", true},
      {root_, false},
      {root_ / "picked" / ".." / "other", false},
      {root_ / "picked" / "up", false},  // a link out of the folder
      {root_ / "pickedness", false},
      {"relative/picked", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(access.isChosenFolder(c.folder.string()), c.chosen) << c.folder;
}

TEST_F(FileAccessTest, DefaultRootsAreThoseThatExist) {
  // The program path need not exist. Its neighbouring "resources" folder does, and becomes the
  // single root.
  auto roots = defaultReadRoots((root_ / "kivoapi-chat").string());
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0], (root_ / "resources").string());
}

}  // namespace
}  // namespace kivo::shell
