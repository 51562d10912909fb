/*
 * Builds a throwaway folder tree under the temporary directory and asks webExtensionDirectory
 * which folder of modules belongs to a program in its bin folder. The folder beside the program
 * wins over the one under lib, and a folder or module that others may write is refused.
 */
#include "shell/program_libraries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kivo::shell {
namespace {

namespace fs = std::filesystem;

class ProgramLibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's tree.
    root_ = fs::temp_directory_path() / ("kivo-program-libraries-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path addModule(const fs::path& dir) {
    fs::create_directories(dir);
    // The modes are set outright because the umask could otherwise leave a group write bit on, and
    // the lookup would refuse the folder.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(dir / "libkivoapi-page.so") << "module";
    fs::permissions(dir / "libkivoapi-page.so", fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
    return dir;
  }
  // Only the path matters: no file is created there.
  std::string program() const { return (root_ / "bin" / "kivoapi-chat").string(); }
  fs::path root_;
};

TEST_F(ProgramLibrariesTest, FindsTheFolderOfABuildTreeOrOfAnInstall) {
  EXPECT_FALSE(webExtensionDirectory(program())) << "none beside the program";

  addModule(root_ / "lib" / "kivoapi-chat" / "web-extensions");
  EXPECT_EQ(webExtensionDirectory(program()),
            (root_ / "lib" / "kivoapi-chat" / "web-extensions").string());

  addModule(root_ / "bin" / "web-extensions");
  EXPECT_EQ(webExtensionDirectory(program()), (root_ / "bin" / "web-extensions").string())
      << "the build tree's own folder comes first";
}

TEST_F(ProgramLibrariesTest, RefusesAFolderOthersMayChange) {
  addModule(root_ / "lib" / "kivoapi-chat" / "web-extensions");
  const fs::path dir = addModule(root_ / "bin" / "web-extensions");
  // Both folders are accepted at first, so the refusals below can only come from the changed bits.
  ASSERT_TRUE(webExtensionDirectory(program()));

  fs::permissions(dir / "libkivoapi-page.so", fs::perms::others_write, fs::perm_options::add);
  EXPECT_FALSE(webExtensionDirectory(program())) << "a module anyone may write";
  // Taken back so that the next refusal is due to the folder's own mode.
  fs::permissions(dir / "libkivoapi-page.so", fs::perms::others_write, fs::perm_options::remove);

  fs::permissions(dir, fs::perms::group_write, fs::perm_options::add);
  EXPECT_FALSE(webExtensionDirectory(program())) << "a folder its group may add modules to";
  EXPECT_FALSE(webExtensionDirectory(program()))
      << "and the installed folder is not tried in its place";
}

}  // namespace
}  // namespace kivo::shell
