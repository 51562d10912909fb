#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "chat_scenarios.h"
#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

struct BinaryRun {
  int status = -1;
  std::string output;
};

// The command passes through a shell, which splits the arguments into words. The returned status
// is the raw wait status, so callers must unpack it with WEXITSTATUS.
BinaryRun run_binary(const std::string& arguments) {
  BinaryRun run;
  FILE* pipe =
      popen((std::string(KIVOAPI_SIM_BINARY) + " " + arguments + " 2>/dev/null").c_str(), "r");
  std::array<char, 4096> buffer;
  size_t n = 0;
  // Reading to the end before pclose lets the child finish writing instead of meeting a closed
  // pipe.
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.output.append(buffer.data(), n);
  run.status = pclose(pipe);
  return run;
}

TEST(SimCli, HelpListsEveryEndpointAndScenario) {
  BinaryRun run = run_binary("--help");
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  for (const char* needle : {"--port",
                             "--bind",
                             "--state-dir",
                             "--latency-ms",
                             "--dev-token",
                             "--update-version",
                             "--upstream-url",
                             "/device/authorize",
                             "/device/callback",
                             "/usage",
                             "/models",
                             "/images/models",
                             "/chat/completions",
                             "/images/generations",
                             "/images/edits",
                             "/files/usage",
                             "/files/list",
                             "/files/topic",
                             "/files/sync",
                             "x-kivo-topic",
                             "/connect",
                             "/connect/success",
                             "/update/manifest.json",
                             "/update/download-links.json",
                             "/api/webdav/",
                             "/api/upstash/",
                             "proxy_method",
                             "title and summary"}) {
    EXPECT_NE(run.output.find(needle), std::string::npos) << needle;
  }
  for (const auto& scenario : scenario_catalog()) {
    for (const auto& keyword : scenario.keywords) {
      // The quotes in the search keep a keyword from matching inside a longer word.
      EXPECT_NE(run.output.find("\"" + keyword + "\""), std::string::npos) << keyword;
    }
  }
}

TEST(SimCli, BadOptionsExitWithUsageError) {
  for (const char* arguments :
       {"--port 70000", "--port", "--latency-ms -1", "--nope", "--webdav-user nocolon",
        "--upstream-url ftp://x", "--dev-token short", "--file-quota-check later"}) {
    EXPECT_EQ(WEXITSTATUS(run_binary(arguments).status), 2) << arguments;
  }
}

TEST(SimCli, OptionsParse) {
  auto parsed =
      parse_options({"--port=8123", "--bind", "0.0.0.0", "--latency-ms", "0", "--dev-token",
                     "abcdefgh123", "--update-version", "v2.20.0", "--webdav-user", "bob:pa:ss",
                     "--upstream-url", "https://api.example.com/v1/", "--file-quota-check=before",
                     "--clock-offset-ms", "-3600000"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->port, 8123);
  EXPECT_EQ(parsed.options->bind_address, "0.0.0.0");
  EXPECT_EQ(parsed.options->latency_ms, 0);
  EXPECT_EQ(parsed.options->update_version, "2.20.0");
  ASSERT_EQ(parsed.options->webdav_users.size(), 1u);
  EXPECT_EQ(parsed.options->webdav_users[0].password, "pa:ss");
  EXPECT_EQ(parsed.options->upstream_url, "https://api.example.com/v1");
  EXPECT_TRUE(parsed.options->file_quota_checked_before_upload);
  EXPECT_EQ(parsed.options->clock_offset_ms, -3600000);
}

TEST(SimCli, PrintsBaseUrlFirstAndStopsOnSigterm) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(KIVOAPI_SIM_BINARY, KIVOAPI_SIM_BINARY, "--port", "0", "--dev-token", kDevToken,
          static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the exit handlers and buffers copied from the
    // test process.
    _exit(127);
  }
  // The parent must drop its write end, or the read loop below would hang if the child died before
  // printing a newline.
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  // Port 0 lets the system choose, so this line is how the test learns where to connect.
  ASSERT_EQ(line.rfind("http://127.0.0.1:", 0), 0u) << line;

  httplib::Client client(line);
  client.set_default_headers({{"Authorization", std::string("Bearer ") + kDevToken}});
  auto usage = client.Get("/v1/usage");
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->status, 200);

  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(out[0]);
  // Tells a normal exit after SIGTERM apart from being killed by the signal.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kivoapi_sim::testing
