// The download port itself, where the command line cannot reach: a body without a
// length that grows past the limit, a stop asked by the caller, the validators.
#include "platform/download.h"

#include <gtest/gtest.h>

#include "platform/download_shared.h"

#include "tests/support/http_test_server.h"

namespace trevanto {
namespace {

using Outcome = DownloadResult::Outcome;

// Each test gets a fresh test server, whose routes it sets before calling download.
class DownloadPort : public ::testing::Test {
 protected:
  test::HttpTestServer server;
};

// The redirect carries its own ETag, so the result must keep only the validators of the final
// answer from /b, not those of the 302 on /a.
TEST_F(DownloadPort, KeepsTheValidatorsOfTheLastAnswer) {
  server.route("/a",
               test::TestResponse{302, {{"ETag", "\"redirect\""}, {"Location", "/b"}}, "", {}});
  server.route("/b", test::TestResponse{
                         200,
                         {{"ETag", "\"b-1\""}, {"Last-Modified", "Sat, 12 Dec 2026 21:00:00 GMT"}},
                         "body",
                         {}});
  // Only largest_body is set here; the other limits keep their defaults, with 1 << 20 being
  // 1048576 bytes.
  const DownloadLimits limits{.largest_body = 1 << 20};
  const DownloadResult result = download(DownloadRequest{server.url("/a"), {}, limits, {}});
  ASSERT_EQ(result.outcome, Outcome::kReceived) << result.failure;
  EXPECT_EQ(result.body, "body");
  EXPECT_EQ(result.validators.etag, "\"b-1\"");
  EXPECT_EQ(result.validators.last_modified, "Sat, 12 Dec 2026 21:00:00 GMT");

  // Sending the validators just received back to /b must yield kNotModified, with no body to
  // judge.
  const DownloadResult again =
      download(DownloadRequest{server.url("/b"), result.validators, limits, {}});
  EXPECT_EQ(again.outcome, Outcome::kNotModified) << again.failure;
}

// Whether bytes past the announced length reach the program depends on the library
// (Wine's WinHTTP hands them over when they arrive quickly): judged the same way here.
TEST(ReceivedBody, IsTheAnnouncedLengthNeitherLessNorMore) {
  const DownloadRequest request{"https://example.it/storico.zip", {}, {}, {}};
  struct Case {
    std::string body;
    std::optional<std::uint64_t> announced;
    Outcome outcome;
    std::string kept;
  };
  // Ten bytes with 10 announced, or with none announced, are kept whole; ten bytes against 4
  // announced keep "0123" and still succeed; four bytes against 10 announced fail and keep
  // nothing.
  for (const Case& c : {Case{"0123456789", 10, Outcome::kReceived, "0123456789"},
                        Case{"0123456789", std::nullopt, Outcome::kReceived, "0123456789"},
                        Case{"0123456789", 4, Outcome::kReceived, "0123"},
                        Case{"0123", 10, Outcome::kFailed, ""}}) {
    DownloadResult arrived;
    arrived.body = c.body;
    const DownloadResult result = received_body(request, arrived, c.announced);
    EXPECT_EQ(result.outcome, c.outcome) << c.body;
    EXPECT_EQ(result.body, c.kept);
  }
}

TEST_F(DownloadPort, StopsABodyWithoutLengthThatGrowsPastTheLimit) {
  // A 100000-byte body against a limit of 10000: the failure text must contain "supera" and no
  // partial body is kept.
  server.route("/big",
               test::TestResponse{200, {}, std::string(100000, 'x'), test::BodyMode::kWhole, -2});
  DownloadLimits limits;
  limits.largest_body = 10000;
  const DownloadResult result = download(DownloadRequest{server.url("/big"), {}, limits, {}});
  EXPECT_EQ(result.outcome, Outcome::kFailed);
  EXPECT_NE(result.failure.find("supera"), std::string::npos) << result.failure;
  EXPECT_TRUE(result.body.empty());
}

TEST_F(DownloadPort, StopsWhenTheCallerAsksAndWhenNothingComes) {
  // The body stops arriving partway, so both downloads below stop before the body is complete.
  server.route("/slow", test::TestResponse{
                            200, {}, std::string(100000, 'x'), test::BodyMode::kStallAtHalf, -1});
  DownloadLimits limits;
  limits.largest_body = 1 << 20;
  limits.stall = std::chrono::seconds(2);
  int calls = 0;
  // The callback answers received == 0, so it turns false once any byte has arrived, and the test
  // expects that to end as kCancelled after at least one call.
  const DownloadResult stopped = download(DownloadRequest{
      server.url("/slow"), {}, limits, [&calls](std::uint64_t received, std::uint64_t) {
        ++calls;
        return received == 0;
      }});
  EXPECT_EQ(stopped.outcome, Outcome::kCancelled);
  EXPECT_GT(calls, 0);

  // With no callback, nothing arrives for longer than limits.stall, and the failure text names
  // those 2 seconds.
  const DownloadResult stalled = download(DownloadRequest{server.url("/slow"), {}, limits, {}});
  EXPECT_EQ(stalled.outcome, Outcome::kFailed);
  EXPECT_NE(stalled.failure.find("nessun dato ricevuto da 2 secondi"), std::string::npos)
      << stalled.failure;
}

}  // namespace
}  // namespace trevanto
