// trevanto-cli download against a web server on the loopback address: the official
// history made from the real draws fills the archive's gaps; every bad answer leaves
// the folder as it was, with its message and exit status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "archive/record_format.h"
#include "cli/cli.h"
#include "import/history_download.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;
using test::BodyMode;
using test::TestResponse;

using test::CliRun;

// Runs the command with `working` as the current folder.
CliRun run(const std::vector<std::string>& args, const std::filesystem::path& working) {
  return test::run_cli_here(args, working);
}

// Points the user's cache folder at `folder` while the object lives.
class CacheFolderAt {
 public:
  // Changes this process's environment, so the cache folder applies to every run started while the
  // object lives. It is deleted from copying so that no two objects reset the same variable.
  explicit CacheFolderAt(const fs::path& folder) {
#ifdef _WIN32
    _wputenv_s(L"LOCALAPPDATA", folder.wstring().c_str());
#else
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
#endif
  }
  ~CacheFolderAt() {
#ifdef _WIN32
    _wputenv_s(L"LOCALAPPDATA", L"");
#else
    unsetenv("XDG_CACHE_HOME");
#endif
  }
  CacheFolderAt(const CacheFolderAt&) = delete;
  CacheFolderAt& operator=(const CacheFolderAt&) = delete;
};

// The real archive, its official history as the operator's zip, and the archive with
// 320 draws missing (300 in 1990s runs, the newest 20).
struct RealHistory {
  std::string archive;
  std::string zip;
  std::string with_gaps;
  std::int64_t missing = 0;
  std::int64_t records = 0;

  // `records` is the archive size divided by the record length, so a partial tail is not counted.
  // Indices 4000 to 4299 and the last 20 are left out of `with_gaps`, giving 320 missing when the
  // archive has at least 4320 records.
  RealHistory() {
    archive = test::read_file(test::real_archive("00"));
    zip = test::stored_zip("storico.txt", test::official_history_of(archive));
    records = static_cast<std::int64_t>(archive.size() / kLottoRecordLength11);
    for (std::int64_t i = 0; i < records; ++i) {
      if ((i >= 4000 && i < 4300) || i >= records - 20) {
        ++missing;
        continue;
      }
      with_gaps.append(archive, static_cast<std::size_t>(i * kLottoRecordLength11),
                       kLottoRecordLength11);
    }
  }
};

// Built once and shared by every test, since reading and zipping the history is costly.
const RealHistory& real_history() {
  static const RealHistory history;
  return history;
}

// The count as " N" plus CRLF: 5000 gives " 5000\r\n". The tests expect file 14 to hold the number
// of records stored.
std::string counter_text(std::int64_t value) {
  return " " + std::to_string(value) + "\r\n";
}

class Download : public ::testing::Test {
 protected:
  // Each test starts from the gapped archive with its count, and with `/storico.zip` serving the
  // real zip under an ETag and a Last-Modified date.
  void SetUp() override {
    const RealHistory& history = real_history();
    folder.write("00", history.with_gaps);
    folder.write("14", counter_text(history.records - history.missing));
    TestResponse good;
    good.headers = {{"ETag", "\"storico-1\""},
                    {"Last-Modified", "Sat, 12 Dec 2026 21:00:00 GMT"},
                    {"Content-Type", "application/zip"}};
    good.body = history.zip;
    server.route("/storico.zip", good);
  }

  CliRun download(const std::string& path) {
    return run({"--folder", folder.path().string(), "download", "--url", server.url(path)},
               folder.path());
  }

  test::TempFolder folder;
  test::TempFolder cache;
  // Declared after `cache`, so the cache folder exists when the variable is set, and the variable
  // is reset before the folder is removed.
  CacheFolderAt cache_at{cache.path()};
  test::HttpTestServer server;
};

