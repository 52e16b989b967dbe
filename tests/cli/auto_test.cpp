// trevanto-cli auto end to end, against a web server on the loopback address and a
// clock the test sets: the first run fills the gaps and says so once, a run with
// nothing new touches nothing and prints nothing, a late draw is said once, the
// server's Retry-After holds across runs, and a folder another import holds ends the
// run quietly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "archive/folder_lock.h"
#include "archive/record_format.h"
#include "unattended/auto_state.h"
#include "unattended/rome_time.h"
#include "tests/support/cli_run.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// Points an XDG folder of the user at a folder of the test while the object lives.
class UserFolderAt {
 public:
  UserFolderAt(const char* variable, const fs::path& folder) : variable_(variable) {
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", folder.string().c_str());
#else
    setenv(variable, folder.c_str(), 1);
#endif
  }
  ~UserFolderAt() {
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", "");
#else
    unsetenv(variable_);
#endif
  }
  UserFolderAt(const UserFolderAt&) = delete;
  UserFolderAt& operator=(const UserFolderAt&) = delete;

 private:
  const char* variable_;
};

// A file's bytes and time, to tell whether a run touched it.
using Snapshot = std::map<std::string, std::pair<std::string, fs::file_time_type>>;

Snapshot snapshot(const fs::path& folder) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = {test::read_file(entry.path()),
                                               fs::last_write_time(entry.path())};
  }
  return files;
}

std::string records_before(const std::string& bytes, int length, DateKey first_missing) {
  std::size_t at = 0;
  for (; at + length <= bytes.size(); at += length) {
    const auto date = parse_archive_date_text(std::string_view(bytes).substr(at, 9));
    if (date && date_key(*date) >= first_missing)
      break;
  }
  return bytes.substr(0, at);
}

class Auto : public ::testing::Test {
 protected:
  void SetUp() override {
    lotto = test::read_file(test::real_archive("00"));
    folder.write("00", records_before(lotto, kLottoRecordLength11, 20260811));
    folder.write("SE", records_before(test::read_file(test::real_archive("SE")),
                                      kSuperEnalottoRecordLength, 20260820));
    test::TestResponse history;
    history.headers = {{"ETag", "\"storico-1\""}};
    history.body = test::stored_zip("storico.txt", test::official_history_of(lotto));
    server.route("/storico.zip", history);
  }

  test::CliRun run_at(Moment now) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status =
        run_cli({"--folder", folder.path().string(), "auto", "--url", server.url("/storico.zip")},
                folder.path(), in, out, err, false, now);
    return {status, out.str(), err.str()};
  }

  std::string lotto;
  test::TempFolder folder;
  test::TempFolder user;
  UserFolderAt cache{"XDG_CACHE_HOME", user / "cache"};
  UserFolderAt state{"XDG_STATE_HOME", user / "state"};
  test::HttpTestServer server;
};

TEST_F(Auto, FillsTheGapsOnceThenTouchesNothingWhileNothingChanges) {
  // Saturday 22 August 2026 at 13:00: the SuperEnalotto draws of Thursday and Friday are
  // late (no history brings them).
  const test::CliRun first = run_at(rome_moment({22, 8, 2026}, 13, 0));
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out,
            "Lotto: aggiunte le estrazioni di martedì 11/08, giovedì 13/08, venerdì 14/08, "
            "lunedì 17/08, martedì 18/08, giovedì 20/08 e venerdì 21/08\n"
            "Manca l'estrazione del SuperEnalotto di giovedì 20/08: copiare la pagina dei "
            "risultati e premere SUPER ENALOTTO\n"
            "Manca l'estrazione del SuperEnalotto di venerdì 21/08: copiare la pagina dei "
            "risultati e premere SUPER ENALOTTO\n");
  EXPECT_TRUE(folder.read("00") == lotto);

  // The same evening: the server is asked whether the history changed, it did not, and
  // nothing of the folder is touched, nothing is said.
  const Snapshot before = snapshot(folder.path());
  const test::CliRun second = run_at(rome_moment({22, 8, 2026}, 23, 40));
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_NE(server.requests().back().find("If-None-Match: \"storico-1\""), std::string::npos);
  EXPECT_TRUE(snapshot(folder.path()) == before);

  // The log and the state are where the user looks for them.
  const std::string log = test::read_file(user / "state" / "trevanto" / kAutoLogName);
  EXPECT_NE(log.find("lo storico non è cambiato (304)"), std::string::npos) << log;
}

TEST_F(Auto, ObeysRetryAfterAcrossRuns) {
  test::TestResponse busy{429, {{"Retry-After", "3600"}}, "", {}};
  server.route("/storico.zip", busy);
  const Moment evening = rome_moment({22, 8, 2026}, 23, 35);
  EXPECT_EQ(run_at(evening).status, 0);
  const std::size_t asked = server.requests().size();
  EXPECT_EQ(asked, 1u);
  // Half an hour later no request is made; past the hour, one is.
  run_at(evening + std::chrono::minutes(30));
  EXPECT_EQ(server.requests().size(), asked);
  run_at(evening + std::chrono::minutes(61));
  EXPECT_EQ(server.requests().size(), asked + 1);
}

TEST_F(Auto, AFolderHeldByAnotherImportEndsTheRunQuietly) {
  const std::string stored = folder.read("00");
  test::CliRun held;
  {
    const FolderLock lock(folder.path(), std::chrono::milliseconds(0));
    held = run_at(rome_moment({22, 8, 2026}, 9, 0));
  }
  EXPECT_EQ(held.status, 0) << held.err;
  EXPECT_EQ(held.out, "");
  EXPECT_EQ(folder.read("00"), stored);
  const std::string log = test::read_file(user / "state" / "trevanto" / kAutoLogName);
  EXPECT_NE(log.find("cartella occupata"), std::string::npos) << log;
  // The next run does the job.
  EXPECT_EQ(run_at(rome_moment({22, 8, 2026}, 9, 30)).status, 0);
  EXPECT_TRUE(folder.read("00") == lotto);
}

}  // namespace
}  // namespace trevanto
