/*
 * Checks the update manifest, the per-architecture download links and the origin used in public
 * addresses, with one simulator per test configured before it starts.
 */
#include "sim_fixture.h"

namespace kivoapi_sim::testing {
namespace {

TEST(SimUpdate, ManifestAndLinksAnnounceTheConfiguredVersion) {
  SimOptions options = Sim::default_options();
  options.update_version = "3.0.1";
  Sim sim(options);
  auto client = sim.client("");
  auto manifest = client->Get("/update/manifest.json");
  ASSERT_EQ(manifest->status, 200);
  EXPECT_EQ(manifest->get_header_value("Content-Type"), "application/json");
  auto document = nlohmann::json::parse(manifest->body);
  EXPECT_EQ(document["version"], "3.0.1");
  EXPECT_TRUE(document["pub_date"].is_string());

  auto links = nlohmann::json::parse(client->Get("/update/download-links.json")->body);
  for (const char* arch : {"x64", "arm64"}) {
    std::string link = links[arch];
    // rfind with position 0 can match only at the start, so a result of 0 means the link begins
    // with "http".
    EXPECT_EQ(link.rfind("http", 0), 0u) << arch;
    EXPECT_NE(link.find("3.0.1"), std::string::npos) << arch;
  }
  EXPECT_NE(links["x64"], links["arm64"]);
}

// The simulator still listens on loopback; only the addresses it hands out change. Device login
// must use the same origin as the downloads, so both are checked here.
TEST(SimUpdate, PublicOriginIsUsedInLinks) {
  SimOptions options = Sim::default_options();
  options.public_origin = "https://kivoapi.example";
  Sim sim(options);
  auto links = nlohmann::json::parse(sim.client("")->Get("/update/download-links.json")->body);
  EXPECT_EQ(links["x64"].get<std::string>().rfind("https://kivoapi.example/", 0), 0u);
  auto started = nlohmann::json::parse(
      sim.post_json("/device/authorize",
                    {{"redirect_uri", "http://127.0.0.1:5/cb"}, {"state", "s"}}, "")
          ->body);
  EXPECT_EQ(started["verification_uri"], "https://kivoapi.example/connect");
}

}  // namespace
}  // namespace kivoapi_sim::testing