TEST_F(Download, FillsEveryGapThenAsksWhetherTheHistoryChanged) {
  const RealHistory& history = real_history();
  const CliRun first = download("/storico.zip");
  ASSERT_EQ(first.status, kExitDone) << first.err;
  // Gap-filling output names inserted and already-present counts: 320 inserted plus the rest
  // present.
  EXPECT_EQ(first.out, "00: " + std::to_string(history.missing) + " inserite, " +
                           std::to_string(history.records - history.missing) + " già presenti\n");
  EXPECT_EQ(folder.read("00"), history.archive);
  EXPECT_EQ(folder.read("14"), counter_text(history.records));
  EXPECT_TRUE(folder.exists("10"));  // the NAZIONALE delay file
  EXPECT_EQ(test::read_file(cache / "trevanto" / kSavedHistoryName), history.zip);
  const std::uint64_t sent = server.body_bytes_sent();
  // The whole zip went over the wire exactly once.
  EXPECT_EQ(sent, history.zip.size());

  // Unchanged on the server: nothing is transferred, the saved copy is used.
  folder.write("00", history.with_gaps);
  const CliRun second = download("/storico.zip");
  EXPECT_EQ(second.status, kExitDone) << second.err;
  // No new body bytes: the server's not-changed answer was used, and the archive was filled again
  // from the saved copy.
  EXPECT_EQ(server.body_bytes_sent(), sent);
  EXPECT_NE(server.requests().back().find("If-None-Match: \"storico-1\""), std::string::npos);
  EXPECT_NE(second.err.find("non è cambiato"), std::string::npos) << second.err;
  EXPECT_EQ(folder.read("00"), history.archive);
}

// A saved copy that a cut left damaged, or whose info is not its own: never a reason to
// fail, nor to blame the address. One run mends it, even against a server that answers
// "not changed" to anyone.
struct DamagedCopy {
  const char* name;
  // Receives the cache subfolder holding the saved copy and its info file.
  void (*damage)(const fs::path& saved);  // the folder of the saved copy
  // When true, the server answers the next request for the address with 304, whatever it asks.
  bool not_changed_to_anyone;
};

// Lets gtest print the case by its name.
void PrintTo(const DamagedCopy& copy, std::ostream* out) {
  *out << copy.name;
}

class DamagedCopies : public Download, public ::testing::WithParamInterface<DamagedCopy> {};

// A first download leaves a sound copy, which is then damaged before the archive is reset. The run
// after must fill the gaps, must not report a possible change, and must leave the saved copy equal
// to the zip.
TEST_P(DamagedCopies, AreMendedInOneRun) {
  const RealHistory& history = real_history();
  ASSERT_EQ(download("/storico.zip").status, kExitDone);
  GetParam().damage(cache / "trevanto");
  if (GetParam().not_changed_to_anyone)
    server.answer_once("/storico.zip", TestResponse{304, {}, "", BodyMode::kWhole, -2});
  folder.write("00", history.with_gaps);
  folder.write("14", counter_text(history.records - history.missing));
  const CliRun again = download("/storico.zip");
  EXPECT_EQ(again.status, kExitDone) << again.err;
  EXPECT_EQ(again.err.find("potrebbe essere cambiato"), std::string::npos) << again.err;
  // `EXPECT_TRUE` on `==` keeps these large strings out of the failure message that `EXPECT_EQ`
  // would print.
  EXPECT_TRUE(folder.read("00") == history.archive);
  EXPECT_TRUE(test::read_file(cache / "trevanto" / kSavedHistoryName) == history.zip);
  // Sound again: the next run asks whether it changed, and is answered it did not.
  folder.write("00", history.with_gaps);
  const CliRun next = download("/storico.zip");
  EXPECT_EQ(next.status, kExitDone) << next.err;
  EXPECT_NE(next.err.find("non è cambiato"), std::string::npos) << next.err;
  EXPECT_TRUE(folder.read("00") == history.archive);
}

void cut_copy(const fs::path& saved) {
  const std::string copy = test::read_file(saved / kSavedHistoryName);
  // Keeps the first half of the copy, rounded down.
  test::write_file(saved / kSavedHistoryName, copy.substr(0, copy.size() / 2));
}
void zeros_copy(const fs::path& saved) {
  // Same length as the copy, every byte zero.
  test::write_file(saved / kSavedHistoryName,
                   std::string(test::read_file(saved / kSavedHistoryName).size(), '\0'));
}
void empty_copy(const fs::path& saved) {
  test::write_file(saved / kSavedHistoryName, "");
}
void no_info(const fs::path& saved) {
  fs::remove(saved / kSavedHistoryInfoName);
}
void info_of_another_address(const fs::path& saved) {
  std::string info = test::read_file(saved / kSavedHistoryInfoName);
  // 12 is the length of "/storico.zip", so the info then names `/altro.zip` instead.
  info.replace(info.find("/storico.zip"), 12, "/altro.zip");
  test::write_file(saved / kSavedHistoryInfoName, info);
}

