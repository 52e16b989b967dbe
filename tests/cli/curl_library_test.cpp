// The download on Linux rests on libcurl's promise to use https only: a system whose
// libcurl is too old to be told so, or refuses to be, gets no download at all, and the
// archive folder is left as it was. A real trevanto-cli finds a stand-in libcurl first
// (tests/support/stand_in_curl.c).
#include <gtest/gtest.h>

#include "tests/support/cli_process.h"
#include "tests/support/draws.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

struct StandIn {
  const char* shows;
  std::vector<std::string> environment;
  const char* message;  // part of what the user reads; empty: the download is asked
};

class StandInCurl : public ::testing::TestWithParam<StandIn> {};

TEST_P(StandInCurl, RefusesToDownloadWithoutTheHttpsRule) {
  test::TempFolder folder;
  const std::string archive = test::lotto_record({2, 1, 2024}, test::sample_wheels(1), 11);
  folder.write("00", archive);
  std::vector<std::string> environment = GetParam().environment;
  environment.push_back("LD_LIBRARY_PATH=" TREVANTO_STAND_IN_CURL_FOLDER);
  environment.push_back("TREVANTO_STAND_IN_CURL_ASKED=" + (folder / "chiesto").string());
  environment.push_back("XDG_CACHE_HOME=" + (folder / "cache").string());
  std::string said;
  const test::RunResult run = test::run_cli(
      TREVANTO_CLI_PATH,
      {"--folder", folder.path().string(), "download", "--url", "https://127.0.0.1:9/s.zip"},
      environment, &said);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(said.find(GetParam().message), std::string::npos) << said;
  EXPECT_NE(said.find("Nessun archivio è stato modificato."), std::string::npos) << said;
  EXPECT_EQ(folder.read("00"), archive);
  EXPECT_EQ(folder.exists("chiesto"), std::string(GetParam().message).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, StandInCurl,
    ::testing::Values(
        StandIn{"older_than_7_85",
                {"TREVANTO_STAND_IN_CURL_VERSION=074400"},
                "troppo vecchia: serve la 7.85 o una successiva (pacchetto libcurl4)"},
        StandIn{"refusing_the_protocols_by_name_and_by_mask",
                {"TREVANTO_STAND_IN_CURL_REFUSES=names,masks"},
                "non accetta di limitare i protocolli a https"},
        StandIn{"refusing_them_by_name_only", {"TREVANTO_STAND_IN_CURL_REFUSES=names"}, ""}),
    [](const auto& info) { return std::string(info.param.shows); });

}  // namespace
}  // namespace trevanto
