/*
 * Checks how command-line arguments and environment variables become the program's folders and
 * flags, and how a private folder is made. The environment is passed in as a lookup function, so
 * the tests need not touch the real one. A parse gives either options or an error text.
 */
#include "host_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

namespace kivo {
namespace {

// The map is captured by value, so the lookup stays valid after the temporary argument is gone. An
// unset name gives an empty optional, which differs from a variable set to an empty string.
EnvLookup env(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(HostOptions, DefaultFoldersFollowXdgThenHome) {
  auto parsed = parseHostOptions({}, env({{"HOME", "/home/u"}}));
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->configDir, "/home/u/.config/com.kivoapi.chat");
  EXPECT_EQ(parsed.options->dataDir, "/home/u/.local/share/com.kivoapi.chat");

  // The two variables are judged separately: the absolute one is used and gets the application's
  // folder name appended, while the relative one falls back to the default under HOME.
  parsed = parseHostOptions(
      {}, env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "relative"}}));
  EXPECT_EQ(parsed.options->configDir, "/cfg/com.kivoapi.chat");
  // A relative XDG value is ignored, as the XDG rules say.
  EXPECT_EQ(parsed.options->dataDir, "/home/u/.local/share/com.kivoapi.chat");
}

TEST(HostOptions, DataDirReplacesBothFolders) {
  // Both spellings of the option are accepted. The path is normalised, so "/tmp/k/../kd" becomes
  // "/tmp/kd", and no application folder name is added to it.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--data-dir", "/tmp/k/../kd"},
                                                                {"--data-dir=/tmp/kd"}}) {
    auto parsed = parseHostOptions(args, env({{"HOME", "/home/u"}}));
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->configDir, "/tmp/kd");
    EXPECT_EQ(parsed.options->dataDir, "/tmp/kd");
  }
}

TEST(HostOptions, FlagsAndErrors) {
  // With no HOME at all, parsing still succeeds. The word after `--screenshot` is taken as its
  // value.
  auto parsed = parseHostOptions({"--automation", "--screenshot", "s.png", "--version"}, env({}));
  ASSERT_TRUE(parsed.options);
  EXPECT_TRUE(parsed.options->automation);
  EXPECT_EQ(parsed.options->screenshotPath, "s.png");
  EXPECT_TRUE(parsed.options->showVersion);

  struct Case {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {{{"--data-dir"}, "--data-dir needs a folder"},
             {{"--screenshot"}, "--screenshot needs a file name"},
             {{"--bogus"}, "unknown argument: --bogus"}};
  // A value option at the end of the line is an error, and so is an unknown argument; no
  // half-filled options are returned.
  for (const auto& c : bad) {
    auto result = parseHostOptions(c.args, env({}));
    EXPECT_FALSE(result.options);
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(HostOptions, PrivateDirectoryIsCreatedWithMode0700) {
  auto dir = std::filesystem::temp_directory_path() / "kivo-host-options-test" / "nested";
  // Removing the parent clears leftovers and makes both levels missing, so the call has to create
  // the whole chain. An empty string means success.
  std::filesystem::remove_all(dir.parent_path());
  ASSERT_EQ(ensurePrivateDirectory(dir.string()), "");
  struct stat info {};
  ASSERT_EQ(::stat(dir.c_str(), &info), 0);
  // `st_mode` also holds the file type, so the mask keeps just the permission bits: full access
  // for the owner, none for others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::filesystem::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace kivo