// Five damages, each tried with a normal server and with one that answers 304 once.
INSTANTIATE_TEST_SUITE_P(
    Cache, DamagedCopies,
    ::testing::Values(DamagedCopy{"a_cut_copy", cut_copy, false},
                      DamagedCopy{"a_copy_of_zeros", zeros_copy, false},
                      DamagedCopy{"an_empty_copy", empty_copy, false},
                      DamagedCopy{"no_info", no_info, false},
                      DamagedCopy{"the_info_of_another_address", info_of_another_address, false},
                      DamagedCopy{"a_cut_copy_then_not_changed", cut_copy, true},
                      DamagedCopy{"a_copy_of_zeros_then_not_changed", zeros_copy, true},
                      DamagedCopy{"an_empty_copy_then_not_changed", empty_copy, true},
                      DamagedCopy{"no_info_then_not_changed", no_info, true},
                      DamagedCopy{"the_info_of_another_address_then_not_changed",
                                  info_of_another_address, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Three rounds of two fetches of the same address at once. Removing the info file each round makes
// both fetch the whole zip again. At the end the copy must equal the zip, and no `.tmp` file may
// be left.
TEST_F(Download, TwoDownloadsAtOnceKeepOneSoundCopy) {
  // The window and a scheduled run may download at the same moment: each writes the copy
  // under temporary names of its own, and the last one renamed is the copy.
  HistoryDownload download;
  download.address = server.url("/storico.zip");
  download.cache_folder = cache / "trevanto";
  for (int round = 0; round < 3; ++round) {
    FetchedHistory first;
    std::thread other([&] { first = fetch_official_history(download); });
    const FetchedHistory second = fetch_official_history(download);
    other.join();
    EXPECT_NE(first.outcome, FetchedHistory::Outcome::kFailed) << first.failure;
    EXPECT_NE(second.outcome, FetchedHistory::Outcome::kFailed) << second.failure;
    fs::remove(download.cache_folder / kSavedHistoryInfoName);  // ask for it whole again
  }
  EXPECT_TRUE(test::read_file(download.cache_folder / kSavedHistoryName) == real_history().zip);
  for (const auto& entry : fs::directory_iterator(download.cache_folder))
    EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
}

TEST_F(Download, FollowsARedirect) {
  // The redirect must be followed to the real zip, which then fills the archive.
  server.route("/vecchio/storico.zip", TestResponse{302, {{"Location", "/storico.zip"}}, "", {}});
  const CliRun result = download("/vecchio/storico.zip");
  EXPECT_EQ(result.status, kExitDone) << result.err;
  EXPECT_EQ(folder.read("00"), real_history().archive);
}

struct BadAnswer {
  const char* name;
  TestResponse response;
  // Must appear in stderr.
  const char* message;  // part of what the user reads
};

// Gives the printed name of a case.
void PrintTo(const BadAnswer& answer, std::ostream* out) {
  *out << answer.name;
}

class BadAnswers : public Download, public ::testing::WithParamInterface<BadAnswer> {};

// The placeholder body "<zip>" is swapped for the real zip. Every bad answer must fail with no
// stdout and leave the archive, its count and the empty cache untouched.
TEST_P(BadAnswers, LeaveTheFolderAsItWasAndSaySo) {
  TestResponse response = GetParam().response;
  if (response.body == "<zip>")
    response.body = real_history().zip;
  server.route("/bad", response);
  const std::string before = folder.read("00");
  const CliRun result = download("/bad");
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Nessun archivio è stato modificato."), std::string::npos);
  EXPECT_EQ(folder.read("00"), before);
  EXPECT_EQ(folder.read("14"), counter_text(real_history().records - real_history().missing));
  EXPECT_FALSE(folder.exists("0"));
  EXPECT_FALSE(fs::exists(cache / "trevanto" / kSavedHistoryName));
}

std::string damaged_crc() {
  std::string zip = real_history().zip;
  // The stored zip's CRC then no longer matches its text.
  zip[100] = zip[100] == '1' ? '2' : '1';  // a digit inside the stored text
  return zip;
}

std::string repeated_number() {
  // `find` stops at the first match, which closes this first line, so only that line gets 49
  // twice.
  std::string text = test::official_history_of(real_history().archive);
  // The first line: "1939/01/07<TAB>BA<TAB>58<TAB>22<TAB>47<TAB>49<TAB>69".
  text.replace(text.find("\t49\t69\n"), 7, "\t49\t49\n");
  return test::stored_zip("storico.txt", text);
}

// `kCutAtHalf` ends the body halfway, and `kStallAtHalf` stops sending halfway. In
// `larger_than_the_limit`, `100ll << 20` is 100 MiB, above the 64 MiB the message names.
INSTANTIATE_TEST_SUITE_P(
    Server, BadAnswers,
    ::testing::Values(
        BadAnswer{"not_found",
                  {404, {}, "<html>Not found</html>", {}},
                  "ha risposto 404 (il file non c'è a questo indirizzo)"},
        BadAnswer{"server_error", {500, {}, "", {}}, "ha risposto 500 (errore interno del server)"},
        BadAnswer{"redirect_loop",
                  {302, {{"Location", "/bad"}}, "", {}},
                  "rimanda ad altri indirizzi senza fine"},
        BadAnswer{
            "captive_portal",
            {200,
             {{"Content-Type", "text/html"}},
             "<!DOCTYPE html>\n<html><head><title>Wi-Fi</title></head><body>Accedi</body></html>",
             {}},
            "non c'è lo storico del Lotto ma una pagina web"},
        BadAnswer{"cut_body", {200, {}, "<zip>", BodyMode::kCutAtHalf}, "si è interrotto dopo"},
        BadAnswer{"length_shorter_than_body",
                  {200, {}, "<zip>", BodyMode::kWhole, 1000},
                  "non è uno zip leggibile"},
        BadAnswer{"stall",
                  {200, {}, "<zip>", BodyMode::kStallAtHalf},
                  "non risponde: nessun dato ricevuto da 30 secondi"},
        BadAnswer{"larger_than_the_limit",
                  {200, {}, "<zip>", BodyMode::kStallAtHalf, 100ll << 20},
                  "supera 64 MiB"},
        BadAnswer{"damaged_zip", {200, {}, damaged_crc(), {}}, "il controllo CRC non torna"},
        BadAnswer{"repeated_number", {200, {}, repeated_number(), {}}, "numero ripetuto"},
        BadAnswer{"no_draws",
                  {200, {}, test::stored_zip("storico.txt", ""), {}},
                  "non contiene estrazioni del Lotto"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Download, RefusesAnAddressThatIsNotHttp) {
  const CliRun result =
      run({"--folder", folder.path().string(), "download", "--url", "ftp://example.it/storico.zip"},
          folder.path());
  // Refused before any request, with the archive untouched.
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_NE(result.err.find("serve un indirizzo https://"), std::string::npos) << result.err;
  EXPECT_EQ(folder.read("00"), real_history().with_gaps);
}

TEST_F(Download, AFolderWithoutALottoArchiveDownloadsNothing) {
  fs::remove(folder / "00");
  const CliRun result = download("/storico.zip");
  EXPECT_EQ(result.status, kExitFailed);
  // Without a Lotto archive no request reaches the server at all.
  EXPECT_NE(result.err.find("Nessun archivio del Lotto"), std::string::npos) << result.err;
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Download, SaysWhenNoServerAnswersAtTheAddress) {
  // The server is destroyed at the end of this block, so the address has nothing listening when
  // the run starts.
  std::string address;
  {
    const test::HttpTestServer gone;
    address = gone.url("/storico.zip");
  }
  const CliRun result =
      run({"--folder", folder.path().string(), "download", "--url", address}, folder.path());
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_NE(result.err.find("rifiuta il collegamento"), std::string::npos) << result.err;
  EXPECT_EQ(folder.read("00"), real_history().with_gaps);
}

TEST_F(Download, ADiskThatFillsWhileKeepingTheCopyChangesNothing) {
  if (!test::FileSizeLimit::supported())
    GTEST_SKIP() << test::FileSizeLimit::kWhyUnsupported;
  CliRun result;
  {
    // Files written during the run are capped at 64 KiB, so the zip cannot be kept. The cap ends
    // with the block, before the checks.
    const test::FileSizeLimit full(64 * 1024);
    result = download("/storico.zip");
  }
  EXPECT_EQ(result.status, kExitFailed);
  // The failure message names the copy that could not be written.
  EXPECT_NE(result.err.find(kSavedHistoryName), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Nessun archivio è stato modificato."), std::string::npos);
  EXPECT_EQ(folder.read("00"), real_history().with_gaps);
  EXPECT_FALSE(fs::exists(cache / "trevanto" / kSavedHistoryName));
}

// The disk fills while a new version is kept: the copy there stays with its own
// validators, so the next run asks about that copy and gets the new version whole.
TEST_F(Download, ACopyThatCouldNotBeReplacedKeepsItsOwnValidators) {
  if (!test::FileSizeLimit::supported())
    GTEST_SKIP() << test::FileSizeLimit::kWhyUnsupported;
  // The first download keeps a copy under ETag `storico-1`. The server then serves a different zip
  // of the same draws under `storico-2`, which the capped run cannot keep.
  ASSERT_EQ(download("/storico.zip").status, kExitDone);
  // Another zip of the same draws: another copy, the archive's result the same.
  server.route("/storico.zip",
               TestResponse{200,
                            {{"ETag", "\"storico-2\""}},
                            test::stored_zip("storico-2.txt",
                                             test::official_history_of(real_history().archive)),
                            {}});
  folder.write("00", real_history().with_gaps);
  {
    const test::FileSizeLimit full(64 * 1024);
    EXPECT_EQ(download("/storico.zip").status, kExitFailed);
  }
  const CliRun next = download("/storico.zip");
  EXPECT_EQ(next.status, kExitDone) << next.err;
  // The next run still asks about `storico-1`: the failed write left the old copy and its info
  // together.
  EXPECT_NE(server.requests().back().find("If-None-Match: \"storico-1\""), std::string::npos)
      << server.requests().back();
  EXPECT_EQ(folder.read("00"), real_history().archive);
}

// The saved copy is one address's: another address is never asked whether it changed,
// so its "not changed" can never pass the first address's history off as its own.
TEST_F(Download, TheSavedValidatorsGoOnlyToTheirAddress) {
  // `/altro.zip` answers 304 to anything. The run must fail rather than use the copy saved from
  // `/storico.zip`, and no request to `/altro.zip` may carry that copy's validators.
  ASSERT_EQ(download("/storico.zip").status, kExitDone);
  server.route("/altro.zip", TestResponse{304, {}, "", BodyMode::kWhole, -2});
  folder.write("00", real_history().with_gaps);
  const CliRun other = download("/altro.zip");
  EXPECT_EQ(other.status, kExitFailed) << other.out;
  for (const std::string& request : server.requests()) {
    if (request.find("/altro.zip") != std::string::npos) {
      EXPECT_EQ(request.find("If-None-Match"), std::string::npos) << request;
      EXPECT_EQ(request.find("If-Modified-Since"), std::string::npos) << request;
    }
  }
  EXPECT_EQ(folder.read("00"), real_history().with_gaps);
}

TEST_F(Download, AFailedDownloadKeepsTheSavedCopy) {
  // `/storico.zip` now serves a web page but is never asked for. The failing run goes to
  // `/altro.zip`, and the saved copy must remain the original zip.
  ASSERT_EQ(download("/storico.zip").status, kExitDone);
  server.route("/storico.zip", TestResponse{200, {}, "<html><body>Accedi</body></html>", {}});
  folder.write("00", real_history().with_gaps);
  // Another address: the saved copy's validators are not asked, the new answer is bad.
  server.route("/altro.zip", TestResponse{500, {}, "", {}});
  EXPECT_EQ(download("/altro.zip").status, kExitFailed);
  EXPECT_EQ(test::read_file(cache / "trevanto" / kSavedHistoryName), real_history().zip);
  EXPECT_EQ(folder.read("00"), real_history().with_gaps);
}

}  // namespace
}  // namespace trevanto
